#pragma once
// Whether a series' curve can pass through every one of its observations
// for some K: then a model that gives the series a residual variance of its
// own has no maximum (the variance runs to 0 there).
//
// With g = c / (K + c) the curves are linear in their other parameters, so
// at each K the question is whether the rates lie in the span of the
// curve's columns. With no more observations than columns they do at every
// K (unless repeated concentrations disagree); with one observation more
// they do where the signed residual det[X | r] / (vol X |r|) changes sign,
// which a scan in ln K (the limits K -> 0 and K -> infinity included) finds
// even when the exact fit is at one isolated K. With more observations still
// an exact fit is not decided here: the fits see a residual variance of 0.

#include <optional>
#include <span>

namespace tarnek {

enum class SeriesCurve {
    total_less_curve,  // A - B g: the 12C series of models 1 and 2
    line_less_curve,   // a + s c - B g: the 12C series of model 3
    curve,             // B g: the 13C series
};

// Where an exact fit is possible.
enum class ExactFitPlace {
    every_k,    // at every K
    finite_k,   // at one K (or a few), the `log_k` given
    k_to_zero,  // as K -> 0
    k_to_infinity,
};

struct ExactFit {
    ExactFitPlace place = ExactFitPlace::every_k;
    double log_k = 0.0;  // with finite_k: near where (of the concentrations as given)
};

// The relative residual |r - X b| / |r| below which a fit is exact.
inline constexpr double exact_fit_tolerance = 1.0E-10;

// `conc` and `rate` are one series' observations. None when no K lets the
// curve pass through them all.
std::optional<ExactFit> exact_fit(SeriesCurve curve, std::span<const double> conc, std::span<const double> rate);

}  // namespace tarnek
