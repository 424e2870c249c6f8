/*
 * Passes byte strings to cell_text and compares the result with what a worksheet cell should hold.
 * The first test covers the content: malformed UTF-8 is replaced, and text that looks like an
 * escape is itself escaped. The second covers the length limit, which counts UTF-16 code units and
 * not bytes.
 */
#include "tarnek_fit/workbook/cell_text.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// U+FFFD, the replacement character, in UTF-8.
const std::string fffd = "\xEF\xBF\xBD";

struct TextCase {
    const char* what;
    std::string text;
    std::string cell;
};

TEST(CellText, KeepsWhatACellCanShowAndReplacesTheRest) {
    // Malformed input yields one replacement per byte, so the three bytes of a surrogate give
    // three, while U+FFFE is well formed and gives one. The NUL case passes its length because a
    // plain literal would end at the NUL.
    const TextCase cases[] = {
        {"plain", "alpha 1", "alpha 1"},
        {"two, three and four bytes", "L\xC3\xA4gern \xE2\x82\xAC \xF0\x9F\x98\x80",
         "L\xC3\xA4gern \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"line ends, tab and a control character (the library escapes it)", "a\tb\nc\r\x01", "a\tb\nc\r\x01"},
        {"a byte that starts nothing",
         "a\xFF"
         "b",
         "a" + fffd + "b"},
        {"NUL", std::string("a\0b", 3), "a" + fffd + "b"},
        {"cut short", "a\xE2\x82", "a" + fffd + fffd},
        {"overlong", "\xC0\xAF", fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"U+FFFE", "\xEF\xBF\xBE", fffd},
        {"a literal escape", "a_x0041_b", "a_x005F_x0041_b"},
        {"lower-case hex digits too", "_x00ff_", "_x005F_x00ff_"},
        {"not an escape", "_x00G1_ _x004 _X0041_", "_x00G1_ _x004 _X0041_"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell, cell_text(c.text));
    }
}

TEST(CellText, CutsWhatDoesNotFitAtACharacter) {
    // An 'a' is one code unit, so this fills the limit exactly and one_short leaves room for one
    // unit. The emoji needs two and is dropped whole; the euro sign needs one and fits.
    const std::string full(cell_text_limit, 'a');
    const std::string one_short(cell_text_limit - 1, 'a');
    const TextCase cases[] = {
        {"one too many", full + "b", full},
        {"a pair of code units where one is left", one_short + "\xF0\x9F\x98\x80", one_short},
        {"an escape that would not fit whole", one_short + "_x0041_", one_short},
        {"three bytes are one unit", one_short + "\xE2\x82\xAC", one_short + "\xE2\x82\xAC"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell, cell_text(c.text));
    }
}

}  // namespace
}  // namespace tarnek
