#pragma once
// The one date every output that stamps a date carries, so that a run's
// outputs are the same bytes whenever it is made.

#include <cstdint>
#include <optional>

namespace tarnek {

// Seconds since 1970-01-01T00:00:00Z: SOURCE_DATE_EPOCH when it is set to a
// whole number of seconds (0 to the year 9999), otherwise a fixed date,
// 2026-01-01T00:00:00Z. `environment_value` is the variable's text, or
// nothing when it is not set.
std::int64_t output_date(const char* environment_value);

// The same, read from the environment.
std::int64_t output_date_from_environment();

}  // namespace tarnek
