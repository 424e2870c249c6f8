#pragma once
// A linked model's fit as a search reports it, and the Newton steps that
// finish a fit found near its optimum.
//
// The steps work in u = (B / B0, ln K), B0 the start's B, so that they do
// not depend on the scale of the rates or of the concentrations: Newton
// steps on the profile likelihood to a stationary point, where the gradient
// is checked.

#include <optional>

#include "tarnek_fit/analysis/global_k_search.hpp"
#include "tarnek_fit/analysis/linked_models.hpp"

namespace tarnek {

struct SearchStart {
    double b = 0.0;
    double k = 0.0;
    double b_scale = 0.0;  // B0; the start's b when that is 0
};

struct ModelSearch {
    // At a limit of K, a point on the way to it, 12 log units beyond the
    // concentrations: B the plateau (K -> 0), or B / K the initial slope
    // (K -> infinity).
    double b = 0.0;
    double k = 0.0;
    double log_lik = 0.0;    // at a limit, the limit's supremum
    bool converged = false;  // a stationary point reached, or the limit's supremum
    int evaluations = 0;     // of the likelihood and its gradient
    ProfilePoint point;      // the closed-form parameters at the optimum
    std::optional<KLimit> limit;
    // At a limit, the limit model's own B: the plateau (K -> 0) or the
    // initial slope B / K (K -> infinity), exactly.
    double limit_b = 0.0;
    std::optional<KMode> second_mode;  // the highest separate local maximum besides
};

// Newton steps alone from `start`; `log_k_low`, `log_k_high`: the range of
// ln K beyond which the likelihood is treated as unattainable.
ModelSearch polish_model(LinkedModel model, ProfileLikelihood& likelihood, const SearchStart& start, double log_k_low,
                         double log_k_high);

}  // namespace tarnek
