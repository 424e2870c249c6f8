#include "tarnek_fit/input/sample_cutter.hpp"

#include <utility>
#include <variant>

#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/read_input.hpp"
#include "tarnek_fit/input/table_file.hpp"
#include "tarnek_fit/input/table_row.hpp"

namespace tarnek {

SampleCutter::SampleCutter(std::string_view name, RecordLines& lines, CsvRows& rows, const InputOptions& options)
    : name_(name), lines_(lines), rows_(rows) {
    std::variant<Header, InputDataSet> start = read_table_header(name, rows, options);
    if (InputDataSet* failed = std::get_if<InputDataSet>(&start)) {
        alone_ = std::move(*failed);
        return;
    }
    Header& header = std::get<Header>(start);
    by_sample_ = field_of(header, Column::sample).has_value();
    TableNotes notes = table_notes(header, rows);
    table_ = std::make_shared<const CsvTable>(
        CsvTable{std::string(name), std::move(header), std::move(notes), rows.delimiter(), options});
    if (by_sample_) samples_.emplace(lines_, rows_, table_->header);
}

std::optional<DataSetToRead> SampleCutter::next() {
    if (ended_) return std::nullopt;
    if (!alone_ && !by_sample_) alone_ = read_whole();
    if (!alone_) {
        while (!rows_ended_ && !alone_ && !completed_) rows_ended_ = !cut_row();
    }
    if (alone_) {
        ended_ = true;
        return std::move(*alone_);
    }
    std::optional<SampleRecords>& records = completed_ ? completed_ : current_;
    if (records) {
        DataSetToRead set(std::move(*records));
        records.reset();
        ++given_;
        return set;
    }
    ended_ = true;
    if (given_ == 0) return unreadable_input(name_, std::string(name_) + ": no observations");
    return std::nullopt;
}

// Reads the next row into its sample's records; false at the end of the table.
bool SampleCutter::cut_row() {
    CsvRowSample told;
    if (!samples_->next(told)) return false;
    // A quote that is never closed leaves no row after it to read: only a
    // file that changed since samples_come_together() read it has one.
    if (told.ends_table) {
        const TableRow& row = samples_->row();
        alone_ = unreadable_input(name_, rows_.field_place(row, row.error_at) + row.error);
        current_.reset();
        return false;
    }
    if (told.skipped) return true;
    if (!current_ || told.sample != current_sample_) {
        // Another sample's row: the current sample's rows have ended.
        if (current_) completed_ = std::move(current_);
        current_sample_ = told.sample;
        current_.emplace(table_, sample_data_set_name(name_, current_sample_));
        if (completed_) current_->reserve_like(*completed_);
    }
    current_->add(samples_->record(), samples_->line());
    return true;
}

// The table without a sample column: one data set of all its rows.
InputDataSet SampleCutter::read_whole() {
    const Header& header = table_->header;
    Gathering gathering;
    gathering.set.name = std::string(name_);
    while (rows_.next(split_, header.needed_fields)) {
        if (split_.ends_table)
            return unreadable_input(name_, rows_.field_place(split_, split_.error_at) + split_.error);
        Row row = read_row(split_, rows_, header);
        if (!row.place.skipped) gather_row(gathering, std::move(row), split_, rows_, header);
    }
    InputDataSet set = finished_data_set(std::move(gathering), table_->notes);
    limit_observations(set, table_->options);
    return set;
}

}  // namespace tarnek
