#pragma once
// The only door to the process's standard streams and terminal.

#include <cstddef>
#include <string_view>

namespace tarnek {

class Console {
public:
    virtual ~Console() = default;

    // Writes all bytes to standard output / standard error with one write call
    // where the host allows. Returns false when the bytes could not all be
    // written; errno then tells why.
    virtual bool write_stdout(std::string_view bytes) = 0;
    virtual bool write_stderr(std::string_view bytes) = 0;

    // Reads up to `capacity` bytes of standard input (on a terminal: one line as
    // the terminal's line editing delivers it). Returns the count, 0 at the end
    // of the input, -1 on a read error.
    virtual std::ptrdiff_t read_stdin(char* buffer, std::size_t capacity) = 0;

    // Waits for one key on the keyboard, read without echo. Returns the key, or
    // -1 when the keyboard can deliver no more keys.
    virtual int read_key() = 0;

    // Bracket a question answered by single keys. From the beginning, before
    // the question is shown, until the end, the keyboard gives keys one by one
    // without echo, so that a key typed as soon as the question appears, or
    // between two keys, is not echoed by the terminal itself. `read_key` works
    // without them too.
    virtual void begin_key_wait() {}
    virtual void end_key_wait() {}

    virtual bool stdin_is_terminal() const = 0;
    virtual bool stdout_is_terminal() const = 0;

    // Puts the terminal back as the run found it (echo and line mode).
    virtual void restore_terminal() = 0;
};

}  // namespace tarnek
