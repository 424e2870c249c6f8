#pragma once
// Runs a command with arguments, as a process in a directory, and keeps what
// it wrote.

#include <filesystem>
#include <string>
#include <vector>

namespace tarnek::testing {

struct CommandRun {
    int exit_status = 0;  // 128 + the signal if it was killed
    std::string out;      // standard output
    std::string err;      // standard error
};

// `stdin_bytes` go to standard input; standard output and error are kept in
// dir/stdout and dir/stderr and returned.
CommandRun run_command(const std::string& binary, const std::vector<std::string>& arguments,
                       const std::filesystem::path& dir, const std::string& stdin_bytes = "");

}  // namespace tarnek::testing
