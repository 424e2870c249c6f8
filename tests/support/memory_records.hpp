#pragma once
// In-memory record sinks and sources and a fault recorder, for tests.

#include <string>
#include <string_view>
#include <vector>

#include "core/faults/fault.hpp"
#include "tarnek/free_form/record_source.hpp"
#include "tarnek/record_format/record_sink.hpp"
#include "tarnek/run_time/run_ended.hpp"

namespace tarnek::testing {

// Collects the records handed to it.
class MemorySink final : public RecordSink {
public:
    void put_record(std::string_view record) override { records.emplace_back(record); }
    std::string_view file_name() const override { return name; }

    std::vector<std::string> records;
    std::string name;
};

// Delivers the given lines, then the end of the file.
class MemorySource final : public RecordSource {
public:
    explicit MemorySource(std::vector<std::string> lines_in = {}) : lines(std::move(lines_in)) {}
    InputStatus next_record(std::string_view& record) override {
        if (next >= lines.size()) return InputStatus::end_of_file;
        record = lines[next++];
        return InputStatus::record;
    }
    std::string_view file_name() const override { return name; }

    std::vector<std::string> lines;
    std::size_t next = 0;
    std::string name;
};

// Records every fault. With `continue_run` set the raising operation goes on
// as after the answer Y; otherwise the run ends (RunEnded with the class).
class RecordingFaults final : public FaultReporter {
public:
    void report_fault(const Fault& fault) override {
        faults.push_back(fault);
        if (!continue_run) throw RunEnded{class_number(fault.fault_class)};
    }

    std::vector<Fault> faults;
    bool continue_run = true;
};

}  // namespace tarnek::testing
