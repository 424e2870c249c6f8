#include "tarnek_fit/analysis/exact_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tarnek {

namespace {

// The scan of ln K: this far beyond the concentrations on either side, in
// this many steps; between neighbours g moves by a few per cent at most.
constexpr double scan_margin = 15.0;
constexpr int scan_steps = 600;
constexpr int max_columns = 3;

using Column = std::vector<double>;

// Where on the scan: a finite ln K, or a limit.
struct ScanPoint {
    ExactFitPlace place = ExactFitPlace::finite_k;
    double log_k = 0.0;
};

int column_count(SeriesCurve curve) {
    switch (curve) {
        case SeriesCurve::total_less_curve:
            return 2;
        case SeriesCurve::line_less_curve:
            return 3;
        case SeriesCurve::curve:
            return 1;
    }
    return 1;
}

// The curve's columns at a point of the scan; concentrations scaled by their
// largest magnitude. At K -> infinity g is read as proportional to c, which
// changes no span.
std::vector<Column> columns_at(SeriesCurve curve, std::span<const double> conc, const ScanPoint& at) {
    const std::size_t n = conc.size();
    Column ones(n, 1.0), line(conc.begin(), conc.end()), g(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double c = conc[i];
        switch (at.place) {
            case ExactFitPlace::k_to_zero:
                g[i] = c > 0.0 ? 1.0 : 0.0;
                break;
            case ExactFitPlace::k_to_infinity:
                g[i] = c;
                break;
            default:
                g[i] = c / (std::exp(at.log_k) + c);
                break;
        }
    }
    switch (curve) {
        case SeriesCurve::total_less_curve:
            return {ones, g};
        case SeriesCurve::line_less_curve:
            return {ones, line, g};
        case SeriesCurve::curve:
            return {g};
    }
    return {g};
}

double dot(const Column& x, const Column& y) {
    double sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * y[i];
    return sum;
}

// |r - P r| / |r|, P the projection onto the span of the columns, by
// modified Gram-Schmidt; a column that adds nothing to the span is dropped.
double relative_residual(std::vector<Column> columns, Column r) {
    const double r_norm = std::sqrt(dot(r, r));
    std::vector<Column> basis;
    for (Column& x : columns) {
        const double original = std::sqrt(dot(x, x));
        for (const Column& q : basis) {
            const double along = dot(q, x);
            for (std::size_t i = 0; i < x.size(); ++i) x[i] -= along * q[i];
        }
        const double left = std::sqrt(dot(x, x));
        if (!(left > 1.0E-12 * original)) continue;
        for (double& v : x) v /= left;
        basis.push_back(std::move(x));
    }
    for (const Column& q : basis) {
        const double along = dot(q, r);
        for (std::size_t i = 0; i < r.size(); ++i) r[i] -= along * q[i];
    }
    return std::sqrt(dot(r, r)) / r_norm;
}

// The sign of det[X | r] for a square matrix, by elimination with partial
// pivoting; 0 when it is singular.
int determinant_sign(std::vector<Column> columns, const Column& r) {
    columns.push_back(r);
    const std::size_t n = columns.size();
    std::array<std::array<double, max_columns + 1>, max_columns + 1> m{};
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) m[i][j] = columns[j][i];
    int sign = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(m[i][k]) > std::fabs(m[pivot][k])) pivot = i;
        if (m[pivot][k] == 0.0) return 0;
        if (pivot != k) {
            std::swap(m[pivot], m[k]);
            sign = -sign;
        }
        if (m[k][k] < 0.0) sign = -sign;
        for (std::size_t i = k + 1; i < n; ++i) {
            const double factor = m[i][k] / m[k][k];
            for (std::size_t j = k; j < n; ++j) m[i][j] -= factor * m[k][j];
        }
    }
    return sign;
}

// Whether the columns span a space of their full count, each standing out
// of the others' span by at least `least_residual` of its length: where they
// do not (a limit at which g falls in the span of the others) the signed
// residual is not defined, and near there the residual is not precise.
bool full_rank(const std::vector<Column>& columns, double least_residual) {
    for (std::size_t drop = 0; drop < columns.size(); ++drop) {
        std::vector<Column> others;
        for (std::size_t j = 0; j < columns.size(); ++j)
            if (j != drop) others.push_back(columns[j]);
        const Column& x = columns[drop];
        if (!(std::sqrt(dot(x, x)) > 0.0)) return false;
        if (!others.empty() && relative_residual(others, x) < least_residual) return false;
    }
    return true;
}

}  // namespace

