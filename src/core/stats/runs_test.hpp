#pragma once

#include <span>
#include <vector>

namespace tarnek {

struct RunsTestResult {
    int runs = 0;  // maximal stretches of one sign among the signed values
    int n_positive = 0;
    int n_negative = 0;
    double p_value = 0;  // two-sided; not-a-number when either sign is absent
};

// Wald-Wolfowitz runs test on residuals already in their order. Values
// without a sign (zeros, and not-a-numbers) are left out. The P-value comes
// from the exact distribution of the number of runs given the two counts,
// every arrangement of the signs being equally likely:
// min(1, 2 min(P(R <= runs), P(R >= runs))).
RunsTestResult runs_test(std::span<const double> residuals);

// The residuals rearranged by increasing concentration. Equal concentrations
// keep their input order, so the runs counted on the result do not depend on
// the sorting algorithm; not-a-number concentrations go last. Throws
// std::invalid_argument when the two lengths differ.
std::vector<double> order_by_concentration(std::span<const double> conc, std::span<const double> residuals);

}  // namespace tarnek
