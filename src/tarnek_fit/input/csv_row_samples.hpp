#pragma once
// The rows of a CSV file's table read only as far as their samples, to tell
// where each sample's rows end: a line without a quote (nearly every line)
// is read here at once, its fields never copied; a line with one is read by
// CsvRows, as every row is when its values are read, with the same result.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tarnek_fit/input/csv_rows.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/record_lines.hpp"
#include "tarnek_fit/input/table_header.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

// A row's sample as row_sample tells it.
struct CsvRowSample {
    bool skipped = false;                    // every field empty: no row at all
    std::optional<std::string_view> sample;  // none when it cannot be told
    bool ends_table = false;                 // a quote never closed: row() holds the error
};

class CsvRowSamples {
public:
    // `rows` reads `lines` and has read the header, whose sample column
    // `header` names; all must outlive the object.
    CsvRowSamples(RecordLines& lines, CsvRows& rows, const Header& header);

    // The next row's sample, valid until next() is called again; false at
    // the end of the table.
    bool next(CsvRowSample& told);

    // Of the row read last: its text (line ends within it included), the
    // line it begins on, and, when it held a quote, the row as CsvRows read it.
    std::string_view record() const { return record_; }
    int line() const { return line_; }
    const TableRow& row() const { return split_; }

private:
    RecordLines& lines_;
    CsvRows& rows_;
    const Header& header_;
    std::size_t sample_field_;
    std::string_view record_;
    int line_ = 0;
    TableRow split_;
    std::string sample_;  // of a row CsvRows read
};

// Whether each sample's rows come together, so that a sample's data set can
// be read as soon as another sample's row follows, and no quote left open
// ends the table. `rows` reads `lines` from the table's start. Only the
// header and each row's sample are read, and reading stops at the first
// sample that comes back after another began. A table without a sample
// column, or whose header cannot be read, is one data set either way.
bool samples_come_together(RecordLines& lines, CsvRows& rows, const InputOptions& options);

}  // namespace tarnek
