#pragma once
// Splits a stream of bytes into input lines, with a large buffer so that a file
// is read in few system calls.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tarnek {

// Where the bytes come from: a file descriptor or the console's standard input.
class ByteInput {
public:
    // Reads up to `capacity` bytes. Returns the count, 0 at the end of the
    // input, -1 on an error (errno tells which).
    virtual std::ptrdiff_t read_bytes(char* buffer, std::size_t capacity) = 0;

protected:
    ~ByteInput() = default;
};

inline constexpr std::size_t longest_input_line = 253;

enum class LineStatus {
    line,         // the next line, without its line end
    too_long,     // the first 253 characters of a longer line; the rest is skipped later
    end_of_file,  // no more lines, now and on every later call
    read_error,   // the input failed; `last_error()` holds errno; a later call retries
};

// A line ends at CR, CR LF or a lone LF; the last line needs no line end. A
// line beginning with Ctrl-Z ends the input, and Ctrl-Z characters at the very
// end of a last, unterminated line are dropped. A line longer than 253
// characters is delivered as its first 253 and the rest of it is skipped at
// the next call, so an endless line never has to be held in memory.
class LineReader {
public:
    explicit LineReader(std::size_t buffer_size = 64 * 1024);

    // The view points into the reader's own storage and stays valid until the
    // next call.
    LineStatus next_line(ByteInput& input, std::string_view& line);

    int last_error() const { return last_error_; }

private:
    // Makes bytes available in the buffer: their count, 0 at the end of the
    // input, -1 on an error.
    std::ptrdiff_t fill(ByteInput& input);
    LineStatus fail();
    // Discards the rest of an overlong line; false when the input ended or failed
    // first (`status` then says which).
    bool skip_rest_of_line(ByteInput& input, LineStatus& status);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t begin_ = 0;  // next unread byte
    std::size_t end_ = 0;    // one past the last byte read

    // A line that runs past the end of the buffer is gathered here (never more
    // than 253 characters).
    std::string partial_;
    bool partial_delivered_ = false;

    bool drop_line_feed_ = false;  // the last line ended at CR: a following LF belongs to it
    bool skipping_ = false;        // inside the unread rest of an overlong line
    bool ended_ = false;
    int last_error_ = 0;
};

}  // namespace tarnek
