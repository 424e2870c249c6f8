#pragma once
// One sheet of a workbook as plain values, before any file is involved.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnek {

// Nothing (a blank cell), a text or a number.
using SheetCell = std::variant<std::monostate, std::string, double>;

struct SheetTable {
    std::string name;
    std::vector<std::string> headings;
    std::vector<std::vector<SheetCell>> rows;
    int frozen_columns = 0;  // kept in view with the heading row
};

// An empty text and a number that is not finite do not exist: both are
// blank. Text is made fit for a cell (see cell_text).
SheetCell text_cell(std::string_view text);
SheetCell number_cell(double number);

}  // namespace tarnek
