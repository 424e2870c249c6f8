/*
 * Formats doubles with std::to_chars in a local buffer and appends the result; shortest() is
 * append_shortest() onto an empty string, so both give the same text.
 */
#include "tarnek_fit/reports/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace tarnek {

std::string shortest(double x) {
    std::string text;
    append_shortest(text, x);
    return text;
}

void append_shortest(std::string& out, double x) {
    if (!std::isfinite(x)) return;
    // The longest shortest form, "-2.2250738585072014e-308", has 24 characters.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    out.append(buffer.data(), result.ptr);
}

}  // namespace tarnek
