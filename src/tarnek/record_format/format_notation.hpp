#pragma once
// The format notation: a format text parsed into a flat list of checked items.
//
//   "(1x,2f20.6,i4)"  ->  skip 1, field F20.6 x2, field I4
//
// The outer parentheses are not items; a group is a group_open ... group_close
// pair that know each other's index.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnek {

enum class FormatItemKind : std::uint8_t {
    literal,      // text[text_begin, text_begin + text_size)
    skip,         // nX: `count` places
    field,        // Iw, Fw.d or Gw.d repeated `count` times
    record_end,   // "/"
    group_open,   // "r(": `count` repetitions; `partner` is the index of its ")"
    group_close,  // ")" of a group; `partner` is the index of its "("
};

enum class FieldKind : std::uint8_t { integer, fixed, general };

struct FormatItem {
    FormatItemKind kind = FormatItemKind::literal;
    FieldKind field = FieldKind::integer;
    int width = 0;
    int decimals = 0;
    std::int32_t count = 1;
    std::uint32_t text_begin = 0;
    std::uint32_t text_size = 0;
    std::uint32_t partner = 0;
};

// Deepest nesting of groups inside the outer parentheses.
inline constexpr int max_group_depth = 7;

struct FormatProgram {
    bool valid = false;
    std::vector<FormatItem> items;
    std::string text;  // the characters of all literals, apostrophes undoubled
    // Where the walk continues when the items are exhausted while values
    // remain: the "(" of the last group at the first level, or the start.
    std::size_t restart = 0;
    // Whether the items from `restart` on hold a field; without one, values
    // left over at the end can never be written.
    bool restart_has_field = false;
};

// Parses `format`; `valid` is false for any text that breaks the notation.
// Blanks outside literals are ignored, letters may be of either case, and
// anything after the closing ")" is ignored.
FormatProgram parse_format(std::string_view format);

}  // namespace tarnek
