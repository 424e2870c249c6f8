/*
 * Cuts a byte stream into lines, copying only when a line is spread over several reads.
 * `next_line` gives out a view into the buffer when it can, and otherwise gathers the pieces in
 * `partial_`. A pending LF, an unfinished skip and the end of input are remembered in flags
 * between calls, which lets a call after a read error resume where the last one stopped. Buffered
 * bytes also carry over, so one reader must be given the same stream throughout.
 */
#include "tarnek/channels/line_reader.hpp"

#include <algorithm>
#include <cerrno>

namespace tarnek {

namespace {

constexpr char ctrl_z = '\x1a';

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Position of the first CR or LF among the first `count` bytes, or `count`.
std::size_t find_line_end(const char* bytes, std::size_t count) {
    std::size_t i = 0;
    while (i < count && !is_line_end(bytes[i])) ++i;
    return i;
}

}  // namespace

// At least one byte, because a read into an empty buffer returns 0, which would pass for the end
// of the input.
LineReader::LineReader(std::size_t buffer_size)
    : buffer_(new char[std::max<std::size_t>(buffer_size, 1)]), capacity_(std::max<std::size_t>(buffer_size, 1)) {
    partial_.reserve(longest_input_line + 1);
}

std::ptrdiff_t LineReader::fill(ByteInput& input) {
    if (begin_ < end_) return static_cast<std::ptrdiff_t>(end_ - begin_);
    // Reached only when all bytes are used up; the read overwrites the buffer and with it any view
    // given out before.
    begin_ = end_ = 0;
    // Keeps an older error from being recorded if the input fails without setting `errno`.
    errno = 0;
    const std::ptrdiff_t n = input.read_bytes(buffer_.get(), capacity_);
    if (n < 0) {
        last_error_ = errno;
        return -1;
    }
    end_ = std::min(static_cast<std::size_t>(n), capacity_);
    return static_cast<std::ptrdiff_t>(end_);
}

bool LineReader::skip_rest_of_line(ByteInput& input, LineStatus& status) {
    for (;;) {
        const std::ptrdiff_t n = fill(input);
        if (n < 0) {
            // `skipping_` stays set, so the next call goes on skipping.
            status = LineStatus::read_error;
            return false;
        }
        if (n == 0) {
            skipping_ = false;
            ended_ = true;
            status = LineStatus::end_of_file;
            return false;
        }
        const char* start = buffer_.get() + begin_;
        const std::size_t count = static_cast<std::size_t>(n);
        const std::size_t i = find_line_end(start, count);
        if (i < count) {
            drop_line_feed_ = start[i] == '\r';
            begin_ += i + 1;
            skipping_ = false;
            return true;
        }
        begin_ = end_;
    }
}

LineStatus LineReader::next_line(ByteInput& input, std::string_view& line) {
    // Cleared only now, because the view from the previous call pointed into it.
    if (partial_delivered_) {
        partial_.clear();
        partial_delivered_ = false;
    }
    if (ended_) return LineStatus::end_of_file;

    LineStatus status = LineStatus::line;
    if (skipping_ && !skip_rest_of_line(input, status)) return status;

    // Looked at only now, not when the CR arrived: on a keyboard, waiting for
    // the byte after a CR would wait for the next line.
    if (drop_line_feed_) {
        const std::ptrdiff_t n = fill(input);
        // `drop_line_feed_` stays set, so a retry still looks for the LF.
        if (n < 0) return LineStatus::read_error;
        if (n > 0 && buffer_[begin_] == '\n') ++begin_;
        drop_line_feed_ = false;
    }

    for (;;) {
        const std::ptrdiff_t n = fill(input);
        if (n < 0) return LineStatus::read_error;  // what was gathered is kept for the retry
        if (n == 0) {
            ended_ = true;
            if (partial_.empty()) return LineStatus::end_of_file;
            while (!partial_.empty() && partial_.back() == ctrl_z) partial_.pop_back();
            // Cannot be empty here: a line beginning with Ctrl-Z has already ended the input at
            // its first byte.
            line = partial_;
            partial_delivered_ = true;
            return LineStatus::line;
        }

        const char* start = buffer_.get() + begin_;
        const bool at_line_start = partial_.empty();
        if (at_line_start && start[0] == ctrl_z) {
            ended_ = true;
            return LineStatus::end_of_file;
        }

        // Only one character past the longest line needs to be seen to know
        // that a line is too long.
        const std::size_t room = longest_input_line + 1 - partial_.size();
        // With 250 characters gathered, `room` is 4: three more and a line end still fit, while a
        // fourth character proves the line too long.
        const std::size_t limit = std::min(static_cast<std::size_t>(n), room);
        const std::size_t i = find_line_end(start, limit);

        std::size_t taken = 0;
        if (i < limit) {
            drop_line_feed_ = start[i] == '\r';
            begin_ += i + 1;
            taken = i;
            status = LineStatus::line;
        } else if (i == room) {
            // Fills the line up to 253 characters and leaves the 254th in the buffer for the skip.
            taken = room - 1;
            begin_ += taken;
            skipping_ = true;
            status = LineStatus::too_long;
        } else {
            // The bytes ran out before a line end or the limit, so the piece is saved before the
            // next read overwrites it.
            partial_.append(start, i);
            begin_ = end_;
            continue;
        }

        if (at_line_start) {
            // Still valid although `begin_` has moved on, since the buffer is refilled at the next
            // call at the earliest.
            line = std::string_view(start, taken);
        } else {
            partial_.append(start, taken);
            line = partial_;
            partial_delivered_ = true;
        }
        return status;
    }
}

}  // namespace tarnek
