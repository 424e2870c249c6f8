#pragma once
// The parent's side of a pseudo-terminal with a child process on its slave side.

#include <string>

#include <sys/types.h>

namespace tarnek::testing {

class TerminalSession {
public:
    // Forks with a new pseudo-terminal. In the child, is_child() is true and
    // the terminal no longer turns LF into CR LF, so that the parent sees
    // exactly the bytes the child writes.
    TerminalSession();
    // A child still running is killed: a failed expectation must never leave
    // it waiting for a key.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool is_child() const { return pid_ == 0; }
    bool started() const { return pid_ > 0; }
    int master() const { return master_; }

    // Reads the screen until `text` has appeared after what earlier waits
    // found; false if the child ended or stayed silent for half a minute first.
    bool wait_for(const std::string& text);
    // Types `keys` at the terminal.
    void type(const std::string& keys);
    // Reads until the child has gone; its exit status, or 128 + the signal.
    int wait_for_exit();

    const std::string& screen() const { return screen_; }

private:
    bool read_some();

    int master_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
    std::size_t searched_ = 0;
};

}  // namespace tarnek::testing
