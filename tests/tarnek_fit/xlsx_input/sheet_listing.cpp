/*
 * Flattens a sheet into one list of cells that gtest can compare and print, checks on the way that
 * rows and columns strictly ascend, and loads the fixture files.
 */
#include "sheet_listing.hpp"

#include <gtest/gtest.h>

#include "support/process_run.hpp"

namespace tarnek::testing {

// A NaN equals nothing, not even itself.
bool ListedCell::operator==(const ListedCell& other) const {
    return reference == other.reference && kind == other.kind && text == other.text &&
           ::testing::internal::FloatingPoint<double>(number).AlmostEquals(
               ::testing::internal::FloatingPoint<double>(other.number));
}

void PrintTo(const ListedCell& cell, std::ostream* out) {
    // Indexed by the value of CellKind, so the order has to follow its enumerators.
    static const char* const kinds[] = {"number", "text", "boolean", "error", "date"};
    *out << cell.reference << " " << kinds[static_cast<int>(cell.kind)] << " '" << cell.text << "' " << cell.number;
}

std::vector<ListedCell> listed_cells(const XlsxSheet& sheet) {
    std::vector<ListedCell> cells;
    // Rows count from 1 and columns from 0, hence 0 here and -1 below.
    int last_row = 0;
    for (const XlsxRow& row : sheet.rows) {
        EXPECT_GT(row.row, last_row);
        EXPECT_FALSE(row.cells.empty()) << "row " << row.row;
        last_row = row.row;
        int last_column = -1;
        for (const XlsxCell& cell : row.cells) {
            EXPECT_GT(cell.column, last_column) << "row " << row.row;
            last_column = cell.column;
            cells.push_back({cell_reference(cell.column, row.row), cell.kind, cell.text, cell.number});
        }
    }
    return cells;
}

std::string xlsx_fixture(const std::string& name) {
    return read_file(std::filesystem::path(TARNEK_TEST_DATA) / "fit" / "xlsx" / name);
}

}  // namespace tarnek::testing
