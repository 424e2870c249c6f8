/*
 * Converts between serial day numbers and ISO date text in either date system. serial_date_text
 * goes from serial to text; stored_date parses text and gives back both its normal form and its
 * serial. Both round to whole seconds, stop at the end of year 9999, and rest on day_zero and
 * serial_day, so that they agree on the extra day of the 1900 system. The parsing helpers share a
 * position that moves on as text is accepted.
 */
#include "tarnek_fit/xlsx_input/serial_dates.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tarnek {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::int64_t seconds_per_day = 86400;

// The day a serial's whole days count from. In the 1900 system the days from
// 1900-03-01 on are one more than their distance from 1899-12-31, for the
// day that never was.
sys_days day_zero(DateSystem system) {
    return system == DateSystem::from_1900 ? sys_days{year{1899} / 12 / 31} : sys_days{year{1904} / 1 / 1};
}
// This day is 31 + 28 + 1 = 60 days after 1899-12-31 but has serial 61, so from here on serials
// run one ahead of the distance.
constexpr sys_days first_counted_twice{year{1900} / 3 / 1};
// An exclusive bound: it keeps years to the four digits that the text form has and that
// stored_date reads.
const sys_days past_last_day{year{10000} / 1 / 1};

std::int64_t serial_day(sys_days date, DateSystem system) {
    const std::int64_t distance = (date - day_zero(system)).count();
    return system == DateSystem::from_1900 && date >= first_counted_twice ? distance + 1 : distance;
}

// Takes the date as separate numbers because 1900-02-29 has to be written too, and no sys_days can
// stand for it.
std::string date_text(int year_number, unsigned month_number, unsigned day_number, std::int64_t second_of_day) {
    char text[32];
    if (second_of_day == 0) {
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", year_number, month_number, day_number);
    } else {
        const auto hour = static_cast<int>(second_of_day / 3600);
        const auto minute = static_cast<int>(second_of_day / 60 % 60);
        const auto second = static_cast<int>(second_of_day % 60);
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", year_number, month_number, day_number, hour,
                      minute, second);
    }
    return text;
}

std::string date_text(sys_days date, std::int64_t second_of_day) {
    const year_month_day civil{date};
    return date_text(static_cast<int>(civil.year()), static_cast<unsigned>(civil.month()),
                     static_cast<unsigned>(civil.day()), second_of_day);
}

// Reads exactly `count` digits at `at`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count) {
    // `at` must not be past the end of the text, or this unsigned subtraction would wrap. On
    // failure `at` stays where it was.
    if (text.size() - at < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool take(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// "HH:MM[:SS[.fraction]]" at `at`: the seconds since midnight.
std::optional<double> time_of_day(std::string_view text, std::size_t& at) {
    // Hours stop at 23 and seconds at 59, so "24:00" and a leap second's "23:59:60" are refused.
    const std::optional<int> hour = digits(text, at, 2);
    if (!hour || *hour > 23 || !take(text, at, ':')) return std::nullopt;
    const std::optional<int> minute = digits(text, at, 2);
    if (!minute || *minute > 59) return std::nullopt;
    double second = 0.0;
    if (take(text, at, ':')) {
        const std::optional<int> whole = digits(text, at, 2);
        if (!whole || *whole > 59) return std::nullopt;
        second = *whole;
        if (take(text, at, '.')) {
            double scale = 0.1;
            const std::size_t first = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                // Each digit counts a tenth of the one before: ".25" adds 2 * 0.1 + 5 * 0.01.
                second += (text[at] - '0') * scale;
                scale /= 10;
                ++at;
            }
            // A point must have at least one digit after it.
            if (at == first) return std::nullopt;
        }
    }
    return *hour * 3600.0 + *minute * 60.0 + second;
}

}  // namespace

std::optional<std::string> serial_date_text(double serial, DateSystem system) {
    const std::int64_t days_held = serial_day(past_last_day, system);
    // Written as negated comparisons so that NaN, for which both comparisons are false, is refused
    // too. The bound also keeps the product below within range for llround.
    if (!(serial >= 0.0) || !(serial < static_cast<double>(days_held))) return std::nullopt;
    const std::int64_t seconds = std::llround(serial * static_cast<double>(seconds_per_day));
    const std::int64_t whole_days = seconds / seconds_per_day;
    const std::int64_t second_of_day = seconds % seconds_per_day;
    // Rounding can carry a serial less than half a second short of the limit up to it, so the
    // bound is tested again.
    if (whole_days >= days_held) return std::nullopt;
    if (system == DateSystem::from_1900) {
        // This is 61. Serial 60 is written out as the day that never was, and from 61 on one day
        // is taken off: 61 gives 1899-12-31 plus 60 days, 1900-03-01. Lower serials need no
        // correction.
        const std::int64_t counted_twice = serial_day(first_counted_twice, system);
        if (whole_days == counted_twice - 1) return date_text(1900, 2, 29, second_of_day);
        if (whole_days >= counted_twice) return date_text(day_zero(system) + days{whole_days - 1}, second_of_day);
    }
    return date_text(day_zero(system) + days{whole_days}, second_of_day);
}

std::optional<StoredDate> stored_date(std::string_view text, DateSystem system) {
    std::size_t at = 0;
    sys_days date = day_zero(system);
    double second_of_day = 0.0;
    // A colon in third place can only begin a time of day, since a date has a year digit there;
    // `date` then stays at day zero.
    if (text.size() > 2 && text[2] == ':') {
        const std::optional<double> time = time_of_day(text, at);
        if (!time) return std::nullopt;
        second_of_day = *time;
    } else {
        const std::optional<int> year_number = digits(text, at, 4);
        if (!year_number || !take(text, at, '-')) return std::nullopt;
        const std::optional<int> month_number = digits(text, at, 2);
        if (!month_number || !take(text, at, '-')) return std::nullopt;
        const std::optional<int> day_number = digits(text, at, 2);
        if (!day_number) return std::nullopt;
        const year_month_day civil{year{*year_number}, month{static_cast<unsigned>(*month_number)},
                                   day{static_cast<unsigned>(*day_number)}};
        // Refuses days the calendar lacks, such as 2026-02-30, and also 1900-02-29, which is
        // therefore read from a serial but not from text.
        if (!civil.ok()) return std::nullopt;
        date = sys_days{civil};
        if (take(text, at, 'T')) {
            const std::optional<double> time = time_of_day(text, at);
            if (!time) return std::nullopt;
            second_of_day = *time;
        }
    }
    // The "Z" is optional and shifts nothing. Whatever else is left, such as an offset "+02:00",
    // makes the text no date.
    take(text, at, 'Z');
    if (at != text.size()) return std::nullopt;
    // Rounding to the second may carry into the next day.
    const std::int64_t rounded = std::llround(second_of_day);
    // "2026-06-01T23:59:59.5" rounds to 86400 seconds, which is one day and 0 seconds, so the text
    // becomes "2026-06-02".
    date += days{rounded / seconds_per_day};
    const std::int64_t second = rounded % seconds_per_day;
    // Tested after the carry, which can move the last day of 9999 into year 10000.
    if (date >= past_last_day) return std::nullopt;
    // The serial is built from the rounded second, so it matches the text: in the 1900 system
    // "2026-06-01T12:30" gives 46174 + 45000 / 86400, about 46174.5208.
    const double serial = static_cast<double>(serial_day(date, system)) + static_cast<double>(second) / seconds_per_day;
    return StoredDate{date_text(date, second), serial};
}

}  // namespace tarnek
