#pragma once
// The supremum of a family's log-likelihood with a term, or the whole
// curve, shared by its data sets, by brute force: the reference the shared
// fits are checked by.
// - A shared term: a grid over its value (over ln K for K), at each value
//   the sum of each data set's own profile by the reference's grid search
//   over its other parameters; the grid's highest maxima refined by golden
//   sections; for K the two edges K -> 0 and K -> infinity besides.
// - The shared curve: a grid over ln K, at each K the best (A, B) by
//   Nelder-Mead from each data set's own (A, B) at that K and from the
//   pooled least-squares values; the grid's highest maxima refined by golden
//   sections over ln K; the edges as models of their own.

#include <span>

#include "tarnek_fit/reference/brute_force.hpp"
#include "tarnek_fit/reference/fit_problem.hpp"
#include "tarnek_fit/reference/reference_observation.hpp"

namespace tarnek::reference {

struct JointGrid {
    int points = 61;                       // over the shared value, or over ln K for the curve
    int refined = 3;                       // the grid's highest maxima refined
    SearchGrid profile{141, 61, 15.0, 5};  // each data set's own search at a held value
};

struct JointSupremum {
    double log_lik = 0.0;
    double at = 0.0;  // the shared value (ln K for K and the curve); at an edge of K its end
    Shape shape = Shape::finite_k;
};

// The grid spans each data set's own estimate of the term, widened.
JointSupremum shared_term_supremum(std::span<const TwoSeriesValues> family, HeldTerm term, const JointGrid& grid = {});

JointSupremum shared_curve_supremum(std::span<const TwoSeriesValues> family, const JointGrid& grid = {});

}  // namespace tarnek::reference
