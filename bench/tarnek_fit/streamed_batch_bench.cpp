// The whole batch as the command runs it: a CSV of 10,000 data sets read,
// analysed (without intervals) and written as JSON and CSV, on 1 to 8
// threads; and, for comparison, the same with the text report alone (to a
// file, as a terminal would take it).

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/command_line/batch_outputs.hpp"
#include "tarnek_fit/command_line/data_set_source.hpp"
#include "tarnek_fit/command_line/streaming_batch.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;

std::string shortest_text(double x) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// The generated data sets as one CSV file with a sample column, made once.
const fs::path& batch_file() {
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() / "tarnek-bench-batch.csv";
        std::ofstream out(file);
        out << "sample,conc,rate,type\n";
        for (const InputDataSet& set : bench::generated_data_sets(10000)) {
            for (const Observation& o : set.observations)
                out << set.name << ',' << shortest_text(o.conc) << ',' << shortest_text(o.rate) << ',' << o.carbon_type
                    << '\n';
        }
        return file;
    }();
    return path;
}

void run_batch(benchmark::State& state, bool files) {
    const fs::path dir = fs::temp_directory_path();
    CommandLine line;
    line.files = {batch_file().string()};
    line.options.intervals = false;
    line.threads = static_cast<int>(state.range(0));
    if (files) {
        line.quiet = true;
        line.json = (dir / "tarnek-bench.json").string();
        line.csv = (dir / "tarnek-bench.csv").string();
    }
    for (auto _ : state) {
        // The text report goes to standard output: to a file for the benchmark,
        // the benchmark's own report back to standard output after.
        const int saved = files ? -1 : ::dup(STDOUT_FILENO);
        if (!files) {
            const int report = ::open((dir / "tarnek-bench.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(report, STDOUT_FILENO);
            ::close(report);
        }
        BatchOutputs outputs(line);
        DataSetSource source(line.files, line.input);
        run_streaming_batch(source, outputs, FormatOptions{&line, 0}, line.threads);
        benchmark::DoNotOptimize(outputs.finish());
        if (saved >= 0) {
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_StreamedBatchJsonAndCsv(benchmark::State& state) { run_batch(state, true); }
BENCHMARK(BM_StreamedBatchJsonAndCsv)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedBatchTextReport(benchmark::State& state) { run_batch(state, false); }
BENCHMARK(BM_StreamedBatchTextReport)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarnek
