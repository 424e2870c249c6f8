#pragma once
// JSON written as it goes, into a string, with no document tree: objects and
// arrays opened and closed, keys and values in order.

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

    std::string& out_;
    JsonLayout layout_;
    int base_depth_;
    std::vector<bool> has_members_;  // of each open container
    bool after_key_ = false;
};

// The text JsonWriter::number writes for a finite double.
std::string json_number_text(double value);

}  // namespace tarnek
