#pragma once
// Numbers as people read them in the text and HTML reports: each to a place
// that says how well it is known, and one notation for a whole column.

#include <optional>
#include <string>
#include <vector>

namespace tarnek {

enum class Notation { fixed, scientific };

// Nonzero magnitudes below the first or from the second up are hard to read
// in fixed notation (0.0000123, 1234567): a column holding one is scientific.
inline constexpr double least_fixed = 1e-4;
inline constexpr double least_scientific = 1e6;

// A number and the power of ten of the last digit shown of it.
struct PlacedNumber {
    double value = 0.0;
    int place = 0;
};

// The place of the last of `digits` significant digits of x, after x is
// rounded to them (0.0999 to two digits is 0.10: place -2); nothing for zero,
// an infinity or a not-a-number.
std::optional<int> significant_place(double x, int digits);

// An estimate to the precision of its standard error: the standard error to
// two significant digits, the estimate to the same place. Without a standard
// error that is finite and positive, the estimate to six significant digits.
struct EstimatePlaces {
    PlacedNumber estimate;
    std::optional<PlacedNumber> std_error;
};
EstimatePlaces estimate_places(double estimate, double std_error);

// The notation a column needs: fixed, unless a number in it is smaller than
// 1e-4 or reaches a million, when the whole column is scientific.
// Zeros and numbers that are not finite do not count.
Notation column_notation(const std::vector<PlacedNumber>& column);

// The number rounded to its place in the notation: fixed "1.0022", "162800",
// scientific "1.0022e-06". A not-a-number is "-"; a value that rounds to zero
// has no sign.
std::string placed_text(const PlacedNumber& number, Notation notation);

// A column of general numbers, each to six significant digits with trailing
// zeros dropped ("16.5976", "1.7516" or "4.62094e-05", "1.85676e-01"), in one
// notation; "-" for a not-a-number or a number that does not exist.
std::vector<std::string> general_column(const std::vector<std::optional<double>>& values);

}  // namespace tarnek
