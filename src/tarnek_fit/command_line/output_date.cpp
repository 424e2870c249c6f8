/*
 * Settles the date stamped on outputs from the text of an environment variable, falling back to a
 * constant rather than the clock.
 */
#include "tarnek_fit/command_line/output_date.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace tarnek {

namespace {

constexpr std::int64_t fixed_date = 1767225600;     // 2026-01-01T00:00:00Z
constexpr std::int64_t last_second = 253402300799;  // 9999-12-31T23:59:59Z

}  // namespace

std::int64_t output_date(const char* environment_value) {
    if (environment_value == nullptr) return fixed_date;
    const char* end = environment_value + std::strlen(environment_value);
    std::int64_t seconds = 0;
    const auto [stop, error] = std::from_chars(environment_value, end, seconds);
    // The whole text must be a number: "12x" stops before its end, and an empty text gives an
    // error, so both get the fixed date.
    if (error != std::errc{} || stop != end || stop == environment_value || seconds < 0 || seconds > last_second)
        return fixed_date;
    return seconds;
}

std::int64_t output_date_from_environment() { return output_date(std::getenv("SOURCE_DATE_EPOCH")); }

}  // namespace tarnek
