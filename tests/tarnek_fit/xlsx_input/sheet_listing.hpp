#pragma once
// A sheet's cells as one list, "C7" by "C7", for tests to compare whole.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek::testing {

struct ListedCell {
    std::string reference;  // "C7"
    CellKind kind = CellKind::text;
    std::string text;
    double number = 0.0;  // compared to four units in the last place: the text pins a number down exactly

    bool operator==(const ListedCell& other) const;
};

void PrintTo(const ListedCell& cell, std::ostream* out);

// Every cell, row by row; also checks the promises of the order of rows and cells.
std::vector<ListedCell> listed_cells(const XlsxSheet& sheet);

// The bytes of a fixture under tests/data/fit/xlsx/.
std::string xlsx_fixture(const std::string& name);

}  // namespace tarnek::testing
