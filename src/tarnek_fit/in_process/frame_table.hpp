#pragma once
// A data frame's columns read as the command reads a CSV file of the same
// table: its column names are the header, each row an observation, and
// the table's rules (names, units, missing values, samples, messages) are
// the CSV reader's own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// How a column's numbers are written where a message or a name shows one:
// as the frame's own CSV file writes them, so that they read the same.
enum class NumberText {
    integer,       // a column of whole numbers: "12"
    python_float,  // a column of floats, as Python writes them: "12.0", "0.005", "1e-05"
    shortest,      // the shorter of positional and scientific, as R writes a number: "12", "0.005", "1e-05"
};

// A column of numbers, held as doubles; NaN is a missing value, as an empty
// field of a CSV file.
struct NumberColumn {
    std::vector<double> values;
    NumberText text = NumberText::python_float;
};

// One distinct value of a column of other values: its text, read as a CSV
// field is, or, when it is a number, that number as it is (as a workbook's
// number cell) with its text for messages and names.
struct FrameCell {
    std::string text;
    std::optional<double> number;
};

// A column of other values (text, mixed), each row a reference to one of
// its distinct cells; none is a missing value.
struct CodedColumn {
    std::vector<std::optional<std::size_t>> codes;
    std::vector<FrameCell> cells;
};

struct FrameColumn {
    std::string name;
    std::variant<NumberColumn, CodedColumn> values;
};

// The rows of a column.
std::size_t row_count(const FrameColumn& column);

// What reading a frame gives: its data sets, or, when its header cannot be
// read (a column missing, repeated or without a name), the command's
// message for it and no data set. A frame without columns is an empty file:
// one data set that fails with "no observations".
struct FrameRead {
    std::vector<InputDataSet> data_sets;
    std::optional<std::string> header_error;
};

// Reads the frame as a CSV file named `name` whose header is the columns'
// names and whose line n + 1 is row n (counted from 1), so that data sets,
// warnings and errors read as the command's for that file. A field's place
// in a message is "name:line:column", the column being its 1-based
// position in the frame. The columns must all be as long as the first.
FrameRead read_frame(std::string_view name, const std::vector<FrameColumn>& columns, const InputOptions& options);

}  // namespace tarnek
