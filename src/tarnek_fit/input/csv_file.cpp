/*
 * Chains the readers: `rows` keeps a reference to `lines` and pulls from it as read_table asks, so
 * `lines` must outlive it.
 */
#include "tarnek_fit/input/csv_file.hpp"

#include "tarnek_fit/input/csv_rows.hpp"
#include "tarnek_fit/input/table_file.hpp"

namespace tarnek {

std::vector<InputDataSet> read_csv_file(std::string_view name, std::string_view contents, const InputOptions& options) {
    TextRecordLines lines(contents);
    CsvRows rows(name, lines, options);
    return read_table(name, rows, options);
}

}  // namespace tarnek
