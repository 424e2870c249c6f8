/*
 * Turns a count of seconds into a UTC timestamp of fixed width by calendar arithmetic alone, so
 * the machine's time zone and locale have no effect on the text.
 */
#include "tarnek_fit/figure_rendering/pdf_date.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

namespace tarnek {

std::string iso_utc_date(std::int64_t seconds) {
    using namespace std::chrono;
    constexpr std::int64_t last_second = 253402300799;  // 9999-12-31T23:59:59Z
    const sys_seconds at{std::chrono::seconds{std::clamp<std::int64_t>(seconds, 0, last_second)}};
    // Split at midnight: whole days give the date, the remainder the time. 86401 becomes
    // 1970-01-02T00:00:01Z.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

}  // namespace tarnek
