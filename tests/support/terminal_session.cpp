/*
 * Drives a child on a pseudo-terminal: output read from the master side piles up in one string,
 * which the waits search. After the constructor both processes hold a session object, and the
 * caller must branch on which side it is.
 */
#include "support/terminal_session.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tarnek::testing {

TerminalSession::TerminalSession() {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        termios attributes{};
        tcgetattr(STDIN_FILENO, &attributes);
        attributes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        tcsetattr(STDIN_FILENO, TCSANOW, &attributes);
    }
}

TerminalSession::~TerminalSession() {
    // The test for a positive pid matters: in the child it is 0, and kill would then hit the whole
    // process group.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

bool TerminalSession::wait_for(const std::string& text) {
    std::size_t found = std::string::npos;
    // The search restarts at the same place after each read, so a text split between two reads is
    // still found.
    while ((found = screen_.find(text, searched_)) == std::string::npos) {
        if (!read_some()) return false;
    }
    // Moving past the match makes a second wait for the same text need a new appearance.
    searched_ = found + text.size();
    return true;
}

void TerminalSession::type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int TerminalSession::wait_for_exit() {
    while (read_some()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may be reused, so the destructor must no longer signal it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// False means 30 seconds of silence, an error or the end of the terminal; callers cannot tell
// which.
bool TerminalSession::read_some() {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace tarnek::testing
