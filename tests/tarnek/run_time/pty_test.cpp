// The real console on a pseudo-terminal: line control on the screen, a pause
// answered by single keys without echo, and the terminal put back afterwards.

#include <string>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "core/faults/fault.hpp"
#include "support/terminal_session.hpp"
#include "tarnek/run_time/run_time.hpp"
#include "tarnek/terminal/posix_console.hpp"

namespace tarnek {
namespace {

// Exit statuses of the child that say what went wrong on its side.
constexpr int not_interactive = 20;
constexpr int attributes_changed = 21;

bool same_attributes(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag) {
        return false;
    }
    for (int i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i]) return false;
    }
    return true;
}

// A few records to the screen, a pause, one more record and the stop.
void pause_between_records(RunTime& rt) {
    termios before{};
    tcgetattr(STDIN_FILENO, &before);
    rt.channels().put_output_record(screen_channel, " first");
    rt.channels().put_output_record(screen_channel, "0second");
    rt.pause_run("");
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    if (!same_attributes(before, after)) _exit(attributes_changed);
    rt.channels().put_output_record(screen_channel, "+third");
    rt.stop_run("");
}

// The child's side: the whole run as the program makes it, ending in the
// exit status the run returns. Never returns.
[[noreturn]] void run_child() {
    PosixConsole console;
    RunTime rt(console);
    if (!rt.interactive()) _exit(not_interactive);
    _exit(rt.run(pause_between_records));
}

using Terminal = testing::TerminalSession;

TEST(PseudoTerminal, APauseTakesSingleKeysWithoutEchoAndPutsTheTerminalBack) {
    Terminal terminal;
    if (terminal.is_child()) run_child();
    ASSERT_TRUE(terminal.started());

    ASSERT_TRUE(terminal.wait_for("Continue ? (Y/N)"));
    terminal.type("x");  // ignored, and the terminal must not echo it either
    terminal.type("y");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(terminal.screen(),
              "\r\nfirst"
              "\r\n\nsecond"
              "\r\nPAUSE Continue ? (Y/N)y\r\n"
              "\rthird"
              "\r\nSTOP \r\n"
              "\r\n");
}

TEST(PseudoTerminal, AnInterruptDuringAKeyWaitPutsTheTerminalBackBeforeItEndsTheRun) {
    Terminal terminal;
    if (terminal.is_child()) run_child();
    ASSERT_TRUE(terminal.started());

    ASSERT_TRUE(terminal.wait_for("Continue ? (Y/N)"));
    termios waiting{};
    ASSERT_EQ(tcgetattr(terminal.master(), &waiting), 0);
    EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0u) << "single keys without echo while waiting";
    ASSERT_NE(waiting.c_lflag & ISIG, 0u);

    terminal.type(std::string(1, static_cast<char>(waiting.c_cc[VINTR])));
    EXPECT_EQ(terminal.wait_for_exit(), 128 + SIGINT);
    termios after{};
    ASSERT_EQ(tcgetattr(terminal.master(), &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

}  // namespace
}  // namespace tarnek
