#include "tarnek/terminal/posix_console.hpp"

#include <cerrno>

#include <unistd.h>

#include "core/text_io/write_all.hpp"

namespace tarnek {

namespace {

constexpr std::array<int, 3> restoring_signals = {SIGINT, SIGTERM, SIGHUP};

// The terminal's settings before a key wait, for the signal handler. This is
// the program's one piece of process-wide mutable state: a handler can reach
// nothing else.
termios saved_terminal{};
volatile sig_atomic_t terminal_changed = 0;

extern "C" void restore_terminal_and_reraise(int signal_number) {
    if (terminal_changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered with its default action once the handler returns
}

}  // namespace

PosixConsole::PosixConsole()
    : stdin_terminal_(isatty(STDIN_FILENO) == 1), stdout_terminal_(isatty(STDOUT_FILENO) == 1) {}

PosixConsole::~PosixConsole() { end_key_wait(); }

bool PosixConsole::write_stdout(std::string_view bytes) { return write_all(STDOUT_FILENO, bytes) == bytes.size(); }

bool PosixConsole::write_stderr(std::string_view bytes) { return write_all(STDERR_FILENO, bytes) == bytes.size(); }

std::ptrdiff_t PosixConsole::read_stdin(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, capacity);
        if (n >= 0 || errno != EINTR) return n;
    }
}

void PosixConsole::begin_key_wait() {
    if (!stdin_terminal_ || in_key_wait_) return;
    termios current{};
    if (tcgetattr(STDIN_FILENO, &current) != 0) return;
    saved_terminal = current;

    // The handlers go in before the terminal changes, so that no moment is left
    // in which a signal would leave the terminal without echo.
    struct sigaction restoring {};
    restoring.sa_handler = restore_terminal_and_reraise;
    sigemptyset(&restoring.sa_mask);
    for (std::size_t i = 0; i < restoring_signals.size(); ++i) {
        handler_installed_[i] = false;
        if (sigaction(restoring_signals[i], nullptr, &previous_actions_[i]) != 0) continue;
        if (previous_actions_[i].sa_handler == SIG_IGN) continue;  // the run was told to ignore it
        handler_installed_[i] = sigaction(restoring_signals[i], &restoring, nullptr) == 0;
    }

    termios keys = current;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    terminal_changed = 1;
    in_key_wait_ = true;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) != 0) end_key_wait();
}

void PosixConsole::end_key_wait() {
    if (!in_key_wait_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_changed = 0;
    for (std::size_t i = 0; i < restoring_signals.size(); ++i) {
        if (handler_installed_[i]) sigaction(restoring_signals[i], &previous_actions_[i], nullptr);
        handler_installed_[i] = false;
    }
    in_key_wait_ = false;
}

int PosixConsole::read_key() {
    if (!stdin_terminal_) return -1;
    const bool own_wait = !in_key_wait_;
    if (own_wait) begin_key_wait();
    unsigned char key = 0;
    ssize_t n = 0;
    do {
        n = ::read(STDIN_FILENO, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (own_wait) end_key_wait();
    return n == 1 ? key : -1;
}

void PosixConsole::restore_terminal() { end_key_wait(); }

}  // namespace tarnek
