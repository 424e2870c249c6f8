/*
 * Writes JSON straight into a caller's string through a raw cursor: bytes go where room() says,
 * grow() makes more space when too little is left, and the string's size runs ahead of the text
 * until the destructor cuts it back. A value or key first passes before_value(), which writes the
 * separator its container needs, or nothing right after a key. The caller pairs each begin with
 * its end and leaves the string alone while the writer lives, because next_ and end_ point into
 * it.
 */
#include "tarnek_fit/reports/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/text_io/utf8_text.hpp"

namespace tarnek {

namespace {

// Whether a string needs no escape and no check of its UTF-8: plain ASCII.
bool plain_ascii(std::string_view value) {
    for (const char c : value) {
        // Plain char may be signed, and a byte from 0x80 up would then compare as negative.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

// The most characters of a 64-bit integer, its sign among them.
constexpr std::size_t integer_room = 20;

}  // namespace

// With end_ equal to next_ there is no room yet, so the first write calls grow(). The start is
// kept as an offset because growing may move the string's buffer.
JsonWriter::JsonWriter(std::string& out, JsonLayout layout, int depth)
    : out_(out), start_(out.size()), next_(out.data() + out.size()), end_(next_), layout_(layout), base_depth_(depth) {
    has_members_.reserve(8);
}

JsonWriter::~JsonWriter() { out_.resize(static_cast<std::size_t>(next_ - out_.data())); }

void JsonWriter::grow(std::size_t bytes) {
    // Grown in large steps, first into what the string already holds.
    const auto used = static_cast<std::size_t>(next_ - out_.data());
    // The last term guarantees the request: an empty string of small capacity asked for 1 byte
    // becomes 1025 long. The resize may move the buffer, so both pointers are rebuilt from the
    // count taken before it.
    out_.resize(std::max({out_.capacity(), 2 * out_.size(), used + bytes + 1024}));
    next_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

void JsonWriter::put_spaces(std::size_t count) {
    std::memset(room(count), ' ', count);
    next_ += count;
}

void JsonWriter::put_hex_escape(unsigned char byte) {
    constexpr char hex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
    put(std::string_view(escape, sizeof escape));
}

// Reached from depth 16 on, where 1 + 2 * 16 = 33 bytes no longer fit the 32-byte piece that
// line_break() copies.
void JsonWriter::long_line_break(bool comma, int depth) {
    put(comma ? std::string_view(",\n") : std::string_view("\n"));
    put_spaces(static_cast<std::size_t>(2 * depth));
}

void JsonWriter::long_key(std::string_view name) {
    // Two quotes and a colon make 3, and the blank of the indented layout 4. The memcpy below
    // takes 3 or 2 bytes of its literal accordingly, so one_line leaves the blank out.
    const std::size_t length = name.size() + (layout_ == JsonLayout::indented ? 4 : 3);
    char* at = room(length);
    *at = '"';
    name.copy(at + 1, name.size());
    std::memcpy(at + 1 + name.size(), "\": ", length - 1 - name.size());
    next_ += length;
}

JsonWriter& JsonWriter::key_escaped(std::string_view name) {
    before_value();
    append_quoted(name);
    put(layout_ == JsonLayout::indented ? std::string_view(": ") : std::string_view(":"));
    // Makes the value's own before_value() write nothing, so that it follows the colon directly.
    after_key_ = true;
    return *this;
}

void JsonWriter::begin_object() {
    before_value();
    put('{');
    // Pushed after before_value(), which has to mark the member in the parent's entry and not in
    // this new one.
    has_members_.push_back(0);
}

void JsonWriter::begin_array() {
    before_value();
    put('[');
    has_members_.push_back(0);
}

void JsonWriter::close(char bracket) {
    // Taken before the pop, so the bracket lines up with the line that opened the container: with
    // base 0 and one open level it is 0. At least one container must be open here.
    const int depth = base_depth_ + static_cast<int>(has_members_.size()) - 1;
    const bool any = has_members_.back() != 0;
    has_members_.pop_back();
    if (any && layout_ == JsonLayout::indented) line_break(false, depth);
    put(bracket);
}

void JsonWriter::end_object() { close('}'); }

void JsonWriter::end_array() { close(']'); }

void JsonWriter::null() {
    before_value();
    put("null");
}

void JsonWriter::boolean(bool value) {
    before_value();
    put(value ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::integer(std::int64_t value) {
    before_value();
    char* at = room(integer_room);
    // The result needs no error check: the longest values, -9223372036854775808 and
    // 18446744073709551615, both have exactly 20 characters.
    next_ = std::to_chars(at, at + integer_room, value).ptr;
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    char* at = room(integer_room);
    next_ = std::to_chars(at, at + integer_room, value).ptr;
}

void JsonWriter::number(double value) {
    if (!std::isfinite(value)) return null();
    before_value();
    // Asked for before out_.data() is read, since room() may move the buffer; the start passed on
    // has to belong to the same buffer as `at`.
    char* const at = room(json_number_room);
    next_ = recent_numbers_.write(out_.data() + start_, at, value);
}

void JsonWriter::number(const std::optional<double>& value) {
    if (!value) return null();
    number(*value);
}

void JsonWriter::string(std::string_view value) {
    before_value();
    append_quoted(value);
}

void JsonWriter::append_quoted(std::string_view value) {
    if (!plain_ascii(value)) {
        put('"');
        append_escaped(value);
        return put('"');
    }
    char* at = room(value.size() + 2);
    *at = '"';
    value.copy(at + 1, value.size());
    at[value.size() + 1] = '"';
    next_ += value.size() + 2;
}

void JsonWriter::append_escaped(std::string_view value) {
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = utf8_sequence_length(value, at);
        // Only one byte is skipped, so reading resumes at the very next one and a valid character
        // after a bad byte is kept.
        if (length == 0) {
            put("\xEF\xBF\xBD");
            ++at;
            continue;
        }
        const auto byte = static_cast<unsigned char>(value[at]);
        if (length > 1) {
            put(value.substr(at, length));
        } else if (byte == '"') {
            put("\\\"");
        } else if (byte == '\\') {
            put("\\\\");
        } else if (byte == '\b') {
            put("\\b");
        } else if (byte == '\f') {
            put("\\f");
        } else if (byte == '\n') {
            put("\\n");
        } else if (byte == '\r') {
            put("\\r");
        } else if (byte == '\t') {
            put("\\t");
        } else if (byte < 0x20) {
            put_hex_escape(byte);
        } else {
            put(static_cast<char>(byte));
        }
        at += length;
    }
}

void JsonWriter::string_or_null(const std::optional<std::string_view>& value) {
    if (!value) return null();
    string(*value);
}

}  // namespace tarnek
