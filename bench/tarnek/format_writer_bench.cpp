// Rendering throughput of the format-directed writer into memory: records
// per second (items) and characters per second (bytes).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/faults/fault.hpp"
#include "tarnek/record_format/format_value.hpp"
#include "tarnek/record_format/format_writer.hpp"
#include "tarnek/record_format/record_sink.hpp"

namespace {

// Appends every record to one string, reused so that the benchmark measures
// the writer rather than the allocator.
class StringSink final : public tarnek::RecordSink {
public:
    void put_record(std::string_view record) override {
        text.append(record);
        text.push_back('\n');
        ++records;
    }
    std::string_view file_name() const override { return "bench.txt"; }

    std::string text;
    std::int64_t records = 0;
};

class NoFaults final : public tarnek::FaultReporter {
public:
    void report_fault(const tarnek::Fault&) override {}
};

// Values that vary from write to write, so the digit extraction sees fresh
// doubles: an observation list line of concentration, rate and carbon type.
void observation_lines(benchmark::State& state) {
    NoFaults faults;
    tarnek::FormatWriter writer(faults);
    StringSink sink;
    std::int64_t bytes = 0;
    double conc = 0.5;
    for (auto _ : state) {
        const tarnek::FormatValue values[] = {conc, conc * 1.7 + 0.013, std::int32_t{12}};
        writer.write_formatted(sink, "(1x,2f20.6,i4)", values);
        conc = conc < 900.0 ? conc * 1.0001 + 0.37 : 0.5;
        if (sink.text.size() > (1u << 16)) {
            bytes += static_cast<std::int64_t>(sink.text.size());
            sink.text.clear();
        }
    }
    bytes += static_cast<std::int64_t>(sink.text.size());
    state.SetItemsProcessed(sink.records);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(observation_lines);

// The minimiser's progress table: an integer and three doubles spread over a
// G field and a repeated group, with fixed-point and exponent forms mixed.
void progress_table(benchmark::State& state) {
    NoFaults faults;
    tarnek::FormatWriter writer(faults);
    StringSink sink;
    std::int64_t bytes = 0;
    std::int32_t evaluation = 1;
    double f = 3.5;
    for (auto _ : state) {
        const tarnek::FormatValue values[] = {evaluation, f, 0.15 + f * 1e-3, 0.05 / f};
        writer.write_formatted(sink, "(/I4, 2X, G12.5, 2X, 5G12.5, 3(/20X, 5G12.5))", values);
        ++evaluation;
        f = f > 1e-6 ? f * 0.999 : 3.5;
        if (sink.text.size() > (1u << 16)) {
            bytes += static_cast<std::int64_t>(sink.text.size());
            sink.text.clear();
        }
    }
    bytes += static_cast<std::int64_t>(sink.text.size());
    state.SetItemsProcessed(sink.records);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(progress_table);

}  // namespace
