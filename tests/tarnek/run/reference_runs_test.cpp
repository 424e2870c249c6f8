// Whole runs of the real program, compared byte for byte with recorded runs:
// standard output and error, every file the run leaves, and the exit status.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/process_run.hpp"

namespace fs = std::filesystem;
using tarnek::testing::read_file;
using tarnek::testing::TempDir;

namespace {

const fs::path runs_dir = fs::path(TARNEK_TEST_DATA) / "runs";

// The parameter is the name of a directory under runs that holds the input files of one run, its
// keyboard.txt and its expected results.
class ReferenceRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceRun, ReproducesEveryFileAndStream) {
    const fs::path source = runs_dir / GetParam();
    TempDir dir;
    // Only the files a run has are copied, so a run without ch4mm.dat starts without it. The other
    // three, where present, are there before the program starts.
    for (const char* name : {"ch4mm.dat", "output.txt", "resids.dat", "logfile.txt"}) {
        if (fs::exists(source / name)) {
            fs::copy_file(source / name, dir.path() / name);
            // The copy takes over the permissions of its source, so files from a read-only test
            // tree would otherwise refuse the program's writes.
            fs::permissions(dir.path() / name, fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    const int status = tarnek::testing::run_in_directory(TARNEK_BINARY, dir.path(), source / "keyboard.txt");

    const fs::path expected = source / "expected";
    EXPECT_EQ(std::to_string(status) + "\n", read_file(expected / "exit_status"));
    // The recorded directory decides what is compared. Standard error is a file in it too, so
    // run_in_directory must leave it in the temporary directory under the same name.
    for (const auto& entry : fs::directory_iterator(expected)) {
        const std::string name = entry.path().filename().string();
        if (name == "exit_status") continue;
        ASSERT_TRUE(fs::exists(dir.path() / name)) << name << " missing";
        EXPECT_EQ(read_file(entry.path()), read_file(dir.path() / name)) << "in " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ReferenceRun,
                         ::testing::Values("example", "missing-data-file", "six-observations", "answers-on-one-line",
                                           "more-than-80", "old-files-kept", "other-start", "interleaved-crlf-type14"),
                         [](const auto& run_info) {
                             std::string name = run_info.param;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "more-than-80" becomes "more_than_80".
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
