#pragma once
// The three linked models as functions of (B, K) alone: everything else (the
// total production and the residual variances) takes its maximum-likelihood
// value in closed form.

#include <array>
#include <span>
#include <vector>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/series_columns.hpp"

namespace tarnek {

enum class LinkedModel {
    one_variance = 1,   // A - f and f, one residual variance
    two_variances = 2,  // A - f and f, a variance for each series
    linear_total = 3,   // a + s conc - f and f, a variance for each series
};

// The number of free parameters, the variances included.
int parameter_count(LinkedModel model);

struct ProfilePoint {
    double log_lik = 0.0;  // with all its terms
    double a = 0.0;        // A, or model 3's intercept
    double slope = 0.0;    // model 3's s; 0 otherwise
    double s12 = 0.0;      // residual sums of squares
    double s13 = 0.0;
    int n12 = 0;
    int n13 = 0;
};

// Evaluates the profile likelihood of one data set, many times: the series
// are held apart, what does not depend on (B, K) is summed once, and the
// curve is computed once an evaluation. Sums of squares are taken about the
// means, so that a shift or scale of the data costs no precision.
class ProfileLikelihood {
public:
    // `data` holds 12C and 13C observations only; others are ignored.
    explicit ProfileLikelihood(std::span<const Observation> data);

    int n12() const { return static_cast<int>(series_.conc12.size()); }
    int n13() const { return static_cast<int>(series_.conc13.size()); }

    ProfilePoint at(LinkedModel model, double b, double k);
    // The gradient of the profile log-likelihood with respect to (B, K). By
    // the envelope theorem the closed-form parameters contribute nothing: the
    // residuals are orthogonal to what they fit.
    std::array<double, 2> gradient(LinkedModel model, double b, double k);

private:
    struct Residuals;
    Residuals residuals(LinkedModel model, double b, double k);

    SeriesColumns series_;
    double mean_conc12_ = 0.0;
    double centred_conc_squares12_ = 0.0;  // sum (c - mean c)^2 over 12C
    std::vector<double> f12_, y12_;        // scratch: the curve, rate + curve
};

}  // namespace tarnek
