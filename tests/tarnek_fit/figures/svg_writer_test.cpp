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
    EXPECT_EQ(svg_number(-0.001), "0.00");
    EXPECT_EQ(svg_number(-3.0), "-3.00");
    EXPECT_EQ(svg_number(1e300), "1000000.00");
}

TEST(SvgWriter, SuperscriptRunsComeBackToTheBaseline) {
    SvgWriter svg(10.0, 10.0, "t");
    svg.text({1.0, 2.0}, {{"10", false}, {"\u22123", true}, {")", false}}, {});
    const std::string out = std::move(svg).finish();
    EXPECT_NE(out.find("<text x=\"1.00\" y=\"2.00\" font-size=\"7.00\"><tspan>10</tspan>"
                       "<tspan dy=\"-2.80\" font-size=\"4.90\">\u22123</tspan><tspan dy=\"2.80\">)</tspan></text>"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace tarnek
