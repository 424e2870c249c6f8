// How messages point at a field and show it.

#include "tarnek_fit/input/input_messages.hpp"

#include <string>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

struct ColumnCase {
    std::string line;
    std::size_t offset;
    std::size_t column;
};

TEST(InputMessages, ColumnsCountCharacters) {
    const ColumnCase cases[] = {
        {"abc", 0, 1},
        {"abc", 2, 3},
        {"\xC2\xB5g x", 4, 4},        // a two-byte character is one column
        {"\xF0\x9F\x98\x80x", 4, 2},  // so is a four-byte one
        {"\xFF\xFEx", 2, 3},          // each stray byte is one
        {"\xE2\x82", 2, 3},           // a sequence cut short is its bytes
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(character_column(c.line, c.offset), c.column);
    }
}

struct ShownCase {
    std::string field;
    std::string shown;
};

TEST(InputMessages, FieldsAreShownShortAndPrintable) {
    const ShownCase cases[] = {
        {"abc", "'abc'"},
        {"", "''"},
        {std::string(20, 'x'), "'" + std::string(20, 'x') + "'"},
        {std::string(21, 'x'), "'" + std::string(20, 'x') + "...'"},
        {std::string("a\0b\tc\x7f", 6), "'a\\x00b\\x09c\\x7F'"},
        {"\xC3\xA9t\xC3\xA9", "'\xC3\xA9t\xC3\xA9'"},
        {"\xC0\xAF\xED\xA0\x80", "'\\xC0\\xAF\\xED\\xA0\\x80'"},  // overlong form and surrogate
        {std::string(19, 'x') + "\xC3\xA9" + "y", "'" + std::string(19, 'x') + "\xC3\xA9...'"},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shown_field(c.field), c.shown);
    }
}

}  // namespace
}  // namespace tarnek
