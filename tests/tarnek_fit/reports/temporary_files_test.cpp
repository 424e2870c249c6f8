// A signal that ends the process takes the listed temporary files with it,
// and still ends the process as that signal.

#include "tarnek_fit/reports/temporary_files.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/process_run.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryFiles, ASignalRemovesTheListedFilesAndEndsTheProcess) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        testing::TempDir dir;
        const fs::path listed = dir.path() / "out.json.tmp.1", released = dir.path() / "out.csv.tmp.2";
        std::ofstream(listed) << "half";
        std::ofstream(released) << "whole";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            remove_temporary_files_on_signals();
            std::optional<ListedTemporaryFile> done(std::in_place, released.string());
            done.reset();  // written and renamed: no longer the signal's to remove
            const ListedTemporaryFile in_progress(listed.string());
            std::raise(signal_number);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_FALSE(fs::exists(listed));
        EXPECT_TRUE(fs::exists(released));
    }
}

}  // namespace
}  // namespace tarnek
