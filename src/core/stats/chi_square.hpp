#pragma once

namespace tarnek {

// P(X > statistic) for X chi-square with `df` degrees of freedom, computed
// directly as the upper tail so that small P-values keep their precision.
// A negative statistic counts as 0 (P = 1) and +infinity gives 0; a
// not-a-number statistic, or `df` not positive and finite, gives not-a-number.
double chi_square_upper_tail(double statistic, double df);

// The x with P(X <= x) = probability. 0 and 1 give 0 and +infinity; a
// probability outside [0, 1], or `df` not positive and finite, gives
// not-a-number.
double chi_square_quantile(double probability, double df);

}  // namespace tarnek
