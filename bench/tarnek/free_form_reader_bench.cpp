// Throughput of the free-form reader on observation-style lines: two doubles
// and a carbon type per line, one read per line, as the observation file is read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "core/faults/fault.hpp"
#include "silent_console.hpp"
#include "tarnek/channels/channel_table.hpp"
#include "tarnek/free_form/free_form_reader.hpp"
#include "tarnek/free_form/record_source.hpp"
#include "tarnek/record_format/record_sink.hpp"
#include "tarnek/terminal/console.hpp"

namespace {

constexpr int observation_channel = 7;

// An observation line: concentration, rate and carbon type in the layout of
// the program's own files.
std::string observation_line(int i) {
    char line[64];
    std::snprintf(line, sizeof line, "   %8.6f            %8.6f  %d", 0.005 * (i % 400 + 1),
                  0.9786 + 0.0001 * (i % 997), i % 2 == 0 ? 12 : 13);
    return line;
}

class IgnoredFaults final : public tarnek::FaultReporter {
public:
    void report_fault(const tarnek::Fault&) override { std::abort(); }  // the input is well formed
};

// Lines from memory, over and over.
class CyclingSource final : public tarnek::RecordSource {
public:
    explicit CyclingSource(const std::vector<std::string>& lines) : lines_(lines) {}
    tarnek::InputStatus next_record(std::string_view& record) override {
        record = lines_[next_];
        if (++next_ == lines_.size()) next_ = 0;
        return tarnek::InputStatus::record;
    }
    std::string_view file_name() const override { return "ch4mm.dat"; }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// Reads one observation; false at the end of the file.
bool read_observation(tarnek::FreeFormReader& reader, tarnek::RecordSource& source, double& sum) {
    double conc = 0.0;
    double rate = 0.0;
    std::int32_t type = 0;
    const tarnek::FreeFormItem items[] = {conc, rate, type};
    if (reader.read_free_form(source, items, true)) return false;
    sum += conc + rate + type;
    return true;
}

void BM_FreeFormReadFromMemory(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(observation_line(i));
    IgnoredFaults faults;
    tarnek::FreeFormReader reader(faults);
    CyclingSource source(lines);
    double sum = 0.0;
    for (auto _ : state) {
        read_observation(reader, source, sum);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetLabel("lines");
}
BENCHMARK(BM_FreeFormReadFromMemory);

using tarnek::bench::SilentConsole;

// A whole observation file of `line_count` lines with CR LF line ends, read
// through its channel from the first line to the end of the file.
void BM_FreeFormReadObservationFile(benchmark::State& state) {
    const int line_count = static_cast<int>(state.range(0));
    char path[] = "/tmp/tarnek_bench_observations_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot create the temporary file");
        return;
    }
    ::close(fd);
    {
        std::ofstream file(path, std::ios::binary);
        for (int i = 0; i < line_count; ++i) file << observation_line(i) << "\r\n";
    }

    SilentConsole console;
    IgnoredFaults faults;
    tarnek::ChannelTable channels(console, faults);
    tarnek::FreeFormReader reader(faults);
    double sum = 0.0;
    std::int64_t lines_read = 0;
    for (auto _ : state) {
        channels.open_channel(observation_channel, path);
        tarnek::ChannelSource source(channels, observation_channel);
        while (read_observation(reader, source, sum)) ++lines_read;
        channels.close_channel(observation_channel);
    }
    ::unlink(path);
    benchmark::DoNotOptimize(sum);
    if (lines_read != static_cast<std::int64_t>(state.iterations()) * line_count) {
        state.SkipWithError("the file was not read to its end");
    }
    state.SetItemsProcessed(lines_read);
    state.SetLabel("lines");
}
BENCHMARK(BM_FreeFormReadObservationFile)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
