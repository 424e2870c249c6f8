#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// Every data set's results as one JSON document, keys in a fixed order, two
// spaces of indent and a final newline. A value that does not exist is null;
// every number reads back to the very double it was written from.
std::string format_json(const std::vector<DataSetFit>& fits, const FitOptions& options, std::string_view version);

}  // namespace tarnek
