#pragma once
// A data set gathered row by row from a table: its observations, the first
// error among its rows, and the lines of the observations left out as
// missing; finished with what the table's header says of every data set.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/table_header.hpp"
#include "tarnek_fit/input/table_row.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

struct Gathering {
    InputDataSet set;
    std::vector<int> missing_lines;     // of the observations left out as missing
    std::optional<std::string> family;  // as the first row read names it (InputOptions::family_column)
    int family_line = 0;                // that row's line
};

// What a table's header adds to each of its data sets.
struct TableNotes {
    std::string conc_unit, rate_unit;
    std::string unused_note;  // "the column 'vial' is not used"; empty when every column is read
    std::string row_word;     // "line" or "row", as the rows call themselves
};

TableNotes table_notes(const Header& header, const TableRows& rows);

// Adds a row that read_row read from `split` (not a skipped one); after the
// data set's first error its rows are passed over. With the header's column
// of the families, every row of a data set must name one family there: an
// empty field, or a second value, fails the data set, which is then of no
// family.
void gather_row(Gathering& gathering, Row&& row, const TableRow& split, const TableRows& rows, const Header& header);

// The data set once its rows have ended: its units, its warnings, or its
// error alone.
InputDataSet finished_data_set(Gathering&& gathering, const TableNotes& notes);

}  // namespace tarnek
