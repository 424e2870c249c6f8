#pragma once
// The real console: the process's standard streams and its terminal.

#include <array>

#include <signal.h>
#include <termios.h>

#include "tarnek/terminal/console.hpp"

namespace tarnek {

// Whether standard input and output are terminals is settled once, when the
// console is made. Single keys are read with the terminal out of line mode and
// without echo; the terminal is put back after every key wait, when the run
// ends, and when SIGINT, SIGTERM or SIGHUP arrives during a wait.
class PosixConsole final : public Console {
public:
    PosixConsole();
    ~PosixConsole() override;
    PosixConsole(const PosixConsole&) = delete;
    PosixConsole& operator=(const PosixConsole&) = delete;

    bool write_stdout(std::string_view bytes) override;
    bool write_stderr(std::string_view bytes) override;
    std::ptrdiff_t read_stdin(char* buffer, std::size_t capacity) override;
    int read_key() override;
    void begin_key_wait() override;
    void end_key_wait() override;
    bool stdin_is_terminal() const override { return stdin_terminal_; }
    bool stdout_is_terminal() const override { return stdout_terminal_; }
    void restore_terminal() override;

private:
    bool stdin_terminal_;
    bool stdout_terminal_;
    bool in_key_wait_ = false;
    // The actions the signals had before a key wait, put back after it.
    std::array<struct sigaction, 3> previous_actions_{};
    std::array<bool, 3> handler_installed_{};
};

}  // namespace tarnek
