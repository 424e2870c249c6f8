#pragma once
// Dates as a workbook stores them: a serial number of days (with the time of
// day as its fraction) counted in one of two date systems, or date text.

#include <optional>
#include <string>
#include <string_view>

namespace tarnek {

// from_1900: serial 1 is 1900-01-01, and serial 60 is 1900-02-29, a day that
// never was but that the system counts, so that serial 61 is 1900-03-01.
// from_1904: serial 0 is 1904-01-01.
enum class DateSystem { from_1900, from_1904 };

// "2026-06-01", or "2026-06-01T12:30:00" when the serial, rounded to the
// nearest second, has a time of day. Serials below 1 of the 1900 system are
// dated 1899-12-31. Nothing for a negative serial or one past 9999-12-31.
std::optional<std::string> serial_date_text(double serial, DateSystem system);

struct StoredDate {
    std::string text;  // as serial_date_text writes it
    double serial = 0.0;
};

// A date stored as text: "2026-06-01", "2026-06-01T12:30", "2026-06-01T12:30:00.25Z",
// or a time of day alone ("12:30:00", dated as the system's serial 0 is).
// Nothing when it is no such date.
std::optional<StoredDate> stored_date(std::string_view text, DateSystem system);

}  // namespace tarnek
