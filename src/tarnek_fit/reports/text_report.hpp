#pragma once

#include <string>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// One data set's results for reading on a terminal: numbers to six
// significant digits, "-" for a value that does not exist, columns aligned.
// Sections with nothing in them are left out. Ends with a newline; callers
// put a blank line between the reports of several data sets.
std::string format_text_report(const DataSetFit& fit);

}  // namespace tarnek
