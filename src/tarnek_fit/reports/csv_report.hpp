#pragma once

#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// One row per data set under a fixed header, LF line ends. A value that does
// not exist is an empty field; numbers read back exactly; text is quoted
// only when it must be.
std::string format_csv(const std::vector<DataSetFit>& fits);

// The same in pieces, for a batch written as its data sets are done: the
// header line, and one data set's line.
std::string csv_header();
std::string csv_row(const DataSetFit& fit);

}  // namespace tarnek
