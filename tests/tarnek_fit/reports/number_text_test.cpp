/*
 * Checks that shortest() turns a finite double into the shortest text that std::from_chars reads
 * back to the same bits, and a non-finite one into an empty string. Unlike the JSON numbers, whole
 * values get no ".0": 100.0 gives "100".
 */
#include "tarnek_fit/reports/number_text.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

struct ShortestCase {
    double value;
    const char* text;
};

TEST(Shortest, WritesTheShortestTextThatReadsBack) {
    const ShortestCase cases[] = {
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {-0.0, "-0"},
        {0.0, "0"},
        {100.0, "100"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
        {123456789012345680.0, "123456789012345680"},
    };
    for (const ShortestCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = shortest(c.value);
        EXPECT_EQ(c.text, text);
        // No case expects 1.0, so a failed parse, which leaves this untouched, cannot pass for a
        // zero.
        double back = 1.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(result.ptr, text.data() + text.size());
        // Compares bits, since == would accept 0.0 for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value), std::bit_cast<std::uint64_t>(back));
    }
}

TEST(Shortest, NonFiniteIsEmpty) {
    EXPECT_EQ("", shortest(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ("", shortest(std::numeric_limits<double>::infinity()));
    EXPECT_EQ("", shortest(-std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace tarnek
