#pragma once
// An input of which nothing could be read, told from one whose data sets
// were read and failed.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"

namespace tarnek {

// The reason when the data sets read from one file are only the failure of
// the file itself, before any of its lines: it cannot be opened or read, or
// is of no kind that is read (a message "name: reason", without a line).
// None when there are data sets to report, even failed ones: an empty file
// ("no observations") and an error at a line are its data set's.
std::optional<std::string> whole_input_failure(const std::vector<InputDataSet>& read);

}  // namespace tarnek
