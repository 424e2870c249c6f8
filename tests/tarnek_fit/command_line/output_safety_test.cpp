// What no command line may do to the files it is given: destroy an input,
// lose an output, or end with a status that says nothing.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/command_run.hpp"
#include "support/process_run.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;

const std::string fit_binary = TARNEK_FIT_BINARY;

std::string example_text() { return read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.dat"); }

// Each usage error leaves the input as it was and writes no output at all.
TEST(OutputSafety, AnOutputThatWouldDestroyOrLoseAFileIsAUsageError) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--json", "in.dat", "in.dat"}, "--json: 'in.dat' is the input 'in.dat': it would be overwritten"},
        {{"--csv", "./sub/../in.dat", "in.dat"},
         "--csv: './sub/../in.dat' is the input 'in.dat': it would be overwritten"},
        {{"--html", "link.dat", "in.dat"}, "--html: 'link.dat' is the input 'in.dat': it would be overwritten"},
        {{"--xlsx", "in.dat", "other.dat", "in.dat"},
         "--xlsx: 'in.dat' is the input 'in.dat': it would be overwritten"},
        {{"--json", "same.out", "--csv", "same.out", "in.dat"}, "--csv: 'same.out' is already the output of --json"},
        {{"--curves-csv", "in.dat", "in.dat"}, "--curves-csv: 'in.dat' is the input 'in.dat': it would be overwritten"},
        {{"--csv", "-", "--curves-csv", "-", "in.dat"}, "--curves-csv: standard output is already the output of --csv"},
        {{"--json", "same.out", "--plots", "./same.out", "in.dat"},
         "--plots: './same.out' is already the output of --json"},
        {{"--json", "-", "--csv", "-", "in.dat"}, "--csv: standard output is already the output of --json"},
        {{"--quiet", "in.dat"}, "--quiet: nothing would be written: give an output such as --json or --csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        write_file(dir.path() / "in.dat", example_text());
        write_file(dir.path() / "other.dat", example_text());
        fs::create_directory(dir.path() / "sub");
        fs::create_symlink("in.dat", dir.path() / "link.dat");
        const CommandRun run = run_command(fit_binary, c.args, dir.path());
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, c.message + "\nRun with --help for more information.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(read_file(dir.path() / "in.dat"), example_text());
        EXPECT_FALSE(fs::exists(dir.path() / "same.out"));
    }
}

// An output on standard output is all that goes there: the text report
// would spoil it.
TEST(OutputSafety, AnOutputOnStandardOutputIsAloneThere) {
    TempDir dir;
    write_file(dir.path() / "in.dat", example_text());
    const CommandRun run = run_command(fit_binary, {"--json", "-", "in.dat"}, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 2), "{\n");
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n");
    EXPECT_EQ(run.out.find("Data set in.dat"), std::string::npos);
}

// Standard output that cannot take the report fails the run with a message:
// a full disk, and a reader that went away (not a death by SIGPIPE).
TEST(OutputSafety, AFailedWriteToStandardOutputIsStatus1WithAMessage) {
    TempDir dir;
    // Enough data sets that the report is more than a pipe holds.
    std::string csv = "sample,conc,rate,type\n";
    for (int sample = 0; sample < 80; ++sample) {
        std::istringstream values(example_text());
        std::string conc, rate, type;
        while (values >> conc >> rate >> type) {
            std::ostringstream row;
            row << 's' << sample << ',' << conc << ',' << rate << ',' << type << '\n';
            csv += row.str();
        }
    }
    write_file(dir.path() / "in.csv", csv);
    const CommandRun disk =
        run_command("/bin/sh", {"-c", "exec \"$0\" --no-intervals in.csv > /dev/full", fit_binary}, dir.path());
    EXPECT_EQ(disk.exit_status, 1);
    EXPECT_EQ(disk.err, "tarnek-fit: standard output: cannot write: No space left on device\n");
    const CommandRun pipe = run_command(
        "/bin/bash", {"-c", "\"$0\" --no-intervals in.csv | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}", fit_binary},
        dir.path());
    EXPECT_EQ(pipe.exit_status, 1);
    EXPECT_EQ(pipe.err, "tarnek-fit: standard output: broken pipe\n");
}

}  // namespace
}  // namespace tarnek::testing
