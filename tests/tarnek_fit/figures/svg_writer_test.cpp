/*
 * Compares the SVG helpers' output with exact strings: escaping, number format, text runs, and
 * fitting or wrapping text to a width. The tests share no state. Widths are given in points, and
 * the expected cuts follow from an estimated width for each character, not from a real font.
 */
#include "tarnek_fit/figures/svg_writer.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

TEST(EscapeXml, EveryMarkupCharacter) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"plain 12C", "plain 12C"}, {"a&b", "a&amp;b"},
        {"<tag>", "&lt;tag&gt;"},   {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
        {"&amp;", "&amp;amp;"},     {"\u00b5mol \u2212", "\u00b5mol \u2212"},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_xml(c.text), c.escaped);
}

TEST(SvgNumber, TwoDecimalsAndNoNegativeZero) {
    EXPECT_EQ(svg_number(12.345), "12.35");
    // Rounding alone would leave "-0.00"; the sign has to go with the digits.
    EXPECT_EQ(svg_number(-0.001), "0.00");
    EXPECT_EQ(svg_number(-3.0), "-3.00");
    EXPECT_EQ(svg_number(1e300), "1000000.00");
}

TEST(SvgWriter, SuperscriptRunsComeBackToTheBaseline) {
    SvgWriter svg(10.0, 10.0, "t");
    svg.text({1.0, 2.0}, {{"10", false}, {"\u22123", true}, {")", false}}, {});
    const std::string out = std::move(svg).finish();
    // In SVG a dy shifts all the text after it, so the run after the superscript needs +2.80 to
    // undo the -2.80. At size 7 the rise is 0.4 of the size and the small font 0.7 of it.
    EXPECT_NE(out.find("<text x=\"1.00\" y=\"2.00\" font-size=\"7.00\"><tspan>10</tspan>"
                       "<tspan dy=\"-2.80\" font-size=\"4.90\">\u22123</tspan><tspan dy=\"2.80\">)</tspan></text>"),
              std::string::npos)
        << out;
}

// At 10 points a character counts 6.6 points wide.
TEST(SvgText, CutInTheMiddleToAWidthAtACharacter) {
    // A width of 40 holds 6 characters (40 / 6.6 = 6.06): two, the ellipsis, and three. The
    // ellipsis remains even where no character fits.
    const struct {
        std::string text;
        double width;
        std::string fitted;
    } cases[] = {
        {"short", 40.0, "short"},
        {"abcdefghij", 40.0, "ab\u2026hij"},
        {"data.csv:site 12", 60.0, "data\u2026e 12"},
        // Never inside a character of more than one byte.
        {"\u00e9\u00e0\u00e9\u00e9\u00e9\u00e9\u00e9\u00fc", 34.0, "\u00e9\u00e0\u2026\u00e9\u00fc"},
        {"abc", 3.0, "\u2026"},
        {"", 0.0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fitted_text(c.text, c.width, 10.0), c.fitted) << c.text;
}

TEST(SvgText, WrappedAtSpaces) {
    // A width of 50 holds 7 characters, just "one two". A longer word keeps a line to itself,
    // uncut.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", {"one two", "three"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"unbreakablewordhere ok", {"unbreakablewordhere", "ok"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapped_lines(c.text, 50.0, 10.0), c.lines) << c.text;
}

}  // namespace
}  // namespace tarnek
