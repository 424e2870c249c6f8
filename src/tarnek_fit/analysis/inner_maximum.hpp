#pragma once
// For K fixed, the B that maximises each linked model's likelihood exactly.
//
// With g = c / (K + c), each series' residual sum of squares is a quadratic
// in B: Q12(B) = sum (e + B h)^2 over 12C, e and h the rates and g with what
// the 12C series' own parameters fit taken out (its mean, or its line on
// conc), and Q13(B) = sum (r - B g)^2 over 13C.

#include <algorithm>
#include <array>
#include <optional>

#include "tarnek_fit/analysis/linked_models.hpp"

namespace tarnek {

struct SeriesQuadratics {
    double n12 = 0.0;
    double n13 = 0.0;
    double ee = 0.0;  // Q12(B) = ee + 2 B eh + B^2 hh
    double eh = 0.0;
    double hh = 0.0;
    double rr = 0.0;  // Q13(B) = rr - 2 B gr + B^2 gg
    double gr = 0.0;
    double gg = 0.0;

    double q12(double b) const { return ee + b * (2.0 * eh + b * hh); }
    double q13(double b) const { return rr + b * (b * gg - 2.0 * gr); }
    // Each series' smallest sum of squares over B alone, as a share of its
    // sum at B = 0: where one of them dips, the likelihood may have a
    // narrow peak that a scan steps over.
    double share12() const { return hh > 0.0 && ee > 0.0 ? std::max(ee - eh * eh / hh, 0.0) / ee : 1.0; }
    double share13() const { return gg > 0.0 && rr > 0.0 ? std::max(rr - gr * gr / gg, 0.0) / rr : 1.0; }
};

struct InnerMaximum {
    double b = 0.0;
    double q12 = 0.0;  // the sums of squares at b
    double q13 = 0.0;
    // A series the curve fits exactly: the model's likelihood has no
    // maximum (a variance of its own runs to 0).
    bool unbounded = false;
};

// Newton steps on F after the cubic's root, for sums that keep their digits:
// a scan, whose sums lose some, needs none.
enum class RootPolish { none, newton };

// Model 1 (one variance): B minimises Q12 + Q13. Models 2 and 3 (a variance
// each): B minimises F(B) = N12 ln Q12 + N13 ln Q13, whose stationary points
// are the real roots of N12 Q12' Q13 + N13 Q13' Q12 = 0, a cubic. Its leading
// coefficient is positive, so with three roots the outer two are the minima
// of F, and they are compared. The sums should be of order one (the data
// scaled) for the cubic to be well conditioned.
//
// `near`: the B of a neighbouring K, where a scan has one. Newton steps on
// the cubic from there find a root; when the rest of the cubic, deflated,
// has no real root, that root is the only one and the full solution is
// spared; otherwise it is found as without.
// The coefficients (cubic first) of the polynomial whose real roots are the
// stationary points of F for models 2 and 3.
std::array<double, 4> stationary_cubic(const SeriesQuadratics& q);

InnerMaximum inner_maximum(LinkedModel model, const SeriesQuadratics& q, RootPolish polish,
                           std::optional<double> near = std::nullopt);

}  // namespace tarnek
