/*
 * Keeps one sample's records as text and parses them later with the same row steps SampleCutter
 * uses for a whole table. Calls to add() come first, in file order; read() builds its readers
 * locally and leaves the records unchanged.
 */
#include "tarnek_fit/input/sample_records.hpp"

#include <new>
#include <utility>

#include "tarnek_fit/input/csv_rows.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/read_input.hpp"
#include "tarnek_fit/input/record_lines.hpp"
#include "tarnek_fit/input/table_row.hpp"

namespace tarnek {

void SampleRecords::add(std::string_view record, int line) {
    text_ += record;
    // CutRecordLines finds the next record just past this LF: after "a,1" the next begins at
    // offset 4.
    text_ += '\n';
    lines_.push_back(line);
}

InputDataSet SampleRecords::read() const {
    const CsvTable& table = *table_;
    try {
        CutRecordLines lines(text_, lines_);
        // The header is not among the records, so its delimiter is passed in.
        CsvRows rows(table.name, lines, table.options, table.delimiter);
        Gathering gathering;
        gathering.set.name = name_;
        TableRow split;
        // Only whole records were cut, so none of them leaves a quote open.
        while (rows.next(split, table.header.needed_fields)) {
            Row row = read_row(split, rows, table.header);
            if (!row.place.skipped) gather_row(gathering, std::move(row), split, rows, table.header);
        }
        InputDataSet set = finished_data_set(std::move(gathering), table.notes);
        limit_observations(set, table.options);
        return set;
    } catch (const std::bad_alloc&) {
        return unreadable_input(table.name, table.name + ": out of memory while reading it");
    }
}

}  // namespace tarnek
