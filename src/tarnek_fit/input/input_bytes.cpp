/*
 * Reads a descriptor chunk by chunk into one buffer, watching the limits as the bytes arrive, and
 * turns the way reading ended into a message. Line counting carries over from chunk to chunk, so a
 * line or a CR LF may be split anywhere. Reading more can move or reallocate the buffer, so a view
 * taken from text() must be taken again after read_more().
 */
#include "tarnek_fit/input/input_bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <unistd.h>

#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/text_lines.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {

namespace {

// As many bytes as tell a zip archive.
constexpr std::size_t zip_signature = 4;

}  // namespace

InputBytes::InputBytes(int fd, const InputOptions& options)
    : fd_(fd),
      max_line_(options.max_line),
      max_decompressed_(options.max_decompressed),
      chunk_(std::max<std::size_t>(options.read_chunk, 1)) {}

bool InputBytes::read_more() {
    while (!ended_) {
        if (looks_like_zip(head_)) {
            if (read_ > max_decompressed_) {
                end_.too_large_workbook = true;
                ended_ = true;
                break;
            }
            line_length_ = 0;
        }
        // The bytes let go leave the buffer once they are as many as those kept,
        // so that each byte is moved a bounded number of times.
        if (begin_ > 0 && begin_ >= buffer_.size() - begin_) {
            buffer_.erase(0, begin_);
            begin_ = 0;
        }
        const std::size_t used = buffer_.size();
        buffer_.resize(used + chunk_);
        const ssize_t n = ::read(fd_, buffer_.data() + used, chunk_);
        if (n < 0) {
            // Takes back the room made for the chunk, so that text() holds only bytes really read.
            buffer_.resize(used);
            if (errno == EINTR) continue;
            end_.error = errno;
            ended_ = true;
            break;
        }
        const auto count = static_cast<std::size_t>(n);
        buffer_.resize(used + count);
        if (count == 0) {
            ended_ = true;
            break;
        }
        read_ += count;
        const std::string_view got = std::string_view(buffer_).substr(used);
        if (head_.size() < zip_signature) head_ += got.substr(0, zip_signature - head_.size());
        if (looks_like_zip(head_)) return true;
        // From line end to line end: each line's bytes are counted at once.
        std::size_t at = 0;
        while (at < got.size()) {
            const std::size_t end = line_end(got, at);
            line_length_ += end - at;
            if (line_length_ > max_line_) {
                end_.long_line = line_;
                ended_ = true;
                return false;
            }
            // The line goes on in the next chunk, and its length is kept: with a limit of 10, a
            // line of 12 bytes read 8 at a time counts 8, then 12, and fails there.
            if (end == got.size()) {
                last_ = got.back();
                break;
            }
            // CR LF is one line end.
            const char c = got[end];
            // When a chunk ends in CR and the next begins with LF, the CR has already raised
            // line_, and last_ keeps the LF from raising it again.
            if (!(c == '\n' && (end > 0 ? got[end - 1] : last_) == '\r')) ++line_;
            line_length_ = 0;
            last_ = c;
            at = end + 1;
        }
        return true;
    }
    return false;
}

// At most one of these causes is set, since read_more() stops for good at the first.
std::optional<std::string> read_failure(std::string_view name, const ReadEnd& end, const InputOptions& options) {
    if (end.error != 0) return std::string(name) + ": cannot read: " + os_error_text(end.error);
    if (end.too_large_workbook) {
        return std::string(name) + ": a workbook larger than " + std::to_string(options.max_decompressed) + " bytes";
    }
    if (end.long_line != 0) {
        return at_line(name, end.long_line) + "a line longer than " + std::to_string(options.max_line) +
               " bytes (--max-line sets the limit)";
    }
    return std::nullopt;
}

std::string os_error_text(int error) { return std::generic_category().message(error); }

}  // namespace tarnek
