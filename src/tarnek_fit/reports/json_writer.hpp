#pragma once
// JSON written as it goes, into a string, with no document tree: objects and
// arrays opened and closed, keys and values in order.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The shortest text that reads back to `value`, with a point or an
    // exponent so that it reads as a real ("1.0", "8.850208348217693e-05",
    // "0.0001"); null for a not-a-number or an infinity, which JSON lacks.
    void number(double value);
    void number(const std::optional<double>& value);
    // Quoted and escaped; bytes that are not UTF-8 become U+FFFD.
    void string(std::string_view value);
    void string_or_null(const std::optional<std::string_view>& value);

private:
    void before_value();
    void new_line(int depth);
    void append_quoted(std::string_view value);
    void make_room(std::size_t bytes);
    void put(char c) {
        make_room(1);
        out_[used_++] = c;
    }
    void put(std::string_view text) {
        make_room(text.size());
        text.copy(out_.data() + used_, text.size());
        used_ += text.size();
    }
    void put_spaces(std::size_t count) {
        make_room(count);
        std::fill_n(out_.data() + used_, count, ' ');
        used_ += count;
    }
    void put_number(double value);
    void put_hex_escape(unsigned char byte);

    std::string& out_;
    std::size_t used_;  // of out_: the bytes written so far
    JsonLayout layout_;
    int base_depth_;
    std::vector<char> has_members_;  // of each open container: whether it has one yet
    bool after_key_ = false;
};

// The text JsonWriter::number writes for a finite double.
std::string json_number_text(double value);

}  // namespace tarnek
