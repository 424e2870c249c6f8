#pragma once
// Why a cell of an estimate is blank, in words, for the note beside it: a
// blank alone cannot say whether a value was not asked for, cannot be
// estimated or is an open bound.

#include <optional>
#include <string>
#include <string_view>

#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// The reasons for the blanks of one estimate's row, joined by "; ", or ""
// when nothing needs one: a term at a limit of K (`runs_to`), an estimate or
// a standard error that cannot be formed, an open or broken profile set, an
// infinite end of the bootstrap interval, an open calibrated bound. `term`
// is the term's name; K's open lower bound is its limit K -> 0.
std::string estimate_note(std::string_view term, const Estimate& estimate, const std::optional<RunsTo>& runs_to);

// Why a data set's Summary row has no estimate for some terms, or "": the
// limit of K that model 2's likelihood is highest at, or the terms that have
// none.
std::string summary_note(const DataSetFit& fit);

}  // namespace tarnek
