/*
 * Checks how number_format turns a number, the precision asked for and a column's notation into a
 * spreadsheet format code and the text it shows, and how column_notations picks that notation from
 * a column's values. The first test runs a table of cases and compares both strings exactly. The
 * second gives a table whose numbers lie on either side of the limits between the two notations.
 * The tests share no state.
 */
#include "tarnek_fit/workbook/number_format.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
    const char* what;
    SheetNumber number;
    Notation notation;
    NumberFormat format;
};

TEST(NumberFormat, ShowsTheDigitsAskedForInTheColumnsNotation) {
    const auto fixed = Notation::fixed;
    const auto scientific = Notation::scientific;
    // ToStandardError rounds the error to two digits before it takes the place of the second:
    // 0.0995 becomes 0.10, so 0.1477 is shown to hundredths as 0.15, not to thousandths as 0.148.
    // In scientific notation the decimals are counted from the estimate's own exponent: 2.3e-9
    // reaches to 1e-10, three places below 1.2345e-7.
    const FormatCase cases[] = {
        // An estimate to the place of its standard error's second digit.
        {"the example's A", {1.00219, ToStandardError{0.0033838}}, fixed, {"0.0000", "1.0022"}},
        {"its standard error", {0.0033838, ToStandardError{0.0033838}}, fixed, {"0.0000", "0.0034"}},
        {"an error that rounds up a place", {0.1477, ToStandardError{0.0995}}, fixed, {"0.00", "0.15"}},
        {"zeros kept", {14.7, ToStandardError{0.2}}, fixed, {"0.00", "14.70"}},
        {"an error of tens: no decimals", {1234.5678, ToStandardError{37}}, fixed, {"0", "1235"}},
        {"in scientific notation", {1.2345e-7, ToStandardError{2.3e-9}}, scientific, {"0.000E+00", "1.235E-07"}},
        {"an error larger than the estimate", {0.5, ToStandardError{3.0}}, scientific, {"0E+00", "5E-01"}},
        {"no error: six significant digits", {1.0 / 3.0, ToStandardError{nan}}, fixed, {"0.000000", "0.333333"}},
        {"a zero error too", {2.5, ToStandardError{0.0}}, fixed, {"0.0", "2.5"}},
        // Significant digits, trailing zeros dropped.
        {"six digits", {103.91357, Significant{6}}, fixed, {"0.000", "103.914"}},
        {"an input value", {0.05, Significant{6}}, fixed, {"0.00", "0.05"}},
        {"a whole number", {12.0, Significant{6}}, fixed, {"0", "12"}},
        {"a P-value", {4.62094e-5, Significant{3}}, fixed, {"0.0000000", "0.0000462"}},
        {"a P-value in scientific notation", {0.185676, Significant{3}}, scientific, {"0.00E+00", "1.86E-01"}},
        {"zero", {0.0, Significant{6}}, fixed, {"0", "0"}},
        {"negative", {-198.34567, Significant{6}}, fixed, {"0.000", "-198.346"}},
        {"no more digits than a spreadsheet shows",
         {0.1, ToStandardError{1e-30}},
         fixed,
         {"0.000000000000000", "0.100000000000000"}},
        {"a count", {200.0, Whole{}}, fixed, {"0", "200"}},
        {"a count in scientific notation", {200.0, Whole{}}, scientific, {"0.00E+00", "2.00E+02"}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        const NumberFormat format = number_format(c.number, c.notation);
        EXPECT_EQ(c.format.code, format.code);
        EXPECT_EQ(c.format.shown, format.shown);
    }
}

// One number outside the fixed range puts its whole column in scientific
// notation; text, blanks and zeros decide nothing.
TEST(NumberFormat, AColumnIsScientificWhenAnyOfItsNumbersNeedsIt) {
    // The limits are tested on both sides: 1e-4 and 999999 stay in fixed notation, -9.99e-5 and
    // -1e6 do not, so it is the magnitude that counts, not the sign. The last row has one cell for
    // five columns, so a short row must be read as ending early.
    const SheetTable table{"s",
                           {"plain", "tiny", "huge", "text", "zero"},
                           {{SheetNumber{0.5}, SheetNumber{0.5}, SheetNumber{2.0}, "x", SheetNumber{0.0}},
                            {SheetNumber{1e-4}, SheetNumber{-9.99e-5}, SheetNumber{-1e6}, std::monostate{}, {}},
                            {SheetNumber{999999.0}}},
                           0};
    const auto fixed = Notation::fixed;
    const auto scientific = Notation::scientific;
    EXPECT_EQ((std::vector<Notation>{fixed, scientific, scientific, fixed, fixed}), column_notations(table));
}

}  // namespace
}  // namespace tarnek
