// The whole run on a pseudo-terminal: the prompts answered by typing, the
// pauses by single keys.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/process_run.hpp"
#include "support/terminal_session.hpp"

namespace fs = std::filesystem;
using tarnek::testing::read_file;
using tarnek::testing::TempDir;

namespace {

// Drives the built program through its two prompts and its pauses, then compares the files it
// leaves with those recorded for the example run. Each test copies the data into a fresh
// directory, starts the program there as the child of a pseudo-terminal, and waits for each
// expected text before typing the next input. One path goes on past the first pause and ends at
// the last; the other ends at the first.
const fs::path example_run = fs::path(TARNEK_TEST_DATA) / "runs" / "example";

// The program under test on the slave side of a pseudo-terminal.
class TerminalRun : public tarnek::testing::TerminalSession {
public:
    explicit TerminalRun(const fs::path& dir) {
        // Only the child enters here. A successful execl never returns, so status 120 means the
        // directory change failed and 122 that the program could not be started.
        if (is_child()) {
            if (chdir(dir.c_str()) != 0) _exit(120);
            execl(TARNEK_BINARY, TARNEK_BINARY, static_cast<char*>(nullptr));
            _exit(122);
        }
    }
};

void copy_example_data(const fs::path& dir) {
    fs::copy_file(example_run / "ch4mm.dat", dir / "ch4mm.dat");
    // The copy takes over the source's permissions, so read-only test data would otherwise give a
    // read-only copy.
    fs::permissions(dir / "ch4mm.dat", fs::perms::owner_read | fs::perms::owner_write);
}

void answer_prompts(TerminalRun& run) {
    ASSERT_TRUE(run.wait_for("Please enter starting value for B  "));
    run.type("0.15\n");
    ASSERT_TRUE(run.wait_for("Please enter starting value for K  "));
    run.type("0.05\n");
}

TEST(InteractiveRun, YesAtTheFirstPauseGoesOnAndNoAtTheLastEndsWithStatusZero) {
    TempDir dir;
    copy_example_data(dir.path());
    TerminalRun run(dir.path());
    ASSERT_TRUE(run.started());
    answer_prompts(run);

    ASSERT_TRUE(run.wait_for("PAUSE Continue ? (Y/N)"));
    run.type("x");  // ignored: neither shown nor answered
    run.type("y");
    ASSERT_TRUE(run.wait_for("y\r\n"));
    ASSERT_TRUE(run.wait_for("PAUSE Continue ? (Y/N)"));
    run.type("n");
    EXPECT_EQ(run.wait_for_exit(), 0);

    // This searches everything shown, so it also depends on the program's own text up to this
    // point having no lower-case x.
    EXPECT_EQ(run.screen().find('x'), std::string::npos);
    // On the terminal each record's first character is line control, not text.
    EXPECT_NE(run.screen().find("\r\n**********   TARNEK   **********"), std::string::npos);
    for (const char* name : {"output.txt", "resids.dat", "logfile.txt"}) {
        EXPECT_EQ(read_file(example_run / "expected" / name), read_file(dir.path() / name)) << "in " << name;
    }
}

TEST(InteractiveRun, NoAtTheFirstPauseEndsWithCompleteFilesAndNoModelIIReport) {
    TempDir dir;
    copy_example_data(dir.path());
    TerminalRun run(dir.path());
    ASSERT_TRUE(run.started());
    answer_prompts(run);

    ASSERT_TRUE(run.wait_for("PAUSE Continue ? (Y/N)"));
    run.type("N");
    EXPECT_EQ(run.wait_for_exit(), 0);
    EXPECT_NE(run.screen().find("(Y/N)N\r\n"), std::string::npos);

    EXPECT_EQ(read_file(example_run / "expected" / "output.txt"), read_file(dir.path() / "output.txt"));
    // The residual file already exists at the first pause but has no records yet, while output.txt
    // is complete.
    EXPECT_EQ(read_file(dir.path() / "resids.dat"), "");
    const std::string log = read_file(dir.path() / "logfile.txt");
    const std::string full_log = read_file(example_run / "expected" / "logfile.txt");
    // The shorter log must be an exact prefix of the full one. An empty log would pass this too;
    // the search for the methane test heading below rules that out.
    EXPECT_EQ(full_log.substr(0, log.size()), log);
    EXPECT_EQ(log.find("Model II"), std::string::npos);
    EXPECT_NE(log.find("Test for non-constant total methane production:"), std::string::npos);
}

}  // namespace