std::optional<ExactFit> exact_fit(SeriesCurve curve, std::span<const double> conc, std::span<const double> rate) {
    const std::size_t n = rate.size();
    const std::size_t p = static_cast<std::size_t>(column_count(curve));
    if (n == 0) return ExactFit{ExactFitPlace::every_k, 0.0};
    double largest = 0.0, smallest = INFINITY, mean_square = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, std::fabs(conc[i]));
        if (conc[i] > 0.0) smallest = std::min(smallest, conc[i]);
        mean_square += rate[i] * rate[i];
    }
    // Rates of 0 throughout are fitted by B = 0 (and the rest 0) at every K.
    if (!(mean_square > 0.0)) return ExactFit{ExactFitPlace::every_k, 0.0};
    if (!(largest > 0.0)) {
        largest = 1.0;
        smallest = 1.0;
    }
    if (!std::isfinite(smallest)) smallest = largest;
    const double rms = std::sqrt(mean_square / static_cast<double>(n));
    std::vector<double> scaled_conc(n);
    Column r(n);
    for (std::size_t i = 0; i < n; ++i) {
        scaled_conc[i] = conc[i] / largest;
        r[i] = rate[i] / rms;
    }
    // ln K of the scaled concentrations, and back.
    const double log_low = std::log(smallest / largest) - scan_margin;
    const double log_high = scan_margin;
    const double log_scale = std::log(largest);

    std::vector<ScanPoint> scan{{ExactFitPlace::k_to_zero, 0.0}};
    for (int i = 0; i <= scan_steps; ++i)
        scan.push_back({ExactFitPlace::finite_k, log_low + (log_high - log_low) * i / scan_steps});
    scan.push_back({ExactFitPlace::k_to_infinity, 0.0});

    if (n <= p) {
        // As many columns as observations: exact wherever the columns span
        // the rates, which is everywhere but where repeats disagree.
        // Points where the columns fall nearly into fewer dimensions, far out
        // in K, where the residual cannot be told from rounding, do not count.
        bool seen = false;
        for (const ScanPoint& at : scan) {
            if (at.place != ExactFitPlace::finite_k) continue;
            const std::vector<Column> columns = columns_at(curve, scaled_conc, at);
            if (!full_rank(columns, 1.0E-3)) continue;
            if (relative_residual(columns, r) >= exact_fit_tolerance) return std::nullopt;
            seen = true;
        }
        if (!seen) return std::nullopt;
        return ExactFit{ExactFitPlace::every_k, 0.0};
    }
    // With two observations or more beyond the columns an exact fit needs
    // two conditions at one K: not something data meet but by construction,
    // and what the fits find themselves (a residual variance of 0).
    if (n > p + 1) return std::nullopt;
    // One observation more than columns: the signed residual changes sign,
    // or vanishes, where the fit is exact.
    int previous_sign = 0;
    ScanPoint previous;
    for (const ScanPoint& at : scan) {
        const std::vector<Column> columns = columns_at(curve, scaled_conc, at);
        if (!full_rank(columns, 1.0E-9)) continue;
        if (relative_residual(columns, r) < exact_fit_tolerance) return ExactFit{at.place, at.log_k + log_scale};
        const int sign = determinant_sign(columns, r);
        if (sign != 0 && previous_sign != 0 && sign != previous_sign) {
            if (at.place != ExactFitPlace::finite_k || previous.place != ExactFitPlace::finite_k) {
                const ScanPoint& finite = at.place == ExactFitPlace::finite_k ? at : previous;
                return ExactFit{ExactFitPlace::finite_k, finite.log_k + log_scale};
            }
            // Where between the two the sign changes, by bisection.
            double low = previous.log_k, high = at.log_k;
            for (int step = 0; step < 60; ++step) {
                const double middle = 0.5 * (low + high);
                const int middle_sign =
                    determinant_sign(columns_at(curve, scaled_conc, {ExactFitPlace::finite_k, middle}), r);
                if (middle_sign == 0) {
                    low = high = middle;
                    break;
                }
                (middle_sign == previous_sign ? low : high) = middle;
            }
            return ExactFit{ExactFitPlace::finite_k, 0.5 * (low + high) + log_scale};
        }
        if (sign != 0) {
            previous_sign = sign;
            previous = at;
        }
    }
    return std::nullopt;
}

}  // namespace tarnek
