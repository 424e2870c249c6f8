#pragma once
// The data sets of a CSV file's table whose samples come together, each
// sample cut as its records as soon as another sample's row follows: of each
// row only its sample is read, and the rest is left to whoever reads the
// records.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tarnek_fit/input/csv_row_samples.hpp"
#include "tarnek_fit/input/csv_rows.hpp"
#include "tarnek_fit/input/data_set_to_read.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/sample_records.hpp"

namespace tarnek {

// Gives the data sets that read_table gives for a table that
// samples_come_together() accepts, in the same order: a sample that came
// back later would be a data set of its own. A table without a sample
// column, or that cannot be read, is read here whole as its one data set.
class SampleCutter {
public:
    // Reads the header; `name`, `lines` and `rows`, which reads them, must
    // outlive the object.
    SampleCutter(std::string_view name, RecordLines& lines, CsvRows& rows, const InputOptions& options);

    std::optional<DataSetToRead> next();

private:
    bool cut_row();
    InputDataSet read_whole();

    std::string_view name_;
    RecordLines& lines_;
    CsvRows& rows_;
    std::optional<InputDataSet> alone_;  // the table's failure, given alone
    std::shared_ptr<const CsvTable> table_;
    bool by_sample_ = false;
    bool rows_ended_ = false, ended_ = false;
    std::size_t given_ = 0;
    std::optional<SampleRecords> current_;  // the sample whose rows are being read
    std::optional<std::string> current_sample_;
    std::optional<SampleRecords> completed_;  // the one before, until it is given
    std::optional<CsvRowSamples> samples_;    // once the header is read, with a sample column
    TableRow split_;
};

}  // namespace tarnek
