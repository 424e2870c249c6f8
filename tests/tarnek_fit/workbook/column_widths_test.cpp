/*
 * Checks the arithmetic of column widths and of wrapped headings. A SheetTable and one notation
 * per column go into column_widths, which gives the widest shown text in characters plus
 * column_padding, held between a narrowest and a widest value. heading_lines takes such a padded
 * width and counts the lines a heading needs in it.
 */
#include "tarnek_fit/workbook/column_widths.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

struct WidthCase {
    const char* what;
    SheetTable table;
    std::vector<Notation> notations;
    std::vector<double> widths;
};

// Without explicit digits a number is shown as Significant{} formats it, so 1/3 becomes
// "0.333333", eight characters.
SheetNumber number(double value, Digits digits = Significant{}) { return {value, digits}; }

TEST(ColumnWidths, FitTheWidestTextWithinLimits) {
    const double pad = column_padding;
    const auto fixed = Notation::fixed;
    // The expected widths are character counts of the text as shown. "Lägern, plot 1" is 14
    // characters though it has 15 bytes, and 1.00219 with a standard error of 0.0033838 shows as
    // "1.0022", which is 6. A long heading gives way to wrapping but not below its longest
    // unbroken word, here 34 characters.
    const WidthCase cases[] = {
        {"a short heading gets the narrowest", {"s", {"A"}, {}, 0}, {fixed}, {narrowest_column + pad}},
        {"a heading wider than its cells", {"s", {"std_error_observed"}, {{number(0.5)}}, 0}, {fixed}, {18 + pad}},
        {"characters, not bytes", {"s", {"name"}, {{"L\xC3\xA4gern, plot 1"}}, 0}, {fixed}, {14 + pad}},
        {"a number as its format shows it",
         {"s", {"x"}, {{number(1.0 / 3.0)}, {number(-2.5)}}, 0},
         {fixed},
         {8 + pad}},  // "0.333333"
        {"to its standard error", {"s", {"x"}, {{number(1.00219, ToStandardError{0.0033838})}}, 0}, {fixed}, {6 + pad}},
        {"in scientific notation",
         {"s", {"x"}, {{number(1e-300)}, {number(0.125)}}, 0},
         {Notation::scientific},
         {8 + pad}},  // "1.25E-01"
        {"long text stops at the widest", {"s", {"w"}, {{std::string(100, 'w')}}, 0}, {fixed}, {widest_column + pad}},
        {"a long heading wraps at a line's worth",
         {"s", {"Test for equal residual variances: bootstrap P-value"}, {{number(0.5)}}, 0},
         {fixed},
         {static_cast<double>(heading_line) + pad}},
        {"but never below its longest word",
         {"s", {"Observations_of_other_carbon_types left out"}, {}, 0},
         {fixed},
         {34 + pad}},
        {"blanks and short rows count for nothing",
         {"s", {"name", "value"}, {{std::monostate{}}}, 0},
         {fixed, fixed},
         {narrowest_column + pad, 5 + pad}},
        {"each column its own",
         {"s", {"a", "b"}, {{"twelve chars", number(1e-300)}}, 0},
         {fixed, Notation::scientific},
         {12 + pad, 6 + pad}},  // "1E-300"
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.widths, column_widths(c.table, c.notations));
    }
}

TEST(ColumnWidths, HeadingLinesWrapAtSpaces) {
    struct LinesCase {
        const char* heading;
        double width;
        int lines;
    };
    // "Standard error of A" has 19 characters, so it fits in 19 and wraps in 18. At 24 the long
    // heading breaks into "Test for equal residual", "variances: bootstrap" and "P-value". A
    // heading without spaces has nowhere to break and counts as one line.
    const LinesCase cases[] = {
        {"Estimate", 9 + column_padding, 1},
        {"Standard error of A", 19 + column_padding, 1},
        {"Standard error of A", 18 + column_padding, 2},
        {"Test for equal residual variances: bootstrap P-value", 24 + column_padding, 3},
        {"Unbreakable_heading_longer_than_its_column", 10 + column_padding, 1},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(c.lines, heading_lines(c.heading, c.width));
    }
}

}  // namespace
}  // namespace tarnek
