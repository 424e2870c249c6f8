// Single-field rendering: every value below must come out character for
// character as listed ('_' stands for one blank).

#include "tarnek/record_format/output_editing.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tarnek/record_format/format_value.hpp"

namespace tarnek {
namespace {

struct FieldCase {
    FormatValue value;
    char descriptor;  // 'I', 'F' or 'G'
    int width;
    int decimals;
    std::string_view expected;
};

std::string render(const FieldCase& c) {
    std::string out(static_cast<std::size_t>(c.width), '#');
    switch (c.descriptor) {
        case 'I':
            edit_integer(c.value.integer, c.width, out.data());
            break;
        case 'F':
            edit_fixed(c.value.real, c.width, c.decimals, out.data());
            break;
        default:
            edit_general(c.value.real, c.width, c.decimals, out.data());
            break;
    }
    return out;
}

std::string blanks(std::string_view marked) {
    std::string text(marked);
    for (char& c : text) {
        if (c == '_') c = ' ';
    }
    return text;
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

TEST(OutputEditing, RendersEveryFieldExactly) {
    const FieldCase cases[] = {
        {std::int32_t{24}, 'I', 3, 0, "_24"},
        {std::int32_t{5}, 'I', 2, 0, "_5"},
        {std::int32_t{123}, 'I', 2, 0, "**"},
        {std::int32_t{0}, 'I', 3, 0, "__0"},
        {std::int32_t{-7}, 'I', 3, 0, "_-7"},
        {std::int32_t{1234}, 'I', 3, 0, "***"},
        {std::int32_t{50}, 'I', 4, 0, "__50"},
        {std::int32_t{10000}, 'I', 4, 0, "****"},
        {std::int32_t{347}, 'I', 5, 0, "__347"},
        {std::int32_t{-1234}, 'I', 5, 0, "-1234"},
        {45.67, 'F', 6, 1, "__45.7"},
        {-0.04, 'F', 6, 1, "___0.0"},
        {99.96, 'F', 6, 1, "_100.0"},
        {1234.5, 'F', 6, 1, "1234.5"},
        {46.25, 'F', 6, 1, "__46.2"},
        {0.0345, 'F', 8, 4, "__0.0345"},
        {0.00005, 'F', 8, 4, "__0.0001"},
        {-0.00004, 'F', 8, 4, "__0.0000"},
        {-12.34567, 'F', 8, 4, "-12.3457"},
        {999.99995, 'F', 8, 4, "********"},
        {0.0, 'F', 8, 4, "__0.0000"},
        {0.123456, 'F', 12, 4, "______0.1235"},
        {-45.678912, 'F', 12, 4, "____-45.6789"},
        {12345678.9, 'F', 12, 4, "************"},
        {12.3456789, 'F', 15, 4, "________12.3457"},
        {-0.5, 'F', 15, 4, "________-0.5000"},
        {0.15, 'F', 15, 6, "_______0.150000"},
        {0.05, 'F', 15, 6, "_______0.050000"},
        {123456789.0, 'F', 15, 6, "***************"},
        {0.000123456789, 'F', 18, 8, "________0.00012346"},
        {1234.5678901234, 'F', 18, 8, "_____1234.56789012"},
        {-0.012345678, 'F', 18, 8, "_______-0.01234568"},
        {1.5, 'F', 20, 6, "____________1.500000"},
        {-37.5, 'F', 20, 6, "__________-37.500000"},
        {0.0, 'G', 12, 5, "_0.00000E+00"},
        {0.5, 'G', 12, 5, "_0.50000____"},
        {1.0, 'G', 12, 5, "__1.0000____"},
        {123.456, 'G', 12, 5, "__123.46____"},
        {99999.6, 'G', 12, 5, "_100000.____"},
        {123456.7, 'G', 12, 5, "_0.12346E+06"},
        {0.0123, 'G', 12, 5, "_0.12300E-01"},
        {-4.56789E-5, 'G', 12, 5, "-0.45679E-04"},
        {0.09999999, 'G', 12, 5, "_0.10000E+00"},
        {2.5E+150, 'G', 12, 5, "_0.25000+151"},
        {0.15, 'G', 13, 5, "__0.15000____"},
        {0.05, 'G', 13, 5, "__0.50000E-01"},
        {-12.5, 'G', 13, 5, "__-12.500____"},
        {1.0E+6, 'G', 13, 5, "__0.10000E+07"},
        {123456.789, 'G', 13, 6, "__123457.____"},
        {1234567.0, 'G', 13, 6, "_0.123457E+07"},
        {-999999.7, 'G', 13, 6, "-1000000.____"},
        {0.0, 'G', 13, 6, "_0.000000E+00"},
        {-123.456789, 'G', 14, 6, "__-123.457____"},
        {1.2345678E-8, 'G', 14, 6, "__0.123457E-07"},
        {45.0, 'G', 14, 6, "___45.0000____"},
        {infinity, 'G', 12, 5, "????????????"},
        {-infinity, 'G', 12, 5, "????????????"},
        {not_a_number, 'G', 12, 5, "????????????"},
        {infinity, 'F', 8, 4, "????????"},
        // A negative subnormal keeps its sign; a negative value that rounds
        // to zero loses it; -0.0 is not negative.
        {-1.0E-310, 'F', 8, 4, "_-0.0000"},
        {-0.0, 'F', 8, 4, "__0.0000"},
        {-0.0, 'G', 12, 5, "_0.00000E+00"},
        {-1.0E-310, 'G', 12, 5, "-0.00000E+00"},
        // Half a unit is added in double precision before the truncation.
        {0.125, 'F', 5, 2, "_0.13"},
        {0.25, 'F', 6, 1, "___0.2"},
        {2.5, 'F', 3, 0, "_3."},
        // The leading zero only when there is room for it.
        {-0.5, 'F', 6, 4, "-.5000"},
        {0.5, 'F', 5, 4, ".5000"},
        {std::int32_t{-2147483648}, 'I', 11, 0, "***********"},
        {std::int32_t{2147483647}, 'I', 11, 0, "_2147483647"},
        {std::int32_t{-2147483647}, 'I', 11, 0, "-2147483647"},
        // Places beyond the 19th digit read as zero.
        {0.1, 'F', 25, 22, "_0.1000000000000000055000"},
        {1.0E+17, 'F', 22, 2, "_100000000000000000.00"},
        // The exponent form: the letter is dropped for three-digit exponents;
        // one place short of room drops the leading zero.
        {1.0E-100, 'G', 12, 5, "_0.10000E-99"},
        {1.0E-101, 'G', 12, 5, "_0.10000-100"},
        {-2.5E+150, 'G', 11, 5, "-.25000+151"},
        {-2.5E+150, 'G', 10, 5, "**********"},
        // A mantissa that rounds up to 1 moves to the next exponent.
        {0.0999996, 'G', 12, 5, "_0.10000E+00"},
        {9.999996E+5, 'G', 12, 5, "_0.10000E+07"},
        // G with no room for its fixed-point part.
        {0.5, 'G', 4, 1, "****"},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(render(c), blanks(c.expected))
            << c.descriptor << c.width << '.' << c.decimals << " of "
            << (c.value.kind == FormatValue::Kind::integer ? static_cast<double>(c.value.integer) : c.value.real);
    }
}

}  // namespace
}  // namespace tarnek
