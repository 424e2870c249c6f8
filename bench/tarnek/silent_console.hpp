#pragma once
// A console for benchmarks that use channels but never the screen or keyboard.

#include "tarnek/terminal/console.hpp"

namespace tarnek::bench {

class SilentConsole final : public Console {
public:
    bool write_stdout(std::string_view) override { return true; }
    bool write_stderr(std::string_view) override { return true; }
    std::ptrdiff_t read_stdin(char*, std::size_t) override { return 0; }
    int read_key() override { return -1; }
    bool stdin_is_terminal() const override { return false; }
    bool stdout_is_terminal() const override { return false; }
    void restore_terminal() override {}
};

}  // namespace tarnek::bench
