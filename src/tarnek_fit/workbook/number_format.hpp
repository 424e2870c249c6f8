#pragma once
// How a number cell is shown: its format code, from the digits it asks for
// and the notation of its column.

#include <string>
#include <vector>

#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

enum class Notation { fixed, scientific };

// Nonzero numbers below this or from this up need too many zeros in fixed
// notation to be read at a glance.
constexpr double smallest_fixed = 1e-5;
constexpr double largest_fixed = 1e9;

// Each column's notation: scientific when any of its numbers lies outside
// the fixed range, so that no column mixes the two.
std::vector<Notation> column_notations(const SheetTable& table);

struct NumberFormat {
    std::string code;   // the spreadsheet's format code: "0.0000", "0", "0.00E+00"
    std::string shown;  // the text a spreadsheet shows with it: "1.0022"
};

NumberFormat number_format(const SheetNumber& number, Notation notation);

}  // namespace tarnek
