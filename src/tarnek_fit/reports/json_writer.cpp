#include "tarnek_fit/reports/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text_io/utf8_text.hpp"

namespace tarnek {

namespace {

// Appends the text of a finite double: its shortest digits, from to_chars,
// placed as a reader of tables expects: plain decimals while the point is
// near the digits (0.0001, 1000.0), an exponent beyond. Written into a
// buffer of its own, as a batch writes hundreds of numbers a data set.
// Writes into `text` (48 bytes); returns the length.
std::size_t number_text(std::array<char, 48>& text, double value) {
    if (value == 0.0) {
        const std::string_view zero = std::signbit(value) ? "-0.0" : "0.0";
        std::copy(zero.begin(), zero.end(), text.begin());
        return zero.size();
    }
    std::array<char, 40> scientific{};
    const char* end = std::to_chars(scientific.data(), scientific.data() + scientific.size(), std::abs(value),
                                    std::chars_format::scientific)
                          .ptr;
    // d.ddde[+-]xx: the digits without their point, and where the point goes
    // (value = 0.DIGITS x 10^point).
    std::array<char, 24> digits{};
    int length = 0;
    const char* at = scientific.data();
    for (; *at != 'e'; ++at)
        if (*at != '.') digits[static_cast<std::size_t>(length++)] = *at;
    int exponent = 0;
    std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1;

    char* o = text.data();
    if (value < 0) *o++ = '-';
    const auto put = [&o](const char* from, int count) {
        for (int i = 0; i < count; ++i) *o++ = from[i];
    };
    const auto zeros = [&o](int count) {
        for (int i = 0; i < count; ++i) *o++ = '0';
    };
    constexpr int least_point = -3, most_point = 15;
    if (point >= length && point <= most_point) {
        put(digits.data(), length);
        zeros(point - length);
        put(".0", 2);
    } else if (point > 0 && point <= most_point) {
        put(digits.data(), point);
        *o++ = '.';
        put(digits.data() + point, length - point);
    } else if (point >= least_point && point <= 0) {
        put("0.", 2);
        zeros(-point);
        put(digits.data(), length);
    } else {
        *o++ = digits[0];
        if (length > 1) {
            *o++ = '.';
            put(digits.data() + 1, length - 1);
        }
        const int shown = point - 1;
        put(shown < 0 ? "e-" : "e+", 2);
        const int magnitude = std::abs(shown);
        if (magnitude < 10) *o++ = '0';
        o = std::to_chars(o, text.data() + text.size(), magnitude).ptr;
    }
    return static_cast<std::size_t>(o - text.data());
}

// Whether a string needs no escape and no check of its UTF-8: plain ASCII.
bool plain_ascii(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

std::string json_number_text(double value) {
    std::array<char, 48> text{};
    return std::string(text.data(), number_text(text, value));
}

JsonWriter::JsonWriter(std::string& out, JsonLayout layout, int depth)
    : out_(out), used_(out.size()), layout_(layout), base_depth_(depth) {
    has_members_.reserve(8);
}

JsonWriter::~JsonWriter() { out_.resize(used_); }

void JsonWriter::put_number(double value) {
    make_room(48);
    std::array<char, 48> text{};
    const std::size_t length = number_text(text, value);
    std::memcpy(out_.data() + used_, text.data(), length);
    used_ += length;
}

void JsonWriter::put_hex_escape(unsigned char byte) {
    constexpr char hex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
    put(std::string_view(escape, sizeof escape));
}

void JsonWriter::make_room(std::size_t bytes) {
    // Grown in large steps; what lies past used_ is not yet written.
    if (used_ + bytes > out_.size()) out_.resize(std::max(2 * out_.size(), used_ + bytes + 4096));
}

void JsonWriter::new_line(int depth) {
    if (layout_ == JsonLayout::one_line) return;
    put('\n');
    put_spaces(static_cast<std::size_t>(2 * depth));
}

void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_members_.empty()) return;
    if (has_members_.back()) put(',');
    has_members_.back() = 1;
    new_line(base_depth_ + static_cast<int>(has_members_.size()));
}

JsonWriter& JsonWriter::key(std::string_view name) {
    before_value();
    append_quoted(name);
    put(layout_ == JsonLayout::indented ? ": " : ":");
    after_key_ = true;
    return *this;
}

void JsonWriter::begin_object() {
    before_value();
    put('{');
    has_members_.push_back(0);
}

void JsonWriter::end_object() {
    if (has_members_.back()) new_line(base_depth_ + static_cast<int>(has_members_.size()) - 1);
    has_members_.pop_back();
    put('}');
}

void JsonWriter::begin_array() {
    before_value();
    put('[');
    has_members_.push_back(0);
}

void JsonWriter::end_array() {
    if (has_members_.back()) new_line(base_depth_ + static_cast<int>(has_members_.size()) - 1);
    has_members_.pop_back();
    put(']');
}

void JsonWriter::null() {
    before_value();
    put("null");
}

void JsonWriter::boolean(bool value) {
    before_value();
    put(value ? "true" : "false");
}

void JsonWriter::integer(std::int64_t value) {
    before_value();
    put(std::string_view(std::to_string(value)));
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    put(std::string_view(std::to_string(value)));
}

void JsonWriter::number(double value) {
    if (!std::isfinite(value)) return null();
    before_value();
    put_number(value);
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
    put('"');
    if (plain_ascii(value)) {
        put(value);
        put('"');
        return;
    }
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = utf8_sequence_length(value, at);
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
    put('"');
}

void JsonWriter::string_or_null(const std::optional<std::string_view>& value) {
    if (!value) return null();
    string(*value);
}

}  // namespace tarnek
