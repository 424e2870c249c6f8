/*
 * Makes sheet cells from text and numbers, turning an empty text, a NaN or an infinity into a
 * blank cell.
 */
#include "tarnek_fit/workbook/sheet_table.hpp"

#include <cmath>

#include "tarnek_fit/workbook/cell_text.hpp"

namespace tarnek {

SheetCell sheet_text(std::string_view text) {
    if (text.empty()) return std::monostate{};
    return cell_text(text);
}

SheetCell number_cell(double number, Digits digits) {
    if (!std::isfinite(number)) return std::monostate{};
    return SheetNumber{number, digits};
}

}  // namespace tarnek
