#pragma once
// The one-row-per-data-set summary: which values, under which headings, in
// which order. Every tabular output of the summary is written from these, so
// that they cannot come to disagree.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// A text, a count, or a number that is not-a-number when it does not exist.
using SummaryValue = std::variant<std::string, int, double>;

struct SummaryColumn {
    std::string heading;
    std::function<SummaryValue(const DataSetFit&)> value;
};

std::vector<SummaryColumn> summary_columns();

}  // namespace tarnek
