#pragma once
// The records of a CSV file as rows of a table. A record is one line, or
// several when a quoted field holds line breaks.

#include <cstddef>
#include <string>
#include <string_view>

#include "tarnek_fit/input/csv_fields.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/record_lines.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

// Whether a line holds nothing but blanks and tabs: no record at all.
bool is_blank_line(std::string_view line);

class CsvRows final : public TableRows {
public:
    // The delimiter is found from the first line that is not blank, the
    // header's; a record may run on for at most `options.max_line` bytes.
    // `lines` are read as rows are asked for.
    CsvRows(std::string_view name, RecordLines& lines, const InputOptions& options);
    // Records cut from a file whose header, delimited by `delimiter`, was
    // read already.
    CsvRows(std::string_view name, RecordLines& lines, const InputOptions& options, char delimiter);

    // Blank lines between records are skipped. A record whose quoted field is
    // not closed by the end of the file (or within the limit) gives an error
    // that ends the table: nothing after it can be read.
    bool next(TableRow& row, std::size_t kept_fields) override;
    // The row whose first line, not blank, `line` is: the one just read from
    // the lines by another reader, which leaves the rest of the record.
    void read_record(std::string_view line, TableRow& row, std::size_t kept_fields);
    std::string field_place(const TableRow& row, std::size_t start) const override;
    std::string row_place(const TableRow& row) const override;
    bool counts_fields() const override { return true; }
    bool decimal_comma() const override { return decimal_comma_; }
    std::string row_word() const override { return "line"; }

    // Known once the first row is read.
    char delimiter() const { return delimiter_; }

    // The text of the row read last, line ends within it included; valid
    // until the next row is read.
    std::string_view record() const { return record_; }

private:
    void know_delimiter(char delimiter);

    std::string_view name_;
    RecordLines& lines_;
    std::size_t max_record_;
    bool asked_decimal_comma_;
    bool delimiter_known_ = false;
    char delimiter_ = ',';
    bool decimal_comma_ = false;
    std::string_view record_;  // the record read last, line ends within it included
    CsvLine split_;            // the record read last, split
};

}  // namespace tarnek
