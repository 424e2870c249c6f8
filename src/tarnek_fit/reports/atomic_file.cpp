#include "tarnek_fit/reports/atomic_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/text_io/write_all.hpp"
#include "tarnek_fit/reports/temporary_files.hpp"

namespace tarnek {
namespace {

std::string cannot_write(std::string_view name, int error) {
    // A reader that went away, as `| head` does, is said in plain words.
    if (error == EPIPE) return std::string(name) + ": broken pipe";
    return std::string(name) + ": cannot write: " + std::generic_category().message(error);
}

// Returns 0, or the errno of the write that failed.
int write_whole(int fd, std::string_view bytes) { return write_all(fd, bytes) == bytes.size() ? 0 : errno; }

// The mask the process creates files under. Asking umask() means setting it
// for a moment, which other threads creating files would see; the kernel
// shows it without that.
std::optional<mode_t> creation_mask() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Umask:") {
            unsigned mask = 0;
            if (status >> std::oct >> mask) return static_cast<mode_t>(mask & 0777);
            return std::nullopt;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

// mkstemp creates the file for its owner alone. A file that is replaced keeps
// its permissions; a new one gets those any other new file would get. Without
// the mask the owner-only file is the safe choice.
void set_final_permissions(int fd, const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else if (const auto mask = creation_mask()) {
        ::fchmod(fd, 0666 & ~*mask);
    }
}

std::optional<std::string> write_standard_output(std::string_view contents) {
    // Whatever the program has put in the stdio buffer goes out first.
    std::fflush(stdout);
    if (const int error = write_whole(STDOUT_FILENO, contents)) {
        return cannot_write("standard output", error);
    }
    return std::nullopt;
}

// Writes all of `contents` to the open temporary file and closes it, which
// happens whatever fails. Returns 0 or the errno of the failure.
int fill_and_close(int fd, std::string_view contents) {
    int error = write_whole(fd, contents);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // A close can report a write the disk refused late; it counts.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::optional<std::string> write_file_atomically(const std::string& path, std::string_view contents) {
    if (path == "-") return write_standard_output(contents);
    if (path.empty()) return "cannot write: the file name is empty";
    // The system would see the name only up to the first NUL, a different file.
    if (path.find('\0') != std::string::npos) return "cannot write: the file name holds a NUL";

    // The rename would refuse a directory too, but "sub/" would first have
    // its temporary made inside it and then fail as "Not a directory".
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return cannot_write(path, EISDIR);
    }

    const std::string pattern = path + ".tmp.XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return cannot_write(path, errno);
    const ListedTemporaryFile listed(temporary.data());

    set_final_permissions(fd, path);
    int error = fill_and_close(fd, contents);
    if (error == 0 && std::rename(temporary.data(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.data());
        return cannot_write(path, error);
    }
    return std::nullopt;
}

}  // namespace tarnek
