#include "tarnek_fit/command_line/output_date.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// SOURCE_DATE_EPOCH when it is a whole number of seconds that a date can
// hold; the fixed date otherwise, never the clock.
TEST(OutputDate, TheEnvironmentsDateOrAFixedOne) {
    constexpr std::int64_t fixed = 1767225600;  // 2026-01-01T00:00:00Z
    const struct {
        const char* value;
        std::int64_t date;
    } cases[] = {
        {nullptr, fixed},
        {"1700000000", 1700000000},
        {"0", 0},
        {"", fixed},
        {"12ab", fixed},
        {"-5", fixed},
        {" 7", fixed},
        {"253402300799", 253402300799},
        {"253402300800", fixed},
        {"99999999999999999999", fixed},
    };
    for (const auto& c : cases) EXPECT_EQ(output_date(c.value), c.date) << (c.value ? c.value : "(unset)");
}

}  // namespace
}  // namespace tarnek
