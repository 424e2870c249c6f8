#pragma once
// A scripted console for tests: what standard input delivers, the keys typed,
// whether the streams are terminals; it keeps every byte written.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "tarnek/terminal/console.hpp"

namespace tarnek::testing {

class FakeConsole final : public Console {
public:
    // Each call of `read_stdin` delivers (up to its capacity of) the next
    // chunk, as a terminal delivers one line per read. An empty chunk is one
    // read that returns 0, like Ctrl-D at the start of a terminal line; after
    // the last chunk every read returns 0.
    std::deque<std::string> stdin_reads;
    // The keys `read_key` returns in turn; -1 once they are used up.
    std::string keys;

    bool stdin_terminal = false;
    bool stdout_terminal = false;
    // When set, writes to standard output fail with this errno.
    int stdout_error = 0;

    std::string out;  // bytes written to standard output
    std::string err;  // bytes written to standard error
    std::size_t keys_read = 0;
    int terminal_restores = 0;
    bool in_key_wait = false;
    // Keys read while no key wait was open (a terminal would have echoed them).
    int keys_outside_wait = 0;

    bool write_stdout(std::string_view bytes) override;
    bool write_stderr(std::string_view bytes) override;
    std::ptrdiff_t read_stdin(char* buffer, std::size_t capacity) override;
    int read_key() override;
    void begin_key_wait() override { in_key_wait = true; }
    void end_key_wait() override { in_key_wait = false; }
    bool stdin_is_terminal() const override { return stdin_terminal; }
    bool stdout_is_terminal() const override { return stdout_terminal; }
    void restore_terminal() override;
};

}  // namespace tarnek::testing
