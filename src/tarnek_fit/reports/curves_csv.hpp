#pragma once

#include <string>
#include <vector>

#include "tarnek_fit/curves/curve_table.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// Model 2's fitted curves of every data set on a fine grid, one row a series
// and concentration under the header data_set,series,conc,fitted,conf_low,
// conf_high, LF line ends: the 12C series' rows, then the 13C's, data set by
// data set. conf_low and conf_high are the pointwise confidence band at the
// options' level, empty where there is none; numbers read back exactly. A
// failed data set, or one without model 2's curve, has no rows.
std::string format_curves_csv(const std::vector<DataSetFit>& fits, const CurveTableOptions& options);

// The same in pieces: the header line, and one data set's rows.
std::string curves_csv_header();
std::string curves_csv_rows(const DataSetFit& fit, const CurveTableOptions& options);

}  // namespace tarnek
