#pragma once
// Runs the real program as a process in a temporary directory.

#include <filesystem>
#include <set>
#include <string>

namespace tarnek::testing {

// A fresh, empty directory, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);
// The names of the files in `dir`: what a writer left behind.
std::set<std::string> names_in(const std::filesystem::path& dir);

// Runs `binary` with `dir` as working directory, the bytes of `stdin_file` on
// standard input, and standard output and error into dir/stdout and
// dir/stderr. Returns the exit status (128 + the signal if it was killed).
int run_in_directory(const std::string& binary, const std::filesystem::path& dir,
                     const std::filesystem::path& stdin_file);

}  // namespace tarnek::testing
