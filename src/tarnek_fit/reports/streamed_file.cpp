#include "tarnek_fit/reports/streamed_file.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarnek_fit/reports/temporary_files.hpp"

namespace tarnek {
namespace {

// The bytes handed to the writing thread at a time.
constexpr std::size_t batch_size = std::size_t{1} << 20;
// A piece smaller than this is copied beside the small pieces around it
// rather than written from where it is: a row of a CSV file is.
constexpr std::size_t copied_below = std::size_t{1} << 12;
constexpr std::string_view standard_output = "-";

std::string cannot_write(std::string_view path, int error) {
    const std::string name = path == standard_output ? "standard output" : std::string(path);
    // A reader that went away, as `| head` does, is said in plain words.
    if (error == EPIPE) return name + ": broken pipe";
    return name + ": cannot write: " + std::generic_category().message(error);
}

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

}  // namespace

std::variant<StreamedFile, std::string> StreamedFile::open(const std::string& path) {
    if (path == standard_output) {
        // Whatever the program has put in the stdio buffer goes out first.
        std::fflush(stdout);
        return StreamedFile(path, "", STDOUT_FILENO);
    }
    if (path.empty()) return std::string("cannot write: the file name is empty");
    // The system would see the name only up to the first NUL, a different file.
    if (path.find('\0') != std::string::npos) return std::string("cannot write: the file name holds a NUL");
    // The rename would refuse a directory too, but "sub/" would first have
    // its temporary made inside it and then fail as "Not a directory".
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return cannot_write(path, EISDIR);

    const std::string pattern = path + ".tmp.XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return cannot_write(path, errno);
    StreamedFile file(path, temporary.data(), fd);
    set_final_permissions(fd, path);
    return file;
}

StreamedFile::StreamedFile(std::string path, std::string temporary, int fd)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {
    if (!temporary_.empty()) listed_ = std::make_unique<ListedTemporaryFile>(temporary_);
    writer_ = std::make_unique<FileWritingThread>(fd_, !temporary_.empty());
}

StreamedFile::StreamedFile(StreamedFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      batch_(std::move(other.batch_)),
      batch_bytes_(std::exchange(other.batch_bytes_, 0)),
      last_copied_(std::exchange(other.last_copied_, false)),
      writer_(std::move(other.writer_)),
      listed_(std::move(other.listed_)),
      finished_(std::exchange(other.finished_, true)) {}

StreamedFile::~StreamedFile() {
    if (finished_) return;
    // What was not written yet is dropped, before the file is closed.
    writer_.reset();
    if (!temporary_.empty()) {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

void StreamedFile::hand_over_batch() {
    if (batch_.empty()) return;
    writer_->hand_over(std::move(batch_));
    batch_ = Pieces{};
    batch_bytes_ = 0;
    last_copied_ = false;
}

void StreamedFile::append(std::string_view bytes) {
    if (bytes.empty()) return;
    if (last_copied_) {
        batch_.back().append(bytes);
    } else {
        batch_.emplace_back(bytes);
        last_copied_ = true;
    }
    batch_bytes_ += bytes.size();
    if (batch_bytes_ >= batch_size) hand_over_batch();
}

void StreamedFile::append(std::string&& bytes) {
    if (bytes.size() < copied_below) {
        append(std::string_view(bytes));
        return;
    }
    batch_bytes_ += bytes.size();
    batch_.push_back(std::move(bytes));
    last_copied_ = false;
    if (batch_bytes_ >= batch_size) hand_over_batch();
}

std::optional<std::string> StreamedFile::finish() {
    if (finished_) return std::nullopt;
    finished_ = true;
    int error = writer_->finish(std::move(batch_));
    writer_.reset();
    if (temporary_.empty()) return error == 0 ? std::nullopt : std::optional(cannot_write(path_, error));
    if (error == 0 && ::fsync(fd_) != 0) error = errno;
    // A close can report a write the disk refused late; it counts.
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary_.c_str());
        return cannot_write(path_, error);
    }
    return std::nullopt;
}

}  // namespace tarnek
