/*
 * Turns doubles into the text people read, in two stages: settle the power of ten a number is
 * shown to, then print it in the notation its column shares. The place is read back from formatted
 * text, so it already allows for rounding. A caller of placed_text needs column_notation over the
 * whole column first, while general_column makes both passes itself.
 */
#include "tarnek_fit/shown_numbers/shown_number.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace tarnek {

namespace {

constexpr std::string_view absent = "-";
constexpr int general_digits = 6;

// The decimal exponent of x once rounded to `digits` significant digits.
int rounded_exponent(double x, int digits) {
    // Formatting does the rounding, so a carry is counted: 0.0999 to two digits prints as
    // "1.0e-01" and gives -1, where its logarithm would give -2. x must be finite, or the text has
    // no exponent to read.
    const std::string text = fmt::format("{:.{}e}", x, digits - 1);
    return std::atoi(text.c_str() + text.find('e') + 1);
}

// Drops the zeros at the end of a mantissa's decimals, and a point left bare.
std::string without_trailing_zeros(std::string text) {
    const std::size_t exponent = text.find('e');
    std::string mantissa = text.substr(0, exponent);
    const std::string rest = exponent == std::string::npos ? "" : text.substr(exponent);
    // Without a point the zeros are part of the number: "100" stays, while "1.50000e-05" becomes
    // "1.5e-05".
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + rest;
}

// "-0.000" and "-0" as people would not write them.
std::string unsigned_zero(std::string text) {
    // The sign goes only when nothing but zeros and a point follow it, so "-0.010" keeps its own.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace

std::optional<int> significant_place(double x, int digits) {
    if (!std::isfinite(x) || x == 0.0) return std::nullopt;
    return rounded_exponent(x, digits) - (digits - 1);
}

EstimatePlaces estimate_places(double estimate, double std_error) {
    EstimatePlaces out;
    if (std::isfinite(std_error) && std_error > 0.0) {
        // A finite, positive error has a place, so the dereference holds. An error of 0.0123 gives
        // -3, and an estimate of 1.00217 is then shown as 1.002.
        const int place = *significant_place(std_error, 2);
        out.std_error = PlacedNumber{std_error, place};
        out.estimate = {estimate, place};
        return out;
    }
    out.estimate = {estimate, significant_place(estimate, general_digits).value_or(0)};
    return out;
}

Notation column_notation(const std::vector<PlacedNumber>& column) {
    for (const PlacedNumber& n : column) {
        if (!std::isfinite(n.value) || n.value == 0.0) continue;
        const double magnitude = std::abs(n.value);
        if (magnitude < least_fixed || magnitude >= least_scientific) return Notation::scientific;
    }
    return Notation::fixed;
}

std::string placed_text(const PlacedNumber& number, Notation notation) {
    const double x = number.value;
    if (std::isnan(x)) return std::string(absent);
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (notation == Notation::fixed) {
        if (number.place >= 0) {
            // Rounded to tens, hundreds, ... as the standard error says.
            const double unit = std::pow(10.0, number.place);
            // At place 2, 162834 becomes round(1628.34) * 100, shown as "162800".
            return unsigned_zero(fmt::format("{:.0f}", std::round(x / unit) * unit));
        }
        return unsigned_zero(fmt::format("{:.{}f}", x, -number.place));
    }
    if (x == 0.0) return "0";
    // Rounded to one digit first, so that 96 at place 2 has exponent 2 and prints as "1e+02"
    // rather than falling below its place.
    const int exponent = rounded_exponent(x, 1);
    // This also keeps the count of decimals below from going negative.
    if (exponent < number.place) return "0";  // less than its own precision
    return unsigned_zero(fmt::format("{:.{}e}", x, exponent - number.place));
}

std::vector<std::string> general_column(const std::vector<std::optional<double>>& values) {
    std::vector<PlacedNumber> placed;
    for (const std::optional<double>& v : values) {
        if (v) placed.push_back({*v, significant_place(*v, general_digits).value_or(0)});
    }
    // One value can change the notation of the whole column, so no text is made before this.
    const Notation notation = column_notation(placed);
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const std::optional<double>& v : values) {
        if (!v || std::isnan(*v)) {
            out.emplace_back(absent);
        } else if (*v == 0.0) {
            out.emplace_back("0");
        } else if (std::isinf(*v)) {
            out.emplace_back(*v > 0 ? "inf" : "-inf");
        } else {
            const int place = *significant_place(*v, general_digits);
            // 999999.7 is still fixed but rounds to seven figures, which makes its place 1; the
            // max then asks for no decimals instead of a negative count.
            const std::string text = notation == Notation::fixed ? fmt::format("{:.{}f}", *v, std::max(0, -place))
                                                                 : fmt::format("{:.{}e}", *v, general_digits - 1);
            out.push_back(without_trailing_zeros(text));
        }
    }
    return out;
}

}  // namespace tarnek
