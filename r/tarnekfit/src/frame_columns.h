#pragma once
// A data frame's columns as the command's reader of a table takes them:
// numbers stay the doubles they are, other values are their text as R
// writes them in a CSV file, and NA is a missing value.

#include <vector>

#include <Rcpp.h>

#include "tarnek_fit/in_process/frame_table.hpp"

namespace tarnekfit {

// The columns of `frame`, in order. Each must be a double, integer,
// character, logical or factor vector (the R code turns any other kind into
// text first); a column of another kind is an Rcpp::exception.
std::vector<tarnek::FrameColumn> frame_columns(const Rcpp::List& frame);

}  // namespace tarnekfit
