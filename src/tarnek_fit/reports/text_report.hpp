#pragma once

#include <string>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// One data set's results for reading on a terminal: its warnings first;
// each estimate and its interval bounds to the precision of its standard
// error (two significant digits), other numbers to six significant digits;
// one notation a column; "-" for a value that does not exist and "not
// estimable", with the reason beside it, for an estimate at a limit of K.
// Sections with nothing in them are left out. Ends with a newline.
std::string format_text_report(const DataSetFit& fit);

// What stands between the reports of two data sets: a blank line, a rule
// and a blank line.
std::string text_report_separator();

}  // namespace tarnek
