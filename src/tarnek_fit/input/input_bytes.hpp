#pragma once
// The bytes of an input file read a chunk at a time, within the limit on a
// line, so that a device of endless bytes stops; what is no longer needed
// of them can be let go, so that a large file is never held whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// How reading an input ended: the errno of a failed read, or the line that
// grew past the limit.
struct ReadEnd {
    int error = 0;
    int long_line = 0;                // 1-based; 0 when every line was within the limit
    bool too_large_workbook = false;  // a zip archive larger than its parts may be unpacked
};

class InputBytes {
public:
    // Reads `fd`, which stays the caller's to close.
    InputBytes(int fd, const InputOptions& options);

    // Reads once more onto the end of text(); false once the input has
    // ended: at its end, at a failed read, or at the first line longer than
    // `options.max_line` (whose bytes are then the last read). A workbook has no lines: it is bounded
    // by the size its parts may have unpacked, which its archive cannot exceed.
    bool read_more();
    void read_to_end() {
        while (read_more()) {
        }
    }
    bool ended() const { return ended_; }

    // The bytes read and not let go, from the first one not let go.
    std::string_view text() const { return std::string_view(buffer_).substr(begin_); }
    // The first `count` bytes of text() are no longer needed.
    void let_go(std::size_t count) { begin_ += count; }

    const ReadEnd& end() const { return end_; }

private:
    int fd_;
    std::size_t max_line_, max_decompressed_, chunk_;
    std::string buffer_;
    std::size_t begin_ = 0;  // of text() in buffer_
    std::string head_;       // the first bytes read, which tell a zip archive, never let go
    std::size_t read_ = 0;   // every byte read
    std::size_t line_length_ = 0;
    int line_ = 1;
    char last_ = '\0';  // the byte read last, whose CR may begin a CR LF
    ReadEnd end_;
    bool ended_ = false;
};

// Why an input that ended so cannot be read, as its data set's error says
// it; nothing when it was read to its end.
std::optional<std::string> read_failure(std::string_view name, const ReadEnd& end, const InputOptions& options);

// The errno's text: "No such file or directory".
std::string os_error_text(int error);

}  // namespace tarnek
