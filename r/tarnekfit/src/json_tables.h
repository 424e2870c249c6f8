#pragma once
// The tables of a fit in long form, read from the JSON document the command
// writes, a data set's piece at a time: every number is read back to the
// very double the command wrote, and a null (a value that does not exist)
// becomes NA.

#include <string>

#include <Rcpp.h>

#include "tarnek_fit/in_process/module_fit.hpp"

namespace tarnekfit {

// A named list of data frames of the document module_json(fit) gives:
// data_sets, estimates, models, parameters, covariance, tests,
// diagnostics, residuals, warnings, errors, comparisons, shared and
// pairwise.
Rcpp::List json_tables(const tarnek::ModuleFit& fit);

// The rows of the curves' CSV text (data_set, series, conc, fitted,
// conf_low, conf_high) as a data frame; an empty field is NA.
Rcpp::List curves_table(const std::string& csv);

}  // namespace tarnekfit
