#pragma once
// The one-row-per-data-set summary: which values, under which headings, in
// which order. Every tabular output of the summary is written from these, so
// that they cannot come to disagree.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// A text, a count, or a number that is not-a-number when it does not exist.
using SummaryValue = std::variant<std::string, int, double>;

// What a column holds, for an output that names it in words or shows its
// numbers to their precision. The quantities of a term, a test, a series or
// a model say which in the column's `term`, `test`, `series` or `model`.
enum class SummaryQuantity {
    name,
    count_12,
    count_13,
    count_other,
    estimate,           // of a term
    std_error,          // of a term
    profile_low,        // of a term
    profile_high,       // of a term
    residual_variance,  // of a series, model 2's
    statistic,          // of a test
    p_value,            // of a test
    bootstrap_p_value,  // of a test
    log_lik,            // of a model
    aicc,               // of a model
    warnings,
    error,
};

struct SummaryColumn {
    std::string heading;  // the name programs read it by
    SummaryQuantity quantity = SummaryQuantity::name;
    std::optional<Term> term = std::nullopt;
    std::optional<ModelTest> test = std::nullopt;
    std::optional<Series> series = std::nullopt;
    std::optional<int> model = std::nullopt;  // 1, 2 or 3
    std::function<SummaryValue(const DataSetFit&)> value;
};

std::vector<SummaryColumn> summary_columns();

}  // namespace tarnek
