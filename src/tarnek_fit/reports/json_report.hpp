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

// The same document in pieces, for a batch written as its data sets are
// done: the head (the version, the options and the opening of "data_sets"),
// each data set's object in its place (`first` for the first, which has no
// comma before it), and the tail.
std::string json_document_head(const FitOptions& options, std::string_view version);
std::string json_data_set(const DataSetFit& fit, const FitOptions& options, bool first);
// `after_data_sets`: members that follow "data_sets", from ",\n  " on.
std::string json_document_tail(bool any_data_set, std::string_view after_data_sets = {});

// JSON Lines: a first line with the version and the options, then one
// line for each data set, its object as in the document, and a newline.
std::string json_lines_head(const FitOptions& options, std::string_view version);
std::string json_line(const DataSetFit& fit, const FitOptions& options);

}  // namespace tarnek
