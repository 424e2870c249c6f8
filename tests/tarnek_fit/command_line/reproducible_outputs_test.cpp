// Every output of one run is the same bytes on a second run: at another
// time, on another number of threads.

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/command_run.hpp"
#include "support/process_run.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;

const std::string fit_binary = TARNEK_FIT_BINARY;

// Every file under `dir`, by its path within it.
std::map<std::string, std::string> files_under(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = read_file(entry.path());
    }
    return files;
}

TEST(ReproducibleOutputs, EveryOutputIsTheSameBytesOnASecondRun) {
    const fs::path examples = fs::path(TARNEK_SOURCE_DIR) / "examples";
    std::vector<std::map<std::string, std::string>> runs;
    for (const char* threads : {"1", "3"}) {
        TempDir dir;
        fs::create_directory(dir.path() / "in");
        write_file(dir.path() / "in" / "ch4mm.csv", read_file(examples / "ch4mm.csv"));
        write_file(dir.path() / "in" / "ch4mm.xlsx", read_file(examples / "ch4mm.xlsx"));
        const std::string command =
            std::string("exec \"$0\" --threads ") + threads +
            " --bootstrap 19 --json out/r.json --csv out/r.csv --xlsx out/r.xlsx --html out/r.html"
            " --curves-csv out/curves.csv --plots out/figures --figure-format svg,pdf,png --dpi 72"
            " in/ch4mm.csv in/ch4mm.xlsx > out/report.txt";
        fs::create_directory(dir.path() / "out");
        const CommandRun run = run_command("/bin/sh", {"-c", command, fit_binary}, dir.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
        runs.push_back(files_under(dir.path() / "out"));
        // A second later, so that a clock's time would show.
        if (runs.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    EXPECT_GE(runs[0].size(), 13u);  // the seven files and six figures
    for (const auto& [name, bytes] : runs[0]) {
        ASSERT_TRUE(runs[1].contains(name)) << name;
        EXPECT_TRUE(bytes == runs[1].at(name)) << name << " differs between the runs";
    }
}

}  // namespace
}  // namespace tarnek::testing
