/*
 * Checks how day serials become ISO text and how dates stored as text become serials, in the
 * systems that count from 1900 and from 1904. The first test goes from serial to text, the last
 * from stored text to a StoredDate with its text and serial, and the one between them joins both
 * directions over the whole range. An empty optional stands for no date in either direction. Times
 * are rounded to the second, and that rounding may carry into the next day.
 */
#include "tarnek_fit/xlsx_input/serial_dates.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// Without a text the serial has no date in that system, and the conversion must return nothing.
struct SerialCase {
    double serial;
    DateSystem system;
    std::optional<std::string> text;
};

// The fraction is a part of 86400 seconds: 0.520833 of a day is 45000 s, 12:30:00. Serial
// 46174.999994 has 86399.48 s and rounds down to 23:59:59, while .999995 has 86399.57 s and rounds
// up to 86400, which is midnight of the day after. The range is therefore judged after rounding.
// 1e300 fits no integer type, so it has to be refused before a conversion to whole days, which
// would be undefined. The last day from 1904 is 2958465 - 1462 = 2957003.
TEST(XlsxSerialDates, TextOfSerials) {
    const DateSystem from_1900 = DateSystem::from_1900;
    const DateSystem from_1904 = DateSystem::from_1904;
    const std::vector<SerialCase> cases = {
        {1, from_1900, "1900-01-01"},
        {59, from_1900, "1900-02-28"},
        {60, from_1900, "1900-02-29"},  // the day that never was
        {60.5, from_1900, "1900-02-29T12:00:00"},
        {61, from_1900, "1900-03-01"},
        {366, from_1900, "1900-12-31"},
        {367, from_1900, "1901-01-01"},
        {36526, from_1900, "2000-01-01"},
        {36585, from_1900, "2000-02-29"},
        {46174, from_1900, "2026-06-01"},
        {46174.520833333336, from_1900, "2026-06-01T12:30:00"},
        {46174.999994, from_1900, "2026-06-01T23:59:59"},  // 0.52 s before midnight
        {46174.999995, from_1900, "2026-06-02"},           // 0.43 s: rounded into the next day
        {46174 + 0.4 / 86400, from_1900, "2026-06-01"},
        {46174 + 0.6 / 86400, from_1900, "2026-06-01T00:00:01"},
        {0, from_1900, "1899-12-31"},
        {0.25, from_1900, "1899-12-31T06:00:00"},
        {2958465, from_1900, "9999-12-31"},
        {2958465.99998, from_1900, "9999-12-31T23:59:58"},
        {2958465.999995, from_1900, std::nullopt},  // rounds to year 10000
        {2958466, from_1900, std::nullopt},
        {-0.0001, from_1900, std::nullopt},
        {-1, from_1900, std::nullopt},
        {1e300, from_1900, std::nullopt},
        {0, from_1904, "1904-01-01"},
        {1, from_1904, "1904-01-02"},
        {44712, from_1904, "2026-06-01"},
        {44712.75, from_1904, "2026-06-01T18:00:00"},
        {2957003, from_1904, "9999-12-31"},
        {2957004, from_1904, std::nullopt},
        {-1, from_1904, std::nullopt},
    };
    for (const SerialCase& c : cases) {
        EXPECT_EQ(serial_date_text(c.serial, c.system), c.text)
            << c.serial << (c.system == from_1900 ? " (1900)" : " (1904)");
    }
}

// The same day in both systems, 1462 days apart, and read back from its text
// to the serial it was: over the whole range, across turns of month and year.
TEST(XlsxSerialDates, SystemsAndDaysAgree) {
    // Starts at 1462, which is day 0 of the 1904 system, so the serial minus 1462 is never
    // negative. It also starts past serial 60, whose text "1900-02-29" cannot be read back.
    for (double serial = 1462; serial < 2958466; serial += 997) {
        EXPECT_EQ(serial_date_text(serial, DateSystem::from_1900),
                  serial_date_text(serial - 1462, DateSystem::from_1904))
            << serial;
        // The optional is dereferenced directly because each serial of the loop lies within the
        // range that has a date.
        const std::optional<StoredDate> back =
            stored_date(*serial_date_text(serial, DateSystem::from_1900), DateSystem::from_1900);
        ASSERT_TRUE(back.has_value()) << serial;
        // Exact equality is right here: whole days of this size are exact in a double, and no time
        // of day is involved.
        EXPECT_EQ(back->serial, serial);
    }
}

