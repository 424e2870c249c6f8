#pragma once
// One sheet of a workbook as plain values, before any file is involved.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnek {

// How many digits a number cell shows. The cell's value keeps every digit
// whatever it shows.
//
// Significant: that many significant digits, trailing zeros dropped ("0.05",
// "12", "103.914").
struct Significant {
    int digits = 6;
};
// ToStandardError: an estimate to the precision of its standard error, the
// last digit shown at the place of the standard error's second significant
// digit, zeros kept (1.00219 with 0.0033838 shows "1.0022", the standard
// error itself "0.0034"). Without a finite, positive standard error,
// six significant digits.
struct ToStandardError {
    double std_error = 0.0;
};
// Whole: a count, shown without decimals.
struct Whole {};

using Digits = std::variant<Significant, ToStandardError, Whole>;

struct SheetNumber {
    double value = 0.0;
    Digits digits = Significant{};

    bool operator==(const SheetNumber&) const = default;
};

// Nothing (a blank cell), a text or a number.
using SheetCell = std::variant<std::monostate, std::string, SheetNumber>;

struct SheetTable {
    std::string name;
    std::vector<std::string> headings;
    std::vector<std::vector<SheetCell>> rows;
    int frozen_columns = 0;  // kept in view with the heading row
};

// What giving a sheet's next row came to.
enum class RowRead { row, end, failed };

// An empty text and a number that is not finite do not exist: both are
// blank. Text is made fit for a cell (see cell_text).
SheetCell sheet_text(std::string_view text);
SheetCell number_cell(double number, Digits digits = Significant{});

}  // namespace tarnek
