// Input lines through the channel table from a real file, and output records
// to a real file: the cost of the run-time layer per line.

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include "core/faults/fault.hpp"
#include "silent_console.hpp"
#include "tarnek/channels/channel_table.hpp"
#include "tarnek/record_format/format_value.hpp"
#include "tarnek/record_format/format_writer.hpp"
#include "tarnek/run_time/run_ended.hpp"
#include "tarnek/terminal/console.hpp"

namespace {

using tarnek::ChannelTable;
using tarnek::InputStatus;
using tarnek::bench::SilentConsole;

class FaultsEndTheLoop final : public tarnek::FaultReporter {
public:
    // Throwing leaves the timed loop at once, so a faulty record is never counted as an ordinary
    // one. The exception carries the number of the fault's class.
    void report_fault(const tarnek::Fault& fault) override {
        throw tarnek::RunEnded{tarnek::class_number(fault.fault_class)};
    }
};

std::string temporary_file(const std::string& contents) {
    // mkstemp overwrites the X characters in place, hence a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/tarnek-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its name is returned. Removing the file is left to the caller.
    std::ofstream(pattern, std::ios::binary) << contents;
    return pattern;
}

void ReadLinesOfAFile(benchmark::State& state) {
    std::string contents;
    const auto lines = state.range(0);
    // Each line is 28 characters plus CR LF, 30 bytes, so a million lines make 30 MB.
    for (std::int64_t i = 0; i < lines; ++i) contents += "   0.0500000   0.0123456  12\r\n";
    const std::string name = temporary_file(contents);
    SilentConsole console;
    FaultsEndTheLoop faults;
    for (auto _ : state) {
        // A new table in each iteration starts again at the first line; its construction, the
        // opening and its destruction are timed too, spread over all the lines.
        ChannelTable table(console, faults);
        table.open_channel(7, name);
        std::string_view record;
        std::size_t characters = 0;
        while (table.next_input_record(7, record) == InputStatus::record) characters += record.size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    // Bytes are taken from the file's contents and so include the line ends, whatever length the
    // records have.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(contents.size()));
    unlink(name.c_str());
}
BENCHMARK(ReadLinesOfAFile)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void WriteRecordsToAFile(benchmark::State& state) {
    const std::string name = temporary_file("");
    SilentConsole console;
    FaultsEndTheLoop faults;
    ChannelTable table(console, faults);
    // Opened once outside the loop, so only the record writes are timed.
    table.open_channel(8, name);
    for (auto _ : state) table.put_output_record(8, " Iteration    12   F =   0.1234567890E-03");
    state.SetItemsProcessed(state.iterations());
    table.close_all();
    unlink(name.c_str());
}
BENCHMARK(WriteRecordsToAFile);

// Whole formatted writes of observation list lines into a file channel: the
// rendering plus one write call per record.
void WriteFormattedRecordsToAFile(benchmark::State& state) {
    const std::string name = temporary_file("");
    SilentConsole console;
    FaultsEndTheLoop faults;
    ChannelTable table(console, faults);
    tarnek::FormatWriter writer(faults);
    tarnek::ChannelSink sink(table, 8);
    table.open_channel(8, name);
    double conc = 0.5;
    for (auto _ : state) {
        // One value for each edit descriptor: the record is 1 + 2 * 20 + 4 = 45 characters wide.
        const tarnek::FormatValue values[] = {conc, conc * 1.7 + 0.013, std::int32_t{12}};
        writer.write_formatted(sink, "(1x,2f20.6,i4)", values);
        // Changes the digits on every write: 0.5 is followed by 0.87005, and a value of 900 or
        // more starts again at 0.5, which keeps both doubles well inside their 20 columns.
        conc = conc < 900.0 ? conc * 1.0001 + 0.37 : 0.5;
    }
    state.SetItemsProcessed(state.iterations());
    table.close_all();
    unlink(name.c_str());
}
BENCHMARK(WriteFormattedRecordsToAFile);

}  // namespace
