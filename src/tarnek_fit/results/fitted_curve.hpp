#pragma once
// The rates a model fitted, from its fit: every output and every use of a
// fitted curve takes them from here, so that a fit at a limit of K gives the
// limit's curve exactly.

#include <optional>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/not_a_number.hpp"

namespace tarnek {

// The labelled (13C) series' curve f: B c / (K + c) at a finite K; as
// K -> 0 the plateau B wherever c > 0 (and 0 elsewhere, as each finite K
// gives at c = 0); as K -> infinity the line beta c.
struct LabelledCurve {
    std::optional<KLimit> limit = std::nullopt;
    double b = not_a_number;              // B, also the plateau
    double k = not_a_number;              // at a finite K
    double initial_slope = not_a_number;  // beta = B / K, as K -> infinity
};

// The shape u(c) of the curve at a limit of K, which is b u(c) with b the
// plateau B or the initial slope.
inline double limit_shape(KLimit limit, double conc) {
    if (limit == KLimit::zero) return conc > 0.0 ? 1.0 : 0.0;
    return conc;
}

inline double labelled_rate(const LabelledCurve& curve, double conc) {
    if (!curve.limit) return curve.b * conc / (curve.k + conc);
    // 0, not B 0, where c <= 0: no -0 from a negative plateau.
    if (*curve.limit == KLimit::zero) return limit_shape(KLimit::zero, conc) > 0.0 ? curve.b : 0.0;
    return curve.initial_slope * limit_shape(KLimit::infinity, conc);
}

template <class Parameters>
LabelledCurve labelled_curve(const ModelFit<Parameters>& fit) {
    return {fit.k_limit, fit.parameters.b, fit.parameters.k, fit.initial_slope};
}

// The total production each model fits, from which the 12C series' curve
// is taken: A, or model 3's line a + s c.
inline double total_rate(const Model1Parameters& p, double) { return p.a; }
inline double total_rate(const Model2Parameters& p, double) { return p.a; }
inline double total_rate(const Model3Parameters& p, double conc) { return p.intercept + p.slope * conc; }

// A series' fitted rate at `conc`: total - f for 12C, f for 13C.
template <class Parameters>
double fitted_rate(const ModelFit<Parameters>& fit, Series series, double conc) {
    const double f = labelled_rate(labelled_curve(fit), conc);
    return series == Series::c12 ? total_rate(fit.parameters, conc) - f : f;
}

}  // namespace tarnek
