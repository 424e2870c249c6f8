#pragma once
// One sample's records, cut from a CSV file whose samples come together, and
// read into the sample's data set apart from the file: reading the file in
// order only finds where each sample's rows end, and the numbers in them are
// read by whichever thread has the time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/table_gathering.hpp"
#include "tarnek_fit/input/table_header.hpp"

namespace tarnek {

// What the header of a CSV file's table says, shared by its samples' records.
struct CsvTable {
    std::string name;  // the file's, as messages begin with it
    Header header;
    TableNotes notes;
    char delimiter = ',';
    InputOptions options;
};

class SampleRecords {
public:
    // The records of the data set `name` of `table`, none yet.
    SampleRecords(std::shared_ptr<const CsvTable> table, std::string name)
        : table_(std::move(table)), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Room for as many records and bytes as `other` holds: samples are
    // often alike.
    void reserve_like(const SampleRecords& other) {
        text_.reserve(other.text_.size());
        lines_.reserve(other.lines_.size());
    }

    // Adds the next record, which begins on `line` of the file.
    void add(std::string_view record, int line);

    // The data set, with the same contents, messages and warnings as reading
    // the sample's rows in the whole file gives. Memory that runs out while
    // it is read makes it a data set that says so.
    InputDataSet read() const;

private:
    std::shared_ptr<const CsvTable> table_;
    std::string name_;
    std::string text_;        // the records, each followed by one LF
    std::vector<int> lines_;  // the line each record begins on
};

}  // namespace tarnek
