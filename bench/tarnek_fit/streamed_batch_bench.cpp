// The whole batch as the command runs it: a CSV of 10,000 data sets read,
// analysed (without intervals) and written, on 1 to 8 threads: as JSON and
// CSV; with the text report (to a file, as a terminal would take it), JSON,
// JSON Lines and CSV, over the files of the run before and into new ones;
// with no output at all; the text report alone; and, on one thread, the JSON
// and CSV beside the same batch with no output.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/command_line/batch_outputs.hpp"
#include "tarnek_fit/command_line/data_set_source.hpp"
#include "tarnek_fit/command_line/streaming_batch.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t batch_size = 10000;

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
        for (const InputDataSet& set : bench::generated_data_sets(batch_size)) {
            for (const Observation& o : set.observations)
                out << set.name << ',' << shortest_text(o.conc) << ',' << shortest_text(o.rate) << ',' << o.carbon_type
                    << '\n';
        }
        return file;
    }();
    return path;
}

enum class Outputs { none, json_and_csv, text_json_jsonl_csv, text };

CommandLine batch_command(Outputs outputs, int threads) {
    const fs::path dir = fs::temp_directory_path();
    CommandLine line;
    line.files = {batch_file().string()};
    line.options.intervals = false;
    line.threads = threads;
    line.quiet = outputs == Outputs::none || outputs == Outputs::json_and_csv;
    if (outputs == Outputs::json_and_csv || outputs == Outputs::text_json_jsonl_csv) {
        line.json = (dir / "tarnek-bench.json").string();
        line.csv = (dir / "tarnek-bench.csv").string();
    }
    if (outputs == Outputs::text_json_jsonl_csv) line.jsonl = (dir / "tarnek-bench.jsonl").string();
    return line;
}

// One run of the batch; the text report goes to standard output, which is a
// file for the time of the run, the benchmark's own report back on it after.
void run_once(const CommandLine& line) {
    const int saved = line.quiet ? -1 : ::dup(STDOUT_FILENO);
    if (!line.quiet) {
        const fs::path report = fs::temp_directory_path() / "tarnek-bench.txt";
        const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    BatchOutputs outputs(line);
    DataSetSource source(line.files, line.input, StreamStart::during_first_pass);
    run_streaming_batch(source, outputs, FormatOptions{&line, 0}, line.threads);
    benchmark::DoNotOptimize(outputs.finish());
    if (saved >= 0) {
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
}

void run_batch(benchmark::State& state, Outputs outputs) {
    const CommandLine line = batch_command(outputs, static_cast<int>(state.range(0)));
    for (auto _ : state) run_once(line);
    state.SetItemsProcessed(state.iterations() * batch_size);
}

// The same, each run writing new files: the outputs of the run before are
// removed outside the timing. Replacing a file frees the old one's pages and
// blocks when it is renamed over, which on this machine's disk takes tens of
// milliseconds for the JSON of 10,000 data sets, the same on any number of
// threads.
void run_batch_into_new_files(benchmark::State& state, Outputs outputs) {
    const CommandLine line = batch_command(outputs, static_cast<int>(state.range(0)));
    const fs::path dir = fs::temp_directory_path();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* name : {"tarnek-bench.json", "tarnek-bench.jsonl", "tarnek-bench.csv", "tarnek-bench.txt"})
            fs::remove(dir / name);
        state.ResumeTiming();
        run_once(line);
    }
    state.SetItemsProcessed(state.iterations() * batch_size);
}

void BM_StreamedBatchJsonAndCsv(benchmark::State& state) { run_batch(state, Outputs::json_and_csv); }
BENCHMARK(BM_StreamedBatchJsonAndCsv)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedBatchTextJsonJsonlCsv(benchmark::State& state) { run_batch(state, Outputs::text_json_jsonl_csv); }
BENCHMARK(BM_StreamedBatchTextJsonJsonlCsv)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StreamedBatchTextJsonJsonlCsvNewFiles(benchmark::State& state) {
    run_batch_into_new_files(state, Outputs::text_json_jsonl_csv);
}
BENCHMARK(BM_StreamedBatchTextJsonJsonlCsvNewFiles)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedBatchNoOutput(benchmark::State& state) { run_batch(state, Outputs::none); }
BENCHMARK(BM_StreamedBatchNoOutput)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedBatchTextReport(benchmark::State& state) { run_batch(state, Outputs::text); }
BENCHMARK(BM_StreamedBatchTextReport)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch with JSON and CSV and the same batch with no output, one thread,
// alternately, so that both see the same machine; the counter `ratio` is the
// median wall time with the outputs over the median without, and
// `cpu_ratio` the same of the processor time, which other work on a shared
// machine disturbs less.
void BM_StreamedBatchJsonAndCsvOverNone(benchmark::State& state) {
    const CommandLine with = batch_command(Outputs::json_and_csv, 1);
    const CommandLine without = batch_command(Outputs::none, 1);
    struct Times {
        std::vector<double> wall, cpu;
    } with_times, without_times;
    const auto cpu_now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1.0E-9 * static_cast<double>(t.tv_nsec);
    };
    const auto timed = [&](const CommandLine& line, Times& times) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_now();
        run_once(line);
        times.cpu.push_back(cpu_now() - cpu_start);
        times.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    for (auto _ : state) {
        timed(with, with_times);
        timed(without, without_times);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!with_times.wall.empty()) {
        const double with_median = median(with_times.wall), without_median = median(without_times.wall);
        state.counters["with_ms"] = with_median * 1.0E3;
        state.counters["without_ms"] = without_median * 1.0E3;
        state.counters["ratio"] = with_median / without_median;
        state.counters["cpu_ratio"] = median(with_times.cpu) / median(without_times.cpu);
    }
}
BENCHMARK(BM_StreamedBatchJsonAndCsvOverNone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace tarnek
