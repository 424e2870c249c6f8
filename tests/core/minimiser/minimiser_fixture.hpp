#pragma once
// What the minimiser tests share: an objective that records every call, and
// the formatted report as an observer that collects its records in memory.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/minimiser/minimise.hpp"
#include "support/memory_records.hpp"
#include "tarnek/minimiser_report/formatted_report.hpp"
#include "tarnek/record_format/format_writer.hpp"

namespace tarnek::testing {

struct Evaluation {
    std::vector<double> point;
    double value = 0.0;
};

// Wraps a function of the point and keeps every call in order.
class RecordedObjective {
public:
    explicit RecordedObjective(std::function<double(std::span<const double>)> function)
        : function_(std::move(function)) {}

    Objective objective() {
        return [this](std::span<const double> point, double& value) {
            value = function_(point);
            calls.push_back({std::vector<double>(point.begin(), point.end()), value});
        };
    }

    std::vector<Evaluation> calls;

private:
    std::function<double(std::span<const double>)> function_;
};

// Hands out the given values one per call, whatever the point; 1.0E+30 once
// they are used up.
inline std::function<double(std::span<const double>)> scripted_values(std::vector<double> values) {
    return [values = std::move(values), next = std::size_t{0}](std::span<const double>) mutable {
        return next < values.size() ? values[next++] : 1.0E+30;
    };
}

// The report going into memory; `observer` is what the minimiser is given.
struct MemoryReport {
    MemoryReport() = default;
    MemoryReport(const MemoryReport&) = delete;  // the observer refers to the members
    MemoryReport& operator=(const MemoryReport&) = delete;

    RecordingFaults faults;
    FormatWriter writer{faults};
    MemorySink sink;
    FormattedMinimiserReport observer{MinimiserReport{writer, sink}};

    const std::vector<std::string>& records() const { return sink.records; }
    // The records with every empty one (however the writer hands it over,
    // "" or a single blank) as "".
    std::vector<std::string> normalised_records() const {
        std::vector<std::string> out = sink.records;
        for (std::string& record : out) {
            if (record.find_first_not_of(' ') == std::string::npos) record.clear();
        }
        return out;
    }
    // The number of records that hold `text`.
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (const std::string& record : sink.records) {
            if (record.find(text) != std::string::npos) ++n;
        }
        return n;
    }
    // The index of the first record that is `record`, or records().size().
    std::size_t index_of(const std::string& record) const {
        for (std::size_t i = 0; i < sink.records.size(); ++i) {
            if (sink.records[i] == record) return i;
        }
        return sink.records.size();
    }
    // The index of the first record that holds `text`, or records().size().
    std::size_t find(const std::string& text) const {
        for (std::size_t i = 0; i < sink.records.size(); ++i) {
            if (sink.records[i].find(text) != std::string::npos) return i;
        }
        return sink.records.size();
    }
};

}  // namespace tarnek::testing
