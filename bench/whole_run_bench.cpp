// The whole run on the example data as a process, from start to stop, with its
// keyboard answers piped in, beside a process that only writes the same bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

void BM_FloorWritingTheSameRecords(benchmark::State& state) {
    RunDirectory dir;
    const fs::path finished = dir.path / "finished";
    fs::create_directory(finished);
    const char* const program[] = {TARNEK_BINARY, nullptr};
    if (run_process(finished.parent_path(), program) != 0) std::abort();
    for (const char* name : {"stdout", "stderr", "logfile.txt", "output.txt", "resids.dat"}) {
        fs::rename(dir.path / name, finished / name);
    }
    const std::string finished_dir = finished.string();
    const char* const argv[] = {TARNEK_RECORD_REPLAY, finished_dir.c_str(), nullptr};
    for (auto _ : state) {
        if (run_process(dir.path, argv) != 0) state.SkipWithError("the replay failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorWritingTheSameRecords)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
