/*
 * Checks the atomic write by what it leaves on disk: the contents, the permissions and the full
 * list of names in a fresh temporary directory, where a forgotten temporary file would show up.
 * Failures are provoked for real, through bad paths, a file-size limit and a read-only descriptor,
 * and compared with the exact message. Several tests change state of the whole process, such as
 * the creation mask, working directory, signal handling or standard output, and put it back before
 * checking anything.
 */
#include "tarnek_fit/reports/atomic_file.hpp"

#include <csignal>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/process_run.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

using testing::names_in;

// The mask drops the file-type bits of st_mode and keeps the permission bits with setuid, setgid
// and sticky.
unsigned permissions_of(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(0, ::stat(file.c_str(), &st));
    return st.st_mode & 07777;
}

TEST(AtomicFile, WritesTheWholeFileAndNothingElse) {
    const TempDir dir;
    const std::string contents(100000, 'x');
    const fs::path file = dir.path() / "results.json";
    EXPECT_EQ(std::nullopt, write_file_atomically(file, contents));
    EXPECT_EQ(contents, read_file(file));
    EXPECT_EQ(std::set<std::string>{"results.json"}, names_in(dir.path()));
}

// A new file gets the permissions the creation mask allows, not the
// owner-only ones of the temporary it was written as.
TEST(AtomicFile, NewFileFollowsTheCreationMask) {
    const TempDir dir;
    // The mask belongs to the process, so it is restored before the checks. Read and write for
    // all, 0666, less 027 leaves the 0640 expected below.
    const mode_t before = ::umask(027);
    const auto error = write_file_atomically(dir.path() / "new.csv", "a\n");
    ::umask(before);
    EXPECT_EQ(std::nullopt, error);
    EXPECT_EQ(0640u, permissions_of(dir.path() / "new.csv"));
}

TEST(AtomicFile, ReplacesAnExistingFileKeepingItsPermissions) {
    const TempDir dir;
    const fs::path file = dir.path() / "results.csv";
    // Longer than the new contents, so writing over it without truncation would leave a visible
    // tail.
    write_file(file, "old contents that are longer\n");
    // An unusual mode, unlike the owner-only 0600 or the 0644 of a common mask, so a match means
    // it was carried over.
    ASSERT_EQ(0, ::chmod(file.c_str(), 0604));
    EXPECT_EQ(std::nullopt, write_file_atomically(file, "new\n"));
    EXPECT_EQ("new\n", read_file(file));
    EXPECT_EQ(0604u, permissions_of(file));
    EXPECT_EQ(std::set<std::string>{"results.csv"}, names_in(dir.path()));
}

struct FailureCase {
    const char* path;  // below the temporary directory
    const char* error;
};

TEST(AtomicFile, FailureLeavesNothingBehind) {
    const FailureCase cases[] = {
        {"missing/results.json", "missing/results.json: cannot write: No such file or directory"},
        {"sub", "sub: cannot write: Is a directory"},
        {"sub/", "sub/: cannot write: Is a directory"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.path);
        const TempDir dir;
        fs::create_directory(dir.path() / "sub");
        const fs::path before = fs::current_path();
        // The cases are relative paths, so the messages hold just the short path and not the name
        // of the temporary directory.
        fs::current_path(dir.path());
        const auto error = write_file_atomically(c.path, "contents\n");
        fs::current_path(before);
        EXPECT_EQ(c.error, error.value_or("none"));
        // The directory itself must survive, with no temporary file beside it or, as checked next,
        // inside it.
        EXPECT_EQ(std::set<std::string>{"sub"}, names_in(dir.path()));
        EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
    }
}

// The file-size limit makes the writes stop part way, as a full disk would.
TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
    const TempDir dir;
    const fs::path file = dir.path() / "results.json";
    write_file(file, "old\n");
    rlimit before{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &before));
    rlimit small = before;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 10;
    // By default this signal ends the process; ignored, it lets the write fail with EFBIG, the
    // "File too large" expected below. It must be set before the limit and restored after it.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    const auto error = write_file_atomically(file, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(file.string() + ": cannot write: File too large", error.value_or("none"));
    EXPECT_EQ("old\n", read_file(file));
    EXPECT_EQ(std::set<std::string>{"results.json"}, names_in(dir.path()));
}

TEST(AtomicFile, NamesTheSystemCannotTake) {
    EXPECT_EQ("cannot write: the file name is empty", write_file_atomically("", "x").value_or("none"));
    // The explicit length keeps the NUL and the b; built from the bare literal, the string would
    // end at "a".
    EXPECT_EQ("cannot write: the file name holds a NUL",
              write_file_atomically(std::string("a\0b", 3), "x").value_or("none"));
}

// Standard output is pointed at `fd` for the length of one write.
std::optional<std::string> write_dash_into(int fd, std::string_view contents) {
    // The duplicate keeps the real standard output open while `fd` takes its place, so that it can
    // be put back before the test goes on to report.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    auto error = write_file_atomically("-", contents);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return error;
}

TEST(AtomicFile, DashIsStandardOutput) {
    const TempDir dir;
    const fs::path file = dir.path() / "stdout";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(std::nullopt, write_dash_into(fd, "report\n"));
    ::close(fd);
    // The text arrives through the open descriptor, so the dash was not taken as a file name.
    EXPECT_EQ("report\n", read_file(file));
    EXPECT_EQ(std::set<std::string>{"stdout"}, names_in(dir.path()));
}

TEST(AtomicFile, DashReportsAStandardOutputThatCannotBeWritten) {
    // Opened for reading only, so the descriptor is valid but a write to it fails with EBADF.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ("standard output: cannot write: Bad file descriptor", write_dash_into(fd, "report\n").value_or("none"));
    ::close(fd);
}

}  // namespace
}  // namespace tarnek
