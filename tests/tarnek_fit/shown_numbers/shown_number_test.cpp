// Numbers for people: an estimate to the precision of its standard error,
// general numbers to six digits, and one notation for a column.

#include "tarnek_fit/shown_numbers/shown_number.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ShownNumber, EstimatesToThePrecisionOfTheirStandardErrors) {
    const struct {
        double estimate, std_error;
        Notation notation;
        std::string estimate_text, std_error_text;
    } cases[] = {
        {1.00219, 0.0033838, Notation::fixed, "1.0022", "0.0034"},
        {14.74, 0.219078, Notation::fixed, "14.74", "0.22"},
        {0.0439383, 0.00258288, Notation::fixed, "0.0439", "0.0026"},
        // The standard error rounds up to a digit more: 0.0999 is 0.10.
        {0.51234, 0.0999, Notation::fixed, "0.51", "0.10"},
        // Rounded to hundreds when the standard error is that large.
        {162755.0, 1234.0, Notation::fixed, "162800", "1200"},
        {1.00219e-6, 3.3838e-9, Notation::scientific, "1.0022e-06", "3.4e-09"},
        // An estimate smaller than its own precision.
        {-0.00001, 0.01, Notation::fixed, "0.000", "0.010"},
        {-0.00001, 0.01, Notation::scientific, "0", "1.0e-02"},
        // Without a standard error, six significant digits.
        {0.147723456, nan, Notation::fixed, "0.147723", "-"},
        {0.147723456, 0.0, Notation::fixed, "0.147723", "-"},
        {nan, nan, Notation::fixed, "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.estimate_text);
        const EstimatePlaces places = estimate_places(c.estimate, c.std_error);
        EXPECT_EQ(placed_text(places.estimate, c.notation), c.estimate_text);
        EXPECT_EQ(places.std_error ? placed_text(*places.std_error, c.notation) : "-", c.std_error_text);
    }
}

TEST(ShownNumber, AColumnIsScientificWhenOneNumberNeedsIt) {
    EXPECT_EQ(column_notation({{1.0022, -4}, {0.0439, -4}, {0.0, -12}, {nan, -20}}), Notation::fixed);
    EXPECT_EQ(column_notation({{1.0022, -12}, {0.00012, -6}}), Notation::fixed);
    EXPECT_EQ(column_notation({{1.0022, -4}, {0.000099, -7}}), Notation::scientific);
    EXPECT_EQ(column_notation({{1.0022, -4}, {2.5e6, 5}}), Notation::scientific);
    EXPECT_EQ(column_notation({}), Notation::fixed);
}

TEST(ShownNumber, GeneralColumnsInOneNotation) {
    EXPECT_EQ(general_column({16.5976, 1.7516, 8.0, std::nullopt, nan}),
              (std::vector<std::string>{"16.5976", "1.7516", "8", "-", "-"}));
    EXPECT_EQ(general_column({4.62094e-05, 0.185676, 0.0}),
              (std::vector<std::string>{"4.62094e-05", "1.85676e-01", "0"}));
    EXPECT_EQ(general_column({-199.827, 103.914, 0.0688247}),
              (std::vector<std::string>{"-199.827", "103.914", "0.0688247"}));
    EXPECT_EQ(general_column({1.0e300, -std::numeric_limits<double>::infinity()}),
              (std::vector<std::string>{"1e+300", "-inf"}));
}

}  // namespace
}  // namespace tarnek
