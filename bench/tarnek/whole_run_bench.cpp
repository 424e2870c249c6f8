// The whole run on the example data as a process, from start to stop, with its
// keyboard answers piped in, beside a process that only writes the same bytes.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch directory holding the example data and the keyboard answers.
struct RunDirectory {
    RunDirectory() {
        std::string pattern = (fs::temp_directory_path() / "tarnek-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        fs::copy_file(fs::path(TARNEK_EXAMPLES) / "ch4mm.dat", path / "ch4mm.dat");
        std::ofstream(path / "keyboard.txt") << "0.15\n0.05\n";
    }
    ~RunDirectory() { fs::remove_all(path); }
    fs::path path;
};

// Runs `argv` in `dir` with the keyboard file on standard input and standard
// output and error in files; returns the exit status.
int run_process(const fs::path& dir, const char* const argv[]) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        const int in = open("keyboard.txt", O_RDONLY);
        const int out = open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(121);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_WholeRunAsAProcess(benchmark::State& state) {
    RunDirectory dir;
    const char* const argv[] = {TARNEK_BINARY, nullptr};
    for (auto _ : state) {
        if (run_process(dir.path, argv) != 0) state.SkipWithError("the run failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeRunAsAProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A directory holding the files of a finished run, for the floor to replay.
fs::path finished_run(const RunDirectory& dir) {
    const fs::path finished = dir.path / "finished";
    fs::create_directory(finished);
    const char* const program[] = {TARNEK_BINARY, nullptr};
    if (run_process(dir.path, program) != 0) std::abort();
    for (const char* name : {"stdout", "stderr", "logfile.txt", "output.txt", "resids.dat"}) {
        fs::rename(dir.path / name, finished / name);
    }
    return finished;
}

void BM_FloorWritingTheSameRecords(benchmark::State& state) {
    RunDirectory dir;
    const std::string finished_dir = finished_run(dir).string();
    const char* const argv[] = {TARNEK_RECORD_REPLAY, finished_dir.c_str(), nullptr};
    for (auto _ : state) {
        if (run_process(dir.path, argv) != 0) state.SkipWithError("the replay failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorWritingTheSameRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The run and the floor side by side, alternately, so that both see the same
// machine; the counter `ratio` is the run's median wall time over the floor's.
void BM_WholeRunOverFloor(benchmark::State& state) {
    RunDirectory dir;
    const std::string finished_dir = finished_run(dir).string();
    const char* const run[] = {TARNEK_BINARY, nullptr};
    const char* const floor[] = {TARNEK_RECORD_REPLAY, finished_dir.c_str(), nullptr};
    std::vector<double> run_times, floor_times;
    auto timed = [&](const char* const* argv) {
        const auto start = std::chrono::steady_clock::now();
        if (run_process(dir.path, argv) != 0) state.SkipWithError("a process failed");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        run_times.push_back(timed(run));
        floor_times.push_back(timed(floor));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!run_times.empty()) {
        const double run_median = median(run_times);
        const double floor_median = median(floor_times);
        state.counters["run_us"] = run_median * 1.0E6;
        state.counters["floor_us"] = floor_median * 1.0E6;
        state.counters["ratio"] = run_median / floor_median;
    }
}
BENCHMARK(BM_WholeRunOverFloor)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace
