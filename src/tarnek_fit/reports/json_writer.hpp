#pragma once
// JSON written as it goes, into a string, with no document tree: objects and
// arrays opened and closed, keys and values in order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/reports/json_number.hpp"

namespace tarnek {

enum class JsonLayout {
    indented,  // two spaces a level, a key's value after ": ", empty containers as [] and {}
    one_line,  // no blanks at all: one line for JSON Lines
};

class JsonWriter {
public:
    // Appends to `out`. `depth` is the level the first value stands at, for
    // a piece that goes inside a document written elsewhere.
    explicit JsonWriter(std::string& out, JsonLayout layout = JsonLayout::indented, int depth = 0);
    // `out` holds what was written once the writer is gone, and not before:
    // it is written past its end and cut to length at the end.
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The key of the next value, in an object.
    JsonWriter& key(std::string_view name);

    void null();
    void boolean(bool value);
    void integer(std::int64_t value);
    void unsigned_integer(std::uint64_t value);
    // The shortest text that reads back to `value`, as json_number_text
    // writes it; null for a not-a-number or an infinity, which JSON lacks.
    void number(double value);
    void number(const std::optional<double>& value);
    // Quoted and escaped; bytes that are not UTF-8 become U+FFFD.
    void string(std::string_view value);
    void string_or_null(const std::optional<std::string_view>& value);

private:
    void before_value();
    void close(char bracket);
    void line_break(bool comma, int depth);
    void append_quoted(std::string_view value);
    void append_escaped(std::string_view value);
    // Where `bytes` more may be written; used_ moves on only as they are.
    char* room(std::size_t bytes) {
        if (out_.size() - used_ < bytes) grow(bytes);
        return out_.data() + used_;
    }
    void grow(std::size_t bytes);
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(std::string_view text) {
        text.copy(room(text.size()), text.size());
        used_ += text.size();
    }
    void put_spaces(std::size_t count);
    void put_hex_escape(unsigned char byte);

    std::string& out_;
    std::size_t used_;  // of out_: the bytes written so far
    JsonLayout layout_;
    int base_depth_;
    std::vector<char> has_members_;  // of each open container: whether it has one yet
    bool after_key_ = false;
};

}  // namespace tarnek
