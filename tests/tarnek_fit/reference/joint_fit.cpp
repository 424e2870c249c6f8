/*
 * Both suprema take the same path: a range from the data, an even grid evaluated into a Scan, then
 * refine, which polishes the highest peaks. Where K is scanned, the scan runs over ln K, and the
 * two edge shapes of K are tried last, replacing the best only when strictly higher. The two
 * differ in what a grid point holds: for a shared term each data set keeps its own other
 * parameters, while for the shared curve one (A, B) must serve the whole family.
 */
#include "tarnek_fit/reference/joint_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tarnek_fit/reference/nelder_mead.hpp"

namespace tarnek::reference {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A = mean(r + B g) over the 12C series at one shape.
double total_at(const TwoSeriesValues& data, Shape shape, double k, double b) {
    const std::vector<double> g = shape_values(shape, k, data.c12.conc);
    // The least-squares A for a given B: rates 0.9 and 0.7 at g 0.2 and 0.8 with B = 0.4 give
    // (0.98 + 1.02) / 2 = 1. The mean needs at least one 12C observation.
    double s = 0.0;
    for (std::size_t i = 0; i < g.size(); ++i) s += data.c12.rate[i] + b * g[i];
    return s / static_cast<double>(g.size());
}

// The data set's own estimate of the term, from its own supremum.
double own_estimate(const TwoSeriesValues& data, HeldTerm term) {
    // The supremum carries B as t but no A, so A is worked out again from B and the shape.
    const Supremum s = model_supremum(data, Model::two_variances);
    const double b = s.at.t;
    const double a = total_at(data, s.at.shape, s.at.k, b);
    switch (term) {
        case HeldTerm::A:
            return a;
        case HeldTerm::B:
            return b;
        case HeldTerm::K:
            // At an edge K has no finite logarithm, so a large value of the right sign shows which
            // way the range must reach.
            return s.at.shape == Shape::finite_k ? std::log(s.at.k) : s.at.shape == Shape::k_to_zero ? -30.0 : 30.0;
        case HeldTerm::P:
            return 100.0 * b / a;
    }
    return 0.0;
}

// Parallel vectors, x[i] with its log-likelihood l[i]; refine takes neighbours in x as brackets,
// so the order of the grid must be kept.
struct Scan {
    std::vector<double> x, l;
};

// Finds the local maxima of the grid, keeps the `refined` highest and searches between the
// neighbours of each. With l = {1, 4, 2, 3} the peaks are indices 1 and 3; with refined = 1 only
// the bracket x[0] to x[2] is searched. Ties count as peaks, so a flat top is not missed.
template <class F>
JointSupremum refine(const Scan& scan, int refined, F f) {
    const std::size_t n = scan.x.size();
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < n; ++i)
        if ((i == 0 || scan.l[i] >= scan.l[i - 1]) && (i + 1 == n || scan.l[i] >= scan.l[i + 1])) peaks.push_back(i);
    std::sort(peaks.begin(), peaks.end(), [&](std::size_t a, std::size_t b) { return scan.l[a] > scan.l[b]; });
    if (peaks.size() > static_cast<std::size_t>(refined)) peaks.resize(static_cast<std::size_t>(refined));
    JointSupremum best{-infinity, 0.0, Shape::finite_k};
    // Starting from the best grid point means that a golden section settling on a lower maximum
    // cannot make the result worse than the grid.
    for (std::size_t i = 0; i < n; ++i)
        if (scan.l[i] > best.log_lik) best = {scan.l[i], scan.x[i], Shape::finite_k};
    for (const std::size_t i : peaks) {
        const Maximum1 m = golden_maximum(f, scan.x[i == 0 ? 0 : i - 1], scan.x[std::min(i + 1, n - 1)]);
        if (m.value > best.log_lik) best = {m.value, m.x, Shape::finite_k};
    }
    return best;
}

// The curve's log-likelihood summed over the family at (A, B) and one shape.
double curve_log_lik(std::span<const TwoSeriesValues> family, Shape shape, double k, double a, double b) {
    double total = 0.0;
    // The sums of squares start afresh for each data set, so only the curve is shared and
    // residuals are not pooled across the family.
    for (const TwoSeriesValues& d : family) {
        const std::vector<double> g12 = shape_values(shape, k, d.c12.conc), g13 = shape_values(shape, k, d.c13.conc);
        SumsOfSquares q;
        for (std::size_t i = 0; i < g12.size(); ++i) {
            const double e = d.c12.rate[i] - (a - b * g12[i]);
            q.q12 += e * e;
        }
        for (std::size_t j = 0; j < g13.size(); ++j) {
            const double e = d.c13.rate[j] - b * g13[j];
            q.q13 += e * e;
        }
        total += log_likelihood(Model::two_variances, d.c12.size(), d.c13.size(), q);
    }
    return total;
}

