#pragma once

#include <cstdint>
#include <string>

namespace tarnek {

// Seconds since 1970-01-01T00:00:00Z as a PDF's metadata is given its
// dates: "2026-01-01T00:00:00Z". Clamped to 0 through the end of the year
// 9999, which four digits of year can write.
std::string iso_utc_date(std::int64_t seconds);

}  // namespace tarnek
