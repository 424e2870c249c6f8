#pragma once
// What a sheet's formats and widths need of its cells, gathered a row at a
// time so that the rows themselves need not be kept: for each column,
// whether a number in it needs scientific notation, and how long its longest
// text and its longest number (as shown in either notation) are.

#include <cstddef>
#include <vector>

#include "tarnek_fit/shown_numbers/shown_number.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

struct ColumnFact {
    bool scientific = false;        // a number in it lies outside the range fixed notation shows
    std::size_t longest_text = 0;   // in characters
    std::size_t longest_fixed = 0;  // the longest number as shown in fixed notation
    std::size_t longest_scientific = 0;
};

class ColumnFacts {
public:
    void add(const std::vector<SheetCell>& row);
    void add(const ColumnFacts& other);

    // One for each column of `columns`, the rows' cells beyond them not counted.
    std::vector<Notation> notations(std::size_t columns) const;
    // The characters the longest cell of each column takes, as shown in its notation.
    std::vector<std::size_t> longest(const std::vector<Notation>& notations) const;

private:
    std::vector<ColumnFact> columns_;
};

// The characters of a text, not its bytes.
std::size_t characters(std::string_view text);

}  // namespace tarnek
