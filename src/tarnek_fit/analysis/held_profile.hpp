#pragma once
// Model 2's profile likelihood with one parameter held, as a maximum over
// ln K alone: for each K every other parameter has an exact maximum.
// - A held: both series' sums of squares are quadratics in B, whose best B
//   is the best real root of a cubic.
// - P = 100 B / A held: B = P A / 100 makes both series linear in A, and
//   the best A is again a root of a cubic.
// - B held: A is the mean of rate + f over the 12C series, and nothing but K
//   is left. The initial slope B / K held is B held at (B / K) K.
// - K held: model 2 at that K.
// The limits of K belong to every profile: as K -> 0 the curve is the
// plateau (g = 1 where c > 0); as K -> infinity it is the line beta c with A
// held (beta free), the line with its own slope with B / K held, and f = 0
// with B or P held.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/profile_over_k.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

// What a profile holds: one of model 2's terms, or the initial slope B / K.
enum class Profiled { A, B, K, P, initial_slope };

constexpr Profiled profiled(Term term) {
    switch (term) {
        case Term::A:
            return Profiled::A;
        case Term::B:
            return Profiled::B;
        case Term::K:
            return Profiled::K;
        case Term::P:
            break;
    }
    return Profiled::P;
}

// The profile's maximum at one held value, and where it lies. At K -> 0, k
// is 0; at K -> infinity k is infinite and b is the initial slope B / K.
struct HeldMaximum {
    double log_lik = 0.0;  // with all its terms; +infinity when a series is fitted exactly
    double a = 0.0;
    double b = 0.0;
    double k = 0.0;
    std::optional<KLimit> limit;
    double inner = 0.0;  // the inner maximum's variable, scaled: a start at a neighbouring K
    // Each series' own best share of its sum of squares over the free linear
    // parameter (1 with none): a dip marks a peak narrower than a scan's steps.
    double share12 = 1.0, share13 = 1.0;
};

// The profile at one held value with the ln K of its scan's local maxima
// (the best's first): where searches that follow the held value start.
struct HeldModes {
    HeldMaximum best;
    std::vector<double> log_k;
    std::vector<double> log_lik;  // the profile at each of them (the scan's, but the best's)
};

// The best near one ln K, and where the search over ln K ended: the place to
// start from at a neighbouring held value.
struct NearMaximum {
    HeldMaximum best;
    double log_k = 0.0;
};

// Model 2's profile with K held at each point of a profile's scan: the
// profile with A, B or P held is nowhere above it, as it holds one more term.
struct ScanBound {
    std::vector<double> log_lik;
    // Points beside a dip of its shares (or where a series is fitted nearly
    // exactly): a peak narrower than the scan's steps can lie there.
    std::vector<bool> narrow;
};

class HeldProfile {
public:
    // `data` holds 12C and 13C observations only, with a positive
    // concentration among them.
    explicit HeldProfile(std::span<const Observation> data);

    // The profile at one held value: the best over a scan of ln K, its
    // highest local maxima refined, and the limits of K. With K held, model
    // 2 at that K.
    HeldMaximum at(Profiled term, double value) const;
    // Room for one evaluation's terms, kept by a caller that evaluates a
    // profile many times (a shared K's sum along its searches).
    struct Scratch;
    // As `at`, with K held in `scratch`'s room (the rest as `at`).
    HeldMaximum at(Profiled term, double value, Scratch& scratch) const;
    // With K held, along a scan of K: the inner maximum begun from the one
    // at the scan's last point, kept in `scratch`.
    HeldMaximum along(Profiled term, double value, Scratch& scratch) const;
    HeldModes at_with_modes(Profiled term, double value) const;
    // The bound over this profile's scan.
    ScanBound scan_bound() const;
    // The global profile at one held value, given the maximum a local search
    // found there (`followed`): the scan only where `bound` lets the profile
    // come near it. When the scan sees nothing that could rise to it (a
    // maximum elsewhere, a limit, a dip of a series' share beside which a
    // narrow peak can lie), `followed` is the global maximum and the modes
    // are its place and the scan's maxima; otherwise `at_with_modes`.
    HeldModes checked_beside(Profiled term, double value, const ScanBound& bound, const NearMaximum& followed) const;
    // A local search: the best over ln K about `log_k` (followed outwards
    // while the maximum lies at the bracket's end), beside the limits of K.
    // Cheaper than `at` by the scan, and never higher than the global value
    // but by its own last digits; it can miss a maximum elsewhere in ln K.
    NearMaximum near(Profiled term, double value, double log_k) const;
    // The same with its search over ln K settled to `bits` only.
    NearMaximum near(Profiled term, double value, double log_k, int bits) const;
    // The same in `scratch`'s room, as a caller that searches many times does.
    NearMaximum near(Profiled term, double value, double log_k, int bits, Scratch& scratch) const;
    // At one finite K, and at a limit of K.
    HeldMaximum at_k(Profiled term, double value, double log_k) const;
    HeldMaximum at_limit(Profiled term, double value, KLimit limit) const;
    // The supremum the profile tends to as the held value runs to +infinity
    // (direction +1) or to -infinity (-1); for K, to infinity (+1) or to 0
    // (-1). Minus infinity where the likelihood falls without bound.
    double far_log_lik(Profiled term, int direction) const;
    // Both at once, towards -infinity (or 0) first: with P held they share
    // the profile at A = 0.
    std::array<double, 2> far_log_liks(Profiled term) const;

