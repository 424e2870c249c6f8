#pragma once
// How a number cell is shown: its format code, from the digits it asks for
// and the notation of its column.

#include <string>
#include <vector>

#include "tarnek_fit/shown_numbers/shown_number.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

// Each column's notation: scientific when any of its numbers lies outside
// the range the text report shows in fixed notation, so that no column mixes
// the two and a column reads as the report's does.
std::vector<Notation> column_notations(const SheetTable& table);

struct NumberFormat {
    std::string code;   // the spreadsheet's format code: "0.0000", "0", "0.00E+00"
    std::string shown;  // the text a spreadsheet shows with it: "1.0022"
};

NumberFormat number_format(const SheetNumber& number, Notation notation);

}  // namespace tarnek
