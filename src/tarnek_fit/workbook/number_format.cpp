#include "tarnek_fit/workbook/number_format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tarnek_fit/workbook/column_facts.hpp"

namespace tarnek {
namespace {

// A spreadsheet shows 15 significant digits at most, the most a double
// holds whatever its value: no format asks for more.
constexpr int most_significant = 15;
constexpr int default_significant = 6;

std::string printed(const char* format, int decimals, double x) {
    std::array<char, 512> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), format, decimals, x);
    return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// The power of ten of the leading digit of `x` written with `decimals`
// decimals in scientific notation (rounding may carry it up); 0 for 0.
int exponent_of(double x, int decimals) {
    if (x == 0.0) return 0;
    const std::string text = printed("%.*e", decimals, x);
    return std::atoi(text.c_str() + text.find('e') + 1);
}

// The power of ten of the last digit shown.
struct LastPlace {
    int operator()(const Significant& s) const {
        const int digits = std::clamp(s.digits, 1, most_significant);
        if (value == 0.0) return 0;
        std::string mantissa = printed("%.*e", digits - 1, value);
        const int exponent = std::atoi(mantissa.c_str() + mantissa.find('e') + 1);
        mantissa.erase(mantissa.find('e'));
        int place = exponent - (digits - 1);
        // Trailing zeros say nothing here: each one dropped moves the place up.
        while (place < exponent && mantissa.back() == '0') {
            mantissa.pop_back();
            ++place;
        }
        return place;
    }
    int operator()(const ToStandardError& e) const {
        if (!std::isfinite(e.std_error) || !(e.std_error > 0.0)) return (*this)(Significant{default_significant});
        // The place of the second significant digit of the error as rounded
        // to two: 0.0995 rounds to 0.10, whose second digit is in the
        // hundredths.
        return exponent_of(e.std_error, 1) - 1;
    }
    int operator()(const Whole&) const { return 0; }

    double value;
};

// "0", "0.000", with "E+00" after it in scientific notation.
std::string format_code(int decimals, Notation notation) {
    std::string code = "0";
    if (decimals > 0) {
        code += '.';
        code.append(static_cast<std::size_t>(decimals), '0');
    }
    if (notation == Notation::scientific) code += "E+00";
    return code;
}

}  // namespace

std::vector<Notation> column_notations(const SheetTable& table) {
    ColumnFacts facts;
    for (const std::vector<SheetCell>& row : table.rows) facts.add(row);
    return facts.notations(table.headings.size());
}

NumberFormat number_format(const SheetNumber& number, Notation notation) {
    const double x = number.value;
    const int place = std::visit(LastPlace{x}, number.digits);
    if (notation == Notation::fixed) {
        // No more decimals than the double's own digits reach.
        const int most = std::max(0, most_significant - 1 - exponent_of(x, most_significant - 1));
        const int decimals = std::clamp(-place, 0, most);
        return {format_code(decimals, notation), printed("%.*f", decimals, x)};
    }
    const int decimals = std::clamp(exponent_of(x, most_significant - 1) - place, 0, most_significant - 1);
    return {format_code(decimals, notation), printed("%.*E", decimals, x)};
}

}  // namespace tarnek
