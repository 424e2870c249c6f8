#pragma once
// One linked model's maximum-likelihood fit from one start.
//
// The search works in u = (B / B0, ln K), B0 the start's B, so that it does
// not depend on the scale of the rates or of the concentrations: a simplex
// search first, then Newton steps on the profile likelihood to a stationary
// point, where the gradient is checked.

#include "tarnek_fit/analysis/linked_models.hpp"

namespace tarnek {

struct SearchStart {
    double b = 0.0;
    double k = 0.0;
    double b_scale = 0.0;  // B0; the start's b when that is 0
};

struct ModelSearch {
    double b = 0.0;
    double k = 0.0;
    double log_lik = 0.0;
    bool converged = false;  // simplex converged and a stationary point reached
    int evaluations = 0;     // of the likelihood and its gradient
};

// `log_k_low`, `log_k_high`: the range of ln K searched; beyond it the
// likelihood is treated as unattainable.
ModelSearch search_model(LinkedModel model, ProfileLikelihood& likelihood, const SearchStart& start, double log_k_low,
                         double log_k_high);

}  // namespace tarnek
