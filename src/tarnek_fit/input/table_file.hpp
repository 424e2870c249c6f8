#pragma once
// A table of observations, from a CSV file or a workbook sheet: a header row
// naming the columns, then one observation per row.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/table_header.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

// How a table's rows are gathered into the data sets of their samples.
enum class SampleRows {
    // Gathered whole: a sample's rows may be anywhere in the table.
    anywhere,
    // Each sample's rows come together, so that its data set is given as soon
    // as another sample's row follows, before the rest of the table is read.
    // A sample that came back later would be a data set of its own: only a
    // table that samples_come_together() accepts is read so.
    together,
};

// The data sets of a table, one at a time. The first row is the header.
// Without a sample column the table is one data set named `name`; with one,
// each sample value is a data set "name:sample", in the order the samples
// first appear. A row that cannot be read fails its own sample's data set
// (a row whose sample cannot be told, the data set "name:"); a table that
// cannot be read gives one data set holding the error. Rows are read as
// read_row reads them. With InputOptions::family_column, every row of a data
// set must name one family there: an empty field, or a second value, fails
// the data set, which is then of no family.
class TableDataSets {
public:
    // Reads the header; `name` and `rows` must outlive the object.
    TableDataSets(std::string_view name, TableRows& rows, const InputOptions& options, SampleRows sample_rows);

    std::optional<InputDataSet> next();

private:
    // A data set as it is gathered, with the lines of its observations left
    // out as missing.
    struct Gathering {
        InputDataSet set;
        std::vector<int> missing_lines;
        std::optional<std::string> family;  // as the first row read names it
        int family_line = 0;                // that row's line
    };

    bool gather_row();
    std::optional<std::string> take_family(Gathering& gathering) const;
    Gathering& gathering_for(const std::optional<std::string>& sample);
    InputDataSet finished(Gathering&& gathering) const;

    std::string_view name_;
    TableRows& rows_;
    SampleRows sample_rows_;
    Header header_;
    bool by_sample_ = false;
    std::string unused_note_;
    std::optional<InputDataSet> failed_;  // the table's own failure, given alone
    bool rows_ended_ = false;
    bool ended_ = false;
    std::size_t given_ = 0;  // data sets given
    // Every sample's data set when gathered anywhere; the current sample's
    // alone when together, the one before it in `completed_` until it is given.
    std::vector<Gathering> sets_;
    std::unordered_map<std::string, std::size_t> set_of_sample_;  // by sample, gathered anywhere
    std::optional<std::string> current_sample_;                   // together
    std::optional<Gathering> completed_;                          // together
    TableRow split_;
};

// Every data set of the table at once (SampleRows::anywhere).
std::vector<InputDataSet> read_table(std::string_view name, TableRows& rows, const InputOptions& options);

// Whether the table can be read SampleRows::together: each sample's rows come
// together, and no quote left open ends the table. Only the header and each
// row's sample are read, and reading stops at the first sample that comes
// back after another began. A table without a sample column, or whose header
// cannot be read, is one data set either way.
bool samples_come_together(TableRows& rows, const InputOptions& options);

}  // namespace tarnek