// The best (A, B) at one shape: Nelder-Mead from each data set's own (A, B)
// there and from the pooled least-squares values.
double best_curve_at(std::span<const TwoSeriesValues> family, Shape shape, double k) {
    std::vector<Point2> starts;
    // Pooled least squares over every observation: r12 = A - B g, r13 = B g.
    double saa = 0.0, sab = 0.0, sbb = 0.0, sa = 0.0, sb = 0.0;
    // In the unknowns (A, B) a 12C row is (1, -g) and a 13C row is (0, g), hence the minus signs
    // and the sums that 13C leaves alone.
    for (const TwoSeriesValues& d : family) {
        const Supremum own = shape_supremum(d, FitProblem{Model::two_variances, std::nullopt}, shape, k);
        starts.push_back({total_at(d, shape, k, own.at.t), own.at.t});
        const std::vector<double> g12 = shape_values(shape, k, d.c12.conc), g13 = shape_values(shape, k, d.c13.conc);
        for (std::size_t i = 0; i < g12.size(); ++i) {
            saa += 1.0;
            sab -= g12[i];
            sbb += g12[i] * g12[i];
            sa += d.c12.rate[i];
            sb -= g12[i] * d.c12.rate[i];
        }
        for (std::size_t j = 0; j < g13.size(); ++j) {
            sbb += g13[j] * g13[j];
            sb += g13[j] * d.c13.rate[j];
        }
    }
    // Zero when the rows cannot tell A from B; that start is then left out. One 12C rate 0.8 and
    // one 13C rate 0.2, both at g = 0.5, give det = 0.25, A = 0.25 / 0.25 = 1 and B = 0.1 / 0.25 =
    // 0.4.
    const double det = saa * sbb - sab * sab;
    if (det > 0.0) starts.push_back({(sbb * sa - sab * sb) / det, (saa * sb - sab * sa) / det});
    double best = -infinity;
    for (const Point2& start : starts) {
        const auto f = [&](const Point2& x) { return -curve_log_lik(family, shape, k, x[0], x[1]); };
        // The added 1e-6 keeps the simplex from being flat along an axis whose start is 0.
        const Point2 step{1e-2 * std::fabs(start[0]) + 1e-6, 1e-2 * std::fabs(start[1]) + 1e-6};
        const Minimum2 m = nelder_mead(f, start, step);
        best = std::max(best, -m.value);
    }
    return best;
}

struct KSpan {
    double lo = infinity, hi = -infinity;
};

// Concentrations of 0 are passed over because they have no logarithm. With 0.1 and 10 and a margin
// of 15 the span is about -17.3 to 17.3.
KSpan k_span(std::span<const TwoSeriesValues> family, double margin) {
    KSpan s;
    for (const TwoSeriesValues& d : family)
        for (const SeriesValues* series : {&d.c12, &d.c13})
            for (double c : series->conc)
                if (c > 0.0) {
                    s.lo = std::min(s.lo, std::log(c) - margin);
                    s.hi = std::max(s.hi, std::log(c) + margin);
                }
    return s;
}

}  // namespace

JointSupremum shared_term_supremum(std::span<const TwoSeriesValues> family, HeldTerm term, const JointGrid& grid) {
    double lo = infinity, hi = -infinity;
    for (const TwoSeriesValues& d : family) {
        const double own = own_estimate(d, term);
        lo = std::min(lo, own);
        hi = std::max(hi, own);
    }
    // The second term keeps the range open when the estimates agree. Estimates 1.0 and 1.4 give
    // max(0.2, 0.28) = 0.28, so the grid runs from 0.72 to 1.68.
    double width = term == HeldTerm::K ? 3.0 : std::max(0.5 * (hi - lo), 0.2 * std::max(std::fabs(lo), std::fabs(hi)));
    if (term == HeldTerm::K) {
        const KSpan span = k_span(family, grid.profile.k_margin);
        lo = std::max(lo - width, span.lo);
        hi = std::min(hi + width, span.hi);
        // The widening is already in lo and hi, and the grid formula below would otherwise add it
        // again, past the span.
        width = 0.0;
    }
    const auto sum = [&](double x) {
        const double value = term == HeldTerm::K ? std::exp(x) : x;
        double total = 0.0;
        for (const TwoSeriesValues& d : family) total += profile_supremum(d, {term, value}, grid.profile).log_lik;
        return total;
    };
    Scan scan;
    for (int i = 0; i < grid.points; ++i) {
        const double x = (lo - width) + (hi - lo + 2.0 * width) * i / (grid.points - 1);
        scan.x.push_back(x);
        scan.l.push_back(sum(x));
    }
    JointSupremum best = refine(scan, grid.refined, sum);
    if (term == HeldTerm::K) {
        // The scan reaches only finite K, so each edge is summed separately, with every data set
        // free in its other parameters.
        for (Shape edge : {Shape::k_to_zero, Shape::k_to_infinity_linear}) {
            double total = 0.0;
            for (const TwoSeriesValues& d : family)
                total += shape_supremum(d, FitProblem{Model::two_variances, std::nullopt}, edge, 0.0).log_lik;
            if (total > best.log_lik) best = {total, edge == Shape::k_to_zero ? lo : hi, edge};
        }
    }
    return best;
}

JointSupremum shared_curve_supremum(std::span<const TwoSeriesValues> family, const JointGrid& grid) {
    const KSpan span = k_span(family, grid.profile.k_margin);
    const auto at = [&](double x) { return best_curve_at(family, Shape::finite_k, std::exp(x)); };
    Scan scan;
    // This grid covers the whole span of ln K and not just the surroundings of the estimates; the
    // default 61 points become 244.
    const int points = 4 * grid.points;
    for (int i = 0; i < points; ++i) {
        const double x = span.lo + (span.hi - span.lo) * i / (points - 1);
        scan.x.push_back(x);
        scan.l.push_back(at(x));
    }
    JointSupremum best = refine(scan, grid.refined, at);
    for (Shape edge : {Shape::k_to_zero, Shape::k_to_infinity_linear}) {
        const double l = best_curve_at(family, edge, 0.0);
        if (l > best.log_lik) best = {l, edge == Shape::k_to_zero ? span.lo : span.hi, edge};
    }
    return best;
}

}  // namespace tarnek::reference
