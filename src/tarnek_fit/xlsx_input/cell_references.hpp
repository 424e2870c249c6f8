#pragma once
// Cell references ("C7") and row numbers as a sheet writes them.

#include <string_view>
#include <variant>

namespace tarnek {

constexpr int sheet_columns = 16384;  // A to XFD
constexpr int sheet_rows = 1048576;
constexpr const char* last_column_letters = "XFD";

struct CellPosition {
    int column = 0;  // 0-based
    int row = 0;     // 1-based
};

enum class ReferenceProblem {
    unreadable,    // not column letters followed by row digits
    out_of_range,  // past column XFD or row 1048576, or row 0
};

std::variant<CellPosition, ReferenceProblem> parse_cell_reference(std::string_view reference);

// A row's r attribute: the row number.
std::variant<int, ReferenceProblem> parse_row_number(std::string_view number);

}  // namespace tarnek
