#pragma once
// JSON written as it goes, into a string, with no document tree: objects and
// arrays opened and closed, keys and values in order.

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tarnek_fit/reports/json_number.hpp"
#include "tarnek_fit/reports/recent_json_numbers.hpp"

namespace tarnek {

enum class JsonLayout {
    indented,  // two spaces a level, a key's value after ": ", empty containers as [] and {}
    one_line,  // no blanks at all: one line for JSON Lines
};

// A key whose name is written in the program: checked when the program is
// compiled to need no escape, and held as it is written ("name": ), so that
// writing it is one copy of a fixed length. The piece is held in words,
// which the compiler writes as constants where the key is written.
class JsonKey {
public:
    static constexpr std::size_t piece = 32;

    template <std::size_t N>
    consteval JsonKey(const char (&name)[N]) : name_(name, N - 1) {
        for (const char c : name_) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\')
                throw "a key written in the program must need no escape";
        }
        if (name_.size() + 4 > piece) return;
        std::array<char, piece> text{};
        text[0] = '"';
        for (std::size_t i = 0; i < name_.size(); ++i) text[i + 1] = name_[i];
        text[name_.size() + 1] = '"';
        text[name_.size() + 2] = ':';
        text[name_.size() + 3] = ' ';
        for (std::size_t i = 0; i < piece; ++i) {
            const std::size_t place = std::endian::native == std::endian::little ? i % 8 : 7 - i % 8;
            words_[i / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * place);
        }
    }

    std::string_view name() const { return name_; }
    // Whether the name quoted, its colon and a blank fit in a piece of
    // `piece` bytes.
    bool fits_piece() const { return name_.size() + 4 <= piece; }
    // Writes that piece at `at`, which has room for it.
    void write_piece(char* at) const {
        for (std::size_t i = 0; i < words_.size(); ++i) std::memcpy(at + 8 * i, &words_[i], 8);
    }

private:
    std::string_view name_;
    std::array<std::uint64_t, piece / 8> words_{};
};

// The text between two members, the comma and in the indented layout the
// line break and the indent of the level, copied in one piece of a fixed
// length from one run of characters; what follows is written over the rest
// of the piece. Breaks longer than the piece are written in parts.
inline constexpr std::size_t json_break_piece = 32;
inline constexpr std::array<char, 1 + json_break_piece> json_comma_line_indent = [] {
    std::array<char, 1 + json_break_piece> text{};
    text.fill(' ');
    text[0] = ',';
    text[1] = '\n';
    return text;
}();

// A name made at run time, for a key that is escaped as it is written (a
// string literal is a JsonKey).
template <class Name>
concept RunTimeName = std::convertible_to<const Name&, std::string_view> && !std::is_array_v<Name>;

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
    // The key of the next value, in an object: a name written in the
    // program, or one made at run time, which is escaped.
    JsonWriter& key(const JsonKey& name) {
        before_value();
        after_key_ = true;
        // The name quoted and its colon, and a blank after them when indented.
        const std::size_t length = name.name().size() + (layout_ == JsonLayout::indented ? 4 : 3);
        if (!name.fits_piece()) {
            long_key(name.name());
            return *this;
        }
        name.write_piece(room(JsonKey::piece));
        next_ += length;
        return *this;
    }
    template <RunTimeName Name>
    JsonWriter& key(const Name& name) {
        return key_escaped(name);
    }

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
    JsonWriter& key_escaped(std::string_view name);
    void long_key(std::string_view name);
    void before_value();
    void close(char bracket);
    void line_break(bool comma, int depth);
    void long_line_break(bool comma, int depth);
    void append_quoted(std::string_view value);
    void append_escaped(std::string_view value);
    // Where `bytes` more may be written; next_ moves on only as they are.
    char* room(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - next_) < bytes) grow(bytes);
        return next_;
    }
    void grow(std::size_t bytes);
    void put(char c) {
        *room(1) = c;
        ++next_;
    }
    void put(std::string_view text) {
        text.copy(room(text.size()), text.size());
        next_ += text.size();
    }
    void put_spaces(std::size_t count);
    void put_hex_escape(unsigned char byte);

    std::string& out_;
    std::size_t start_;  // where the writer's text begins in out_
    // In out_, which is written past its size: where the next byte goes, and
    // the end of the room.
    char* next_;
    char* end_;
    JsonLayout layout_;
    int base_depth_;
    std::vector<char> has_members_;  // of each open container: whether it has one yet
    bool after_key_ = false;
    RecentJsonNumbers recent_numbers_;
};

// What comes before every value, and a key's line break, inline: a key
// written in the program is then copied from the program's constants, where
// a copy of it made on the stack before a call would be read back before it
// reached the cache.
inline void JsonWriter::line_break(bool comma, int depth) {
    if (layout_ == JsonLayout::one_line) {
        if (comma) put(',');
        return;
    }
    const std::size_t length = (comma ? 2 : 1) + static_cast<std::size_t>(2 * depth);
    if (length > json_break_piece) return long_line_break(comma, depth);
    std::memcpy(room(json_break_piece), json_comma_line_indent.data() + (comma ? 0 : 1), json_break_piece);
    next_ += length;
}

inline void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_members_.empty()) return;
    char& has_members = has_members_.back();
    line_break(has_members != 0, base_depth_ + static_cast<int>(has_members_.size()));
    has_members = 1;
}

}  // namespace tarnek
