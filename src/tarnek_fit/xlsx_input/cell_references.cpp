/*
 * Turns a written reference such as "c7" into a 0-based column and a 1-based row, and a position
 * back into letters and digits. parse_cell_reference reads the letters itself and hands the rest
 * to parse_row_number, so both refuse the same rows.
 */
#include "tarnek_fit/xlsx_input/cell_references.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::variant<int, ReferenceProblem> parse_row_number(std::string_view number) {
    if (number.empty()) return ReferenceProblem::unreadable;
    std::int64_t row = 0;
    for (const char c : number) {
        if (!is_digit(c)) return ReferenceProblem::unreadable;
        // Capped past the last row, so that no length of digits overflows.
        row = std::min<std::int64_t>(row * 10 + (c - '0'), std::int64_t{sheet_rows} + 1);
    }
    if (row < 1 || row > sheet_rows) return ReferenceProblem::out_of_range;
    return static_cast<int>(row);
}

std::variant<CellPosition, ReferenceProblem> parse_cell_reference(std::string_view reference) {
    std::size_t letters = 0;
    std::int64_t column = 0;
    while (letters < reference.size()) {
        const char letter = upper_letter(reference[letters]);
        if (letter < 'A' || letter > 'Z') break;
        // The letters are base-26 digits running from A = 1 to Z = 26: "XFD" gives 24, then 24 *
        // 26 + 6 = 630, then 630 * 26 + 4 = 16384. The cap keeps a long run of letters from
        // overflowing.
        column = std::min<std::int64_t>(column * 26 + (letter - 'A' + 1), std::int64_t{sheet_columns} + 1);
        ++letters;
    }
    if (letters == 0) return ReferenceProblem::unreadable;
    // The row is judged before the column's range, so "XFE" without digits is unreadable, not out
    // of range.
    const std::variant<int, ReferenceProblem> row = parse_row_number(reference.substr(letters));
    if (const auto* problem = std::get_if<ReferenceProblem>(&row)) return *problem;
    if (column > sheet_columns) return ReferenceProblem::out_of_range;
    return CellPosition{static_cast<int>(column - 1), std::get<int>(row)};
}

std::string cell_reference(int column, int row) {
    std::string letters;
    // Taking one off before dividing allows for there being no zero digit: column 27 gives 28, so
    // "B", then 1, so "A": "AB".
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters + std::to_string(row);
}

}  // namespace tarnek
