/*
 * Sets an output's bytes aside in a temporary file: append() gathers them in a buffer, and
 * read_at(), which copy() is built on, flushes that buffer first so that reads see what was
 * appended. The first failure, of a write or a read, stays in error_; from then on appended bytes
 * are dropped and read_at() gives nothing. The object owns both the descriptor and the file, and
 * an fd_ of -1 marks one that was moved from.
 */
#include "tarnek_fit/reports/scratch_file.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/text_io/write_all.hpp"
#include "tarnek_fit/reports/temporary_files.hpp"

namespace tarnek {
namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;

std::string cannot_write(const std::string& output, int error) {
    return (output == "-" ? std::string("standard output") : output) +
           ": cannot write: " + std::generic_category().message(error);
}

std::string pattern_for(const std::string& output) {
    if (output != "-") return output + ".tmp.XXXXXX";
    // Standard output has no directory; the system's one for temporary files
    // stands in.
    std::error_code ignored;
    // On failure the path comes back empty, which the next line turns into /tmp.
    const std::filesystem::path directory = std::filesystem::temp_directory_path(ignored);
    return (directory.empty() ? std::filesystem::path("/tmp") : directory) / "tarnek-fit.XXXXXX";
}

}  // namespace

std::variant<ScratchFile, std::string> ScratchFile::beside(const std::string& output) {
    const std::string pattern = pattern_for(output);
    // mkstemp writes the chosen name over the X's, so it needs a writable copy that ends in a
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return cannot_write(output, errno);
    return ScratchFile(name.data(), fd);
}

// The listing is built from name_, since `name` has been moved from by then; name_ must stay
// declared before listed_.
ScratchFile::ScratchFile(std::string name, int fd)
    : name_(std::move(name)), fd_(fd), listed_(std::make_unique<ListedTemporaryFile>(name_)) {}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      size_(other.size_),
      buffer_(std::move(other.buffer_)),
      listed_(std::move(other.listed_)) {}

ScratchFile::~ScratchFile() {
    // A moved-from object must not remove the file that its successor now owns.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(name_.c_str());
}

void ScratchFile::flush_buffer() {
    if (error_ == 0 && !buffer_.empty() && write_all(fd_, buffer_) != buffer_.size()) error_ = errno;
    // Cleared after a failure too, so bytes that could not be written do not pile up in memory.
    buffer_.clear();
}

void ScratchFile::append(std::string_view bytes) {
    size_ += bytes.size();
    if (error_ != 0) return;
    // Flushed first to keep the order: with 700,000 bytes held, 400,000 more would pass 1,048,576,
    // so the held ones go out before the new ones are buffered. A piece of buffer_size or more
    // then finds the buffer empty and is written directly.
    if (buffer_.size() + bytes.size() > buffer_size) flush_buffer();
    if (bytes.size() >= buffer_size) {
        if (error_ == 0 && write_all(fd_, bytes) != bytes.size()) error_ = errno;
        return;
    }
    buffer_.append(bytes);
}

std::optional<std::size_t> ScratchFile::read_at(std::uint64_t offset, char* out, std::size_t count) {
    flush_buffer();
    if (error_ != 0) return std::nullopt;
    std::size_t done = 0;
    while (done < count) {
        // pread leaves the descriptor's file offset where it is, so reading does not disturb
        // appending. It may return less than asked, hence the loop; 0 means the end of the file.
        const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool ScratchFile::copy(std::uint64_t offset, std::optional<std::uint64_t> length,
                       const std::function<void(std::string_view)>& sink) {
    std::vector<char> piece(buffer_size);
    while (!length || *length > 0) {
        const std::size_t wanted =
            length ? static_cast<std::size_t>(std::min<std::uint64_t>(*length, buffer_size)) : buffer_size;
        const std::optional<std::size_t> read = read_at(offset, piece.data(), wanted);
        if (!read) return false;
        // The end of the file is success without a length, but with one it means that bytes are
        // still owed.
        if (*read == 0) return !length;
        // The view is good only during the call, as the next round reads over the same piece.
        sink(std::string_view(piece.data(), *read));
        offset += *read;
        if (length) *length -= *read;
    }
    return true;
}

}  // namespace tarnek
