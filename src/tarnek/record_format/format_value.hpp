#pragma once

#include <cstdint>

namespace tarnek {

// One value of a formatted write: a double (for F and G fields) or a 32-bit
// signed integer (for I fields).
struct FormatValue {
    enum class Kind : std::uint8_t { real, integer };

    FormatValue(double v) : kind(Kind::real), real(v) {}              // NOLINT(implicit)
    FormatValue(std::int32_t v) : kind(Kind::integer), integer(v) {}  // NOLINT(implicit)

    Kind kind;
    double real = 0.0;
    std::int32_t integer = 0;
};

}  // namespace tarnek