    double log_k_low() const { return log_k_low_; }
    double log_k_high() const { return log_k_high_; }

private:
    struct Level {
        double conc = 0.0;  // scaled
        double n12 = 0.0;
        double m12 = 0.0;  // the mean of its 12C rates less the series' mean
        double n13 = 0.0;
        double m13 = 0.0;  // the mean of its 13C rates
    };
    // g = c / (K + c) at each level and u = 1 - g, kept apart so that both
    // keep their digits; `g_scale` makes B g of order one.
    struct Shape {
        std::vector<double> g, u;
        double g_scale = 1.0;
        double k = 0.0;  // K itself, in the data's units (at a finite K)
    };
    Shape finite_shape(double log_k) const;
    void fill_shape(double log_k, Shape& shape) const;
    Shape limit_shape(KLimit limit) const;

    // Room for the per-level terms of one evaluation, reused along a scan.
    struct Work {
        std::vector<double> e, h, v;
        std::vector<double> centred;  // g less its 12C mean
        double mean_g = 0.0;
    };
    Work work() const;
    void centre(const Shape& shape, Work& w) const;

    // With B free (A or K held): the 12C series centred on its mean (K held)
    // or less the held A, B by the cubic. `near`: the inner variable at a
    // neighbouring K.
    HeldMaximum free_b(const Shape& shape, std::optional<double> held_a, Work& w,
                       std::optional<double> near = std::nullopt) const;
    HeldMaximum held_p(const Shape& shape, double p, Work& w, std::optional<double> near = std::nullopt) const;
    // Both held A (and K) and held P leave one linear variable t, with the
    // 12C residuals w.e + t w.h and the 13C residuals r - t w.v: its best t
    // (in `inner`) and the likelihood there.
    HeldMaximum fit_linear(Work& w, std::optional<double> near) const;
    HeldMaximum held_b(const Shape& shape, double b, Work& w) const;
    HeldMaximum at_limit(Profiled term, double value, KLimit limit, Work& w) const;
    HeldMaximum evaluate(Profiled term, double value, const Shape& shape, Work& w,
                         std::optional<double> near = std::nullopt) const;
    HeldMaximum at_k(Profiled term, double value, const Shape& shape, Work& w,
                     std::optional<double> near = std::nullopt) const;
    // Model 2 at one shape with B kept to the side `sign` of 0 (and, with
    // `a_sign`, A B to that side): the best root of the cubic there, or B = 0.
    double signed_sup(const Shape& shape, int sign, bool a_sign) const;
    double log_lik_of(double q12, double q13) const;
    HeldMaximum unscaled(HeldMaximum m, double k) const;
    HeldMaximum scan(Profiled term, double value, HeldModes* modes) const;
    // The points beyond the scan's grid that a large held B or P asks for.
    std::vector<double> further_points(Profiled term, double value) const;
    // With P held: the slope in ln K of F = N12 ln Q12 + N13 ln Q13 at its
    // minimum over A, and its curvature there, from the terms `held_p` left
    // in `w` and its best scaled A `t`.
    struct Slopes {
        double first = 0.0, second = 0.0;
    };
    Slopes held_p_slopes(const Shape& shape, double p, const Work& w, double t) const;
    // The local search with P held by Newton's method in ln K from `log_k`;
    // empty where a step is not local or does not rise (the bracketed
    // search then goes on from `log_k`, moved to where Newton's last rise
    // ended). `best` holds the best met so far, and is raised.
    std::optional<double> newton_near_p(double value, double& log_k, int bits, Work& w, Shape& shape,
                                        HeldMaximum& best) const;

    std::vector<Level> levels_;
    double n12_ = 0.0, n13_ = 0.0;
    double mean12_ = 0.0;      // scaled
    double within12_ = 0.0;    // the 12C sum of squares within levels
    double within13_ = 0.0;    // the 13C one
    double between12_ = 0.0;   // sum n12 m12^2
    double squares13_ = 0.0;   // sum n13 m13^2
    double max_conc13_ = 1.0;  // scaled
    double max_rate13_ = 1.0;  // scaled, in size
    double conc_scale_ = 1.0, rate_scale_ = 1.0;
    double log_k_low_ = 0.0, log_k_high_ = 0.0;
    double log_conc_low_ = 0.0, log_conc_high_ = 0.0;

public:
    struct Scratch {
        Work work;
        Shape shape;
        std::optional<double> inner;  // the last point's, along a scan
    };

private:
    // The scan of ln K and the curve's shape at each of its points.
    std::vector<double> grid_;
    std::vector<Shape> grid_shapes_;
    // The shapes at K -> 0 and K -> infinity.
    Shape plateau_, line_;
    // With P held, K -> infinity is the same whatever P (f vanishes), scaled.
    HeldMaximum line_p_;
};

}  // namespace tarnek