// `text` is the normalised form, which can differ from `stored`: "06:00" becomes a full date and
// time. The serial counts only where there is a text.
struct StoredCase {
    std::string stored;
    DateSystem system;
    std::optional<std::string> text;
    double serial = 0.0;
};

// Seconds, their fraction and a final "Z" are optional, but an offset such as "+02:00", a space
// for the "T" or a one-digit month is refused. A time alone falls on day 0 of its system. Text
// reaches further back than serials do: "1899-12-30" gives -1, though serial -1 has no text.
// 1900-03-01 is 61, not 60, to agree with the serials that count a 29 February.
TEST(XlsxSerialDates, StoredAsText) {
    const DateSystem from_1900 = DateSystem::from_1900;
    const DateSystem from_1904 = DateSystem::from_1904;
    const std::vector<StoredCase> cases = {
        {"2026-06-01", from_1900, "2026-06-01", 46174},
        {"2026-06-01T00:00:00", from_1900, "2026-06-01", 46174},
        {"2026-06-01T12:30", from_1900, "2026-06-01T12:30:00", 46174 + 45000.0 / 86400},
        {"2026-06-01T12:30:00Z", from_1900, "2026-06-01T12:30:00", 46174 + 45000.0 / 86400},
        {"2026-06-01T23:59:59.5", from_1900, "2026-06-02", 46175},
        {"2026-06-01T12:30:00.4999", from_1900, "2026-06-01T12:30:00", 46174 + 45000.0 / 86400},
        {"1900-02-28", from_1900, "1900-02-28", 59},
        {"1900-03-01", from_1900, "1900-03-01", 61},
        {"1899-12-30", from_1900, "1899-12-30", -1},
        {"2026-06-01", from_1904, "2026-06-01", 44712},
        {"06:00:00", from_1900, "1899-12-31T06:00:00", 0.25},
        {"06:00", from_1904, "1904-01-01T06:00:00", 0.25},
        {"2026-02-29", from_1900, std::nullopt},
        {"1900-02-29", from_1900, std::nullopt},  // counted by serials, but no date
        {"2026-13-01", from_1900, std::nullopt},
        {"2026-6-1", from_1900, std::nullopt},
        {"2026-06-01T24:00:00", from_1900, std::nullopt},
        {"2026-06-01T12:60", from_1900, std::nullopt},
        {"2026-06-01T12:30:00+02:00", from_1900, std::nullopt},
        {"2026-06-01T12:30:00.", from_1900, std::nullopt},
        {"2026-06-01 12:30:00", from_1900, std::nullopt},
        {"2026-06-01T", from_1900, std::nullopt},
        {"9999-12-31T23:59:59.9", from_1900, std::nullopt},
        {"", from_1900, std::nullopt},
        {"12", from_1900, std::nullopt},
    };
    for (const StoredCase& c : cases) {
        const std::optional<StoredDate> date = stored_date(c.stored, c.system);
        // Stops unless both are present or both absent, so past the next line both can be
        // dereferenced.
        ASSERT_EQ(date.has_value(), c.text.has_value()) << c.stored;
        if (!date) continue;
        EXPECT_EQ(date->text, *c.text) << c.stored;
        // Compared with a tolerance of a few units in the last place, as a day plus a fraction may
        // be summed in more than one way.
        EXPECT_DOUBLE_EQ(date->serial, c.serial) << c.stored;
    }
}

}  // namespace
}  // namespace tarnek
