#pragma once
// The rows of a table of observations, whatever file they come from: a CSV
// file's records or a workbook sheet's rows, each with its fields and the
// means to say where one of them is.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarnek {

struct TableField {
    std::string text;              // as read, without quotes or the blanks around it
    std::size_t start = 0;         // where it is: offset in a CSV record, or a sheet's column
    std::optional<double> number;  // a workbook cell that holds a number: its stored value
};

struct TableRow {
    std::vector<TableField> fields;  // the first ones, as many as were asked for
    std::size_t field_count = 0;     // every field of the row
    int line = 0;                    // the 1-based line (or sheet row) the row begins on
    std::string error;               // empty when the row was split into fields
    std::size_t error_at = 0;        // where the error is, as TableField::start
    bool ends_table = false;         // the error leaves nothing after it readable
};

// A source of rows, read in order.
class TableRows {
public:
    virtual ~TableRows() = default;

    // The next row that is not blank, keeping at most `kept_fields` of its
    // fields; false at the end.
    virtual bool next(TableRow& row, std::size_t kept_fields) = 0;

    // "name:line:column: " or "book.xlsx:Sheet1!C7: " for the field of `row`
    // that starts at `start`, and "name:line: " or "book.xlsx:Sheet1!7: " for
    // the row: how a message begins.
    virtual std::string field_place(const TableRow& row, std::size_t start) const = 0;
    virtual std::string row_place(const TableRow& row) const = 0;

    // Whether a row's number of fields is its own, to be checked against the
    // header's: in a CSV file a field too many or too few shows a misplaced
    // delimiter, while a sheet's cells cannot slip from their columns.
    virtual bool counts_fields() const = 0;

    // What a row is called in a message: "line" or "row".
    virtual std::string row_word() const = 0;

    // Whether a comma in a number is its decimal point: in a file delimited
    // by semicolons or tabs, or when asked for.
    virtual bool decimal_comma() const = 0;
};

}  // namespace tarnek
