/*
 * Searches for the highest log-likelihood of a two-series model over ln K and one linear parameter
 * t, the variances being left to log_likelihood. model_supremum first rules out unbounded
 * likelihoods, then hands over to problem_supremum, which fills a grid, polishes its best cells
 * and compares them with the edges of K. Grid cells use the cheap quadratic sums in TRow, while
 * the values that are returned come from sums_of_squares on residuals for the exact K.
 * series_minimum answers the simpler question of how well one series can be fitted alone; it
 * serves both as the unboundedness test and as a source of extra starting points.
 */
#include "tarnek_fit/reference/brute_force.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tarnek_fit/reference/nelder_mead.hpp"

namespace tarnek::reference {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// ln K is kept where exp stays finite and K + c distinct from c.
constexpr double ln_k_limit = 700.0;

// Both ends are values of ln K, not of K, so callers take exp before they evaluate anything.
struct KRange {
    double lo = 0.0;
    double hi = 0.0;
};

// Pools the positive concentrations of both series and widens their log range by the margin.
// Concentrations 1 to 100 with margin 15 give -15 to about 19.6. Zero concentrations are skipped
// because their logarithm is not finite.
KRange ln_k_range(const TwoSeriesValues& data, double margin) {
    double smallest = infinity, largest = 0.0;
    for (const SeriesValues* s : {&data.c12, &data.c13})
        for (double c : s->conc)
            if (c > 0.0) {
                smallest = std::min(smallest, c);
                largest = std::max(largest, c);
            }
    // Without a positive concentration, smallest is still infinite and largest still 0, so the
    // logs below would be infinite. The range is then centred on K = 1.
    if (!(largest > 0.0)) return {-margin, margin};
    return {std::log(smallest) - margin, std::log(largest) + margin};
}

double largest_magnitude(const std::vector<double>& x);

// With B or P held at a large value the curve can still be a straight line
// f = beta c, but only at K = B / beta: the range of ln K grows with the held
// B so that it holds that K (beta no smaller than the 13C series' largest rate
// over its largest concentration allows).
KRange problem_k_range(const TwoSeriesValues& data, const FitProblem& problem, double margin) {
    KRange range = ln_k_range(data, margin);
    if (!problem.held || problem.held->term == HeldTerm::A || problem.held->term == HeldTerm::K) return range;
    // A held P is turned into the B it implies at the largest 12C rate: P = 500 with a largest
    // rate of 20 gives 100. The sign is dropped because only the size matters for the range.
    const double held_b = problem.held->term == HeldTerm::B
                              ? std::fabs(problem.held->value)
                              : std::fabs(problem.held->value) * largest_magnitude(data.c12.rate) / 100.0;
    const double rate_scale = largest_magnitude(data.c13.rate);
    // Only the upper end moves. A held B of 1000 against a largest 13C rate of 10 adds ln 100,
    // about 4.6. The test on rate_scale also keeps the division away from zero.
    if (rate_scale > 0.0 && held_b > rate_scale) range.hi += std::log(held_b / rate_scale);
    range.hi = std::min(range.hi, ln_k_limit);
    return range;
}

// Gives 0 for an empty vector, which the callers' comparisons with 0 rely on.
double largest_magnitude(const std::vector<double>& x) {
    double m = 0.0;
    for (double v : x) m = std::max(m, std::fabs(v));
    return m;
}

// The quadratic coefficients of the two sums of squares in t, and the range
// of t that holds the optimum of any mixture of them: between each series'
// own best t (each sum of squares only grows beyond it).
struct TRow {
    // For 12C residuals e + t h the sum of squares is see + 2 t seh + t^2 shh.
    double see = 0.0, seh = 0.0, shh = 0.0;
    // For 13C residuals u - t v it is suu - 2 t suv + t^2 svv; note the opposite sign of the
    // middle term.
    double suu = 0.0, suv = 0.0, svv = 0.0;
    double lo = 0.0, hi = 0.0;
};

// One pass over the residuals gives the six sums, after which the likelihood at another t costs
// the same however many observations there are.
TRow t_row(const LinearResiduals& r) {
    TRow row;
    for (std::size_t i = 0; i < r.e.size(); ++i) {
        row.see += r.e[i] * r.e[i];
        row.seh += r.e[i] * r.h[i];
        row.shh += r.h[i] * r.h[i];
    }
    for (std::size_t j = 0; j < r.u.size(); ++j) {
        row.suu += r.u[j] * r.u[j];
        row.suv += r.u[j] * r.v[j];
        row.svv += r.v[j] * r.v[j];
    }
    // A series whose coefficient of t is only rounding has no best t of its own.
    const bool h_counts = largest_magnitude(r.h) > 1e-12 * std::max(largest_magnitude(r.e), 1e-300) && row.shh > 0.0;
    const bool v_counts = largest_magnitude(r.v) > 1e-12 * std::max(largest_magnitude(r.u), 1e-300) && row.svv > 0.0;
    std::vector<double> ends;
    // The vertex of each parabola. With e = {2, 4} and h = {-1, -2}, seh is -10 and shh is 5, so
    // the best t is 2. The 13C vertex has no minus sign because its residuals subtract t v.
    if (h_counts) ends.push_back(-row.seh / row.shh);
    if (v_counts) ends.push_back(row.suv / row.svv);
    if (!ends.empty()) {
        // The two vertices can come in either order. With one of them lo equals hi, and with none
        // both stay 0; callers must expect such a row of zero width.
        row.lo = *std::min_element(ends.begin(), ends.end());
        row.hi = *std::max_element(ends.begin(), ends.end());
    }
    return row;
}

// Point j of n evenly spaced ones: from 2 to 4 with n = 5, j = 1 gives 2.5. The case n = 1 is
// separate because n - 1 would divide by zero.
double row_t(const TRow& row, int j, int n) { return n == 1 ? row.lo : row.lo + (row.hi - row.lo) * j / (n - 1); }

double row_log_lik(const TRow& row, Model model, int n12, int n13, double t) {
    // Near an exact fit the expanded square loses its leading digits and can round to slightly
    // below zero, hence the floor at 0 here and for 13C.
    const double q12 = std::max(row.see + t * (2.0 * row.seh + t * row.shh), 0.0);
    const double q13 = std::max(row.suu + t * (-2.0 * row.suv + t * row.svv), 0.0);
    return log_likelihood(model, n12, n13, SumsOfSquares{q12, q13});
}

// Evaluates one point from fresh residuals instead of a TRow's expanded sums, so that polishing is
// not limited by their cancellation. It holds references only, so data and problem must outlive
// it.
struct Evaluator {
    const TwoSeriesValues& data;
    const FitProblem& problem;
    double operator()(Shape shape, double k, double t) const {
        const LinearResiduals r = linear_residuals(data, problem, shape, k);
        return log_likelihood(problem.model, data.c12.size(), data.c13.size(), sums_of_squares(r, t));
    }
};

// The best t for one shape: a grid between the series' own best t, its best
// local maxima polished by golden sections.
Supremum best_over_t(const Evaluator& eval, Shape shape, double k, const SearchGrid& grid) {
    // The residual parts depend on shape and K but not on t, so one computation serves the whole
    // search.
    const LinearResiduals r = linear_residuals(eval.data, eval.problem, shape, k);
    const TRow row = t_row(r);
    const int n = row.hi > row.lo ? grid.t_points : 1;
    std::vector<double> values(n);
    for (int j = 0; j < n; ++j)
        values[j] = row_log_lik(row, eval.problem.model, eval.data.c12.size(), eval.data.c13.size(), row_t(row, j, n));
    auto direct = [&](double t) {
        return log_likelihood(eval.problem.model, eval.data.c12.size(), eval.data.c13.size(), sums_of_squares(r, t));
    };
    // Starting from minus infinity lets the first real value win, and t = lo stands if none does.
    Supremum best{Boundedness::finite, -infinity, Location{shape, k, row.lo}};
    if (n == 1) {
        best.log_lik = direct(row.lo);
        return best;
    }
    std::vector<int> peaks;
    for (int j = 0; j < n; ++j)
        if ((j == 0 || values[j] >= values[j - 1]) && (j == n - 1 || values[j] >= values[j + 1])) peaks.push_back(j);
    // Only the three highest peaks are polished. Equal neighbours both count as peaks here, so a
    // plateau can use up several of the three places.
    std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return values[a] > values[b]; });
    if (peaks.size() > 3) peaks.resize(3);
    for (int j : peaks) {
        // The maximum near a peak lies between its two grid neighbours; at either end of the grid
        // the bracket is cut to one side.
        const double a = row_t(row, std::max(j - 1, 0), n), b = row_t(row, std::min(j + 1, n - 1), n);
        const Maximum1 m = golden_maximum(direct, a, b);
        // The grid point competes with the golden-section result, so polishing can never return
        // less than the point it started from.
        for (const auto& [t, v] : {std::pair{m.x, m.value}, std::pair{row_t(row, j, n), direct(row_t(row, j, n))}})
            if (v > best.log_lik) {
                best.log_lik = v;
                best.at.t = t;
            }
    }
    return best;
}

}  // namespace

// Gathers candidates from three sources (polished grid cells, each series' own best fit, the edges
// of K) and keeps the highest. It assumes a bounded likelihood and labels its result finite
// without testing that.
Supremum problem_supremum(const TwoSeriesValues& data, const FitProblem& problem, const SearchGrid& grid) {
    const Evaluator eval{data, problem};
    // A held K leaves only t free, so neither the grid nor the edges apply.
    if (problem.held && problem.held->term == HeldTerm::K)
        return best_over_t(eval, Shape::finite_k, problem.held->value, grid);

    const KRange range = problem_k_range(data, problem, grid.k_margin);
    // The step is taken from the range before a held B or P widens it, so the wider range gets
    // more points instead of coarser ones. For concentrations 1 to 100 and the default grid it is
    // 34.6 / 280, about 0.124; widening by 4.6 then raises nk from 281 to 319.
    const double usual_step =
        (ln_k_range(data, grid.k_margin).hi - ln_k_range(data, grid.k_margin).lo) / (grid.k_points - 1);
    const int nk = std::max(grid.k_points, static_cast<int>(std::ceil((range.hi - range.lo) / usual_step)) + 1);
    const int nt = grid.t_points;
    const int n12 = data.c12.size(), n13 = data.c13.size();
    std::vector<TRow> rows(nk);
    std::vector<double> values(static_cast<std::size_t>(nk) * nt);
    const double dk = (range.hi - range.lo) / (nk - 1);
    for (int i = 0; i < nk; ++i) {
        // Each row spans its own interval of t, so column j means the same fraction of the
        // interval, not the same t, in neighbouring rows.
        rows[i] = t_row(linear_residuals(data, problem, Shape::finite_k, std::exp(range.lo + dk * i)));
        for (int j = 0; j < nt; ++j)
            values[static_cast<std::size_t>(i) * nt + j] =
                row_log_lik(rows[i], problem.model, n12, n13, row_t(rows[i], j, nt));
    }
    auto value = [&](int i, int j) { return values[static_cast<std::size_t>(i) * nt + j]; };
    // The grid's local maxima, best first. Of equal neighbours only the first
    // counts, so that a flat direction (t when B is held) does not fill every
    // place with one row's cells.
    std::vector<std::pair<int, int>> peaks;
    for (int i = 0; i < nk; ++i)
        for (int j = 0; j < nt; ++j) {
            bool peak = true;
            // Compares a cell with its up to eight neighbours. Cells outside the grid are skipped,
            // so a border cell can be a peak too.
            for (int di = -1; di <= 1 && peak; ++di)
                for (int dj = -1; dj <= 1 && peak; ++dj) {
                    const int a = i + di, b = j + dj;
                    if (!(di || dj) || a < 0 || a >= nk || b < 0 || b >= nt) continue;
                    const bool earlier = di < 0 || (di == 0 && dj < 0);
                    if (value(a, b) > value(i, j) || (earlier && value(a, b) == value(i, j))) peak = false;
                }
            if (peak) peaks.emplace_back(i, j);
        }
    std::sort(peaks.begin(), peaks.end(),
              [&](const auto& p, const auto& q) { return value(p.first, p.second) > value(q.first, q.second); });
    if (static_cast<int>(peaks.size()) > grid.polished_cells) peaks.resize(grid.polished_cells);

    Supremum best{Boundedness::finite, -infinity, Location{}};
    auto consider = [&](const Supremum& s) {
        if (s.log_lik > best.log_lik) best = s;
    };
    // nelder_mead minimises, hence the sign. The simplex may leave the grid, and the clamp keeps
    // exp finite wherever it goes.
    auto negative = [&](const Point2& x) {
        const double ln_k = std::clamp(x[0], -ln_k_limit, ln_k_limit);
        return -eval(Shape::finite_k, std::exp(ln_k), x[1]);
    };
    for (const auto& [i, j] : peaks) {
        const TRow& row = rows[i];
        const double t0 = row_t(row, j, nt);
        double dt = (row.hi - row.lo) / (nt - 1);
        // A row of zero width would give a simplex with no extent in t, which could never move in
        // that direction. The floor of 1e-6 covers t0 = 0.
        if (!(dt > 0.0)) dt = 1e-3 * std::fabs(t0) + 1e-6;
        const Minimum2 m = nelder_mead(negative, {range.lo + dk * i, t0}, {dk, dt});
        // Must match the clamp inside negative, or the reported K would not be the one that
        // m.value belongs to.
        const double ln_k = std::clamp(m.x[0], -ln_k_limit, ln_k_limit);
        consider(Supremum{Boundedness::finite, -m.value, Location{Shape::finite_k, std::exp(ln_k), m.x[1]}});
        consider(Supremum{Boundedness::finite, eval(Shape::finite_k, std::exp(range.lo + dk * i), t0),
                          Location{Shape::finite_k, std::exp(range.lo + dk * i), t0}});
    }
    // Each series' own best fit: where one series is fitted nearly exactly the
    // likelihood peaks sharply there, between the grid's points.
    for (SeriesName series : {SeriesName::c12, SeriesName::c13}) {
        const SeriesMinimum m = series_minimum(data, problem, series, grid);
        // A best fit at an edge has no finite ln K to start from; the loop over the edges covers
        // that case.
        if (m.at.shape != Shape::finite_k) continue;
        const double ln_k = std::log(m.at.k);
        // The simplex starts at a hundredth of the grid step because a wider one could step over a
        // narrow peak.
        const Minimum2 polished = nelder_mead(negative, {ln_k, m.at.t}, {0.01 * dk, 1e-4 * std::fabs(m.at.t) + 1e-9});
        consider(Supremum{
            Boundedness::finite, -polished.value,
            Location{Shape::finite_k, std::exp(std::clamp(polished.x[0], -ln_k_limit, ln_k_limit)), polished.x[1]}});
    }
    for (Shape edge : edge_shapes(problem)) {
        // A polished K beyond the grid that matches an edge to rounding is that edge.
        const Supremum at_edge = best_over_t(eval, edge, 0.0, grid);
        const bool beyond =
            best.at.shape == Shape::finite_k && (std::log(best.at.k) < range.lo || std::log(best.at.k) > range.hi);
        // True for the zero edge when the best K lies below the range, and for the other edges
        // when it does not. Together with beyond this pairs each edge with the end of the range it
        // belongs to.
        const bool same_side = (edge == Shape::k_to_zero) == (std::log(best.at.k) < range.lo);
        // consider needs a strictly higher value, so on a tie a huge or tiny finite K would stay.
        // This lets the edge win within rounding: 1e-11 for a log-likelihood of -99.
        if (beyond && same_side && at_edge.log_lik >= best.log_lik - 1e-13 * (std::fabs(best.log_lik) + 1.0))
            best = at_edge;
        consider(at_edge);
    }
    return best;
}

Supremum shape_supremum(const TwoSeriesValues& data, const FitProblem& problem, Shape shape, double k,
                        const SearchGrid& grid) {
    return best_over_t(Evaluator{data, problem}, shape, k, grid);
}

Supremum profile_supremum(const TwoSeriesValues& data, HeldValue held, const SearchGrid& grid) {
    return problem_supremum(data, FitProblem{Model::two_variances, held}, grid);
}

// b is passed as t, which is right only because nothing is held in this problem.
double log_likelihood_at(const TwoSeriesValues& data, Model model, double b, double k) {
    const FitProblem problem{model, std::nullopt};
    return log_likelihood(model, data.c12.size(), data.c13.size(),
                          sums_of_squares(linear_residuals(data, problem, Shape::finite_k, k), b));
}

// The best t has a closed form for one series, so only ln K needs a search: a grid, golden
// sections around the three lowest dips, then the edges.
SeriesMinimum series_minimum(const TwoSeriesValues& data, const FitProblem& problem, SeriesName series,
                             const SearchGrid& grid) {
    const bool c12 = series == SeriesName::c12;
    double scale = 0.0;
    for (double r : c12 ? data.c12.rate : data.c13.rate) scale += r * r;
    // With all rates zero the ratio has no meaning. The 0 returned counts as an exact fit, so
    // model_supremum calls the models other than one_variance unbounded.
    if (!(scale > 0.0)) return SeriesMinimum{0.0, Location{}};
    // The series' own sum of squares at its own best t, in closed form for each shape.
    auto minimum_at = [&](Shape shape, double k) {
        const LinearResiduals r = linear_residuals(data, problem, shape, k);
        const std::vector<double>& x = c12 ? r.e : r.u;
        const std::vector<double>& y = c12 ? r.h : r.v;
        double sxy = 0.0, syy = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sxy += x[i] * y[i];
            syy += y[i] * y[i];
        }
        // 12C residuals are x + t y, 13C x - t y.
        const double t = syy > 0.0 ? (c12 ? -sxy / syy : sxy / syy) : 0.0;
        const SumsOfSquares q = sums_of_squares(r, t);
        // Dividing by the sum of squared rates frees the result from the rates' units: a sum of
        // 0.02 against 200 gives 1e-4.
        return SeriesMinimum{(c12 ? q.q12 : q.q13) / scale, Location{shape, k, t}};
    };
    if (problem.held && problem.held->term == HeldTerm::K) return minimum_at(Shape::finite_k, problem.held->value);
    const KRange range = problem_k_range(data, problem, grid.k_margin);
    const int nk = grid.k_points;
    const double dk = (range.hi - range.lo) / (nk - 1);
    std::vector<double> values(nk);
    SeriesMinimum best{infinity, Location{}};
    auto consider = [&](const SeriesMinimum& m) {
        if (m.relative_rss < best.relative_rss) best = m;
    };
    for (int i = 0; i < nk; ++i) {
        const SeriesMinimum m = minimum_at(Shape::finite_k, std::exp(range.lo + dk * i));
        values[i] = m.relative_rss;
        consider(m);
    }
    std::vector<int> dips;
    for (int i = 0; i < nk; ++i)
        if ((i == 0 || values[i] <= values[i - 1]) && (i == nk - 1 || values[i] <= values[i + 1])) dips.push_back(i);
    std::sort(dips.begin(), dips.end(), [&](int a, int b) { return values[a] < values[b]; });
    if (dips.size() > 3) dips.resize(3);
    for (int i : dips) {
        const double a = range.lo + dk * std::max(i - 1, 0), b = range.lo + dk * std::min(i + 1, nk - 1);
        // golden_maximum looks for a maximum, so the residual is negated; the minimum is then
        // evaluated once more to recover its t.
        const Maximum1 m = golden_maximum(
            [&](double ln_k) { return -minimum_at(Shape::finite_k, std::exp(ln_k)).relative_rss; }, a, b);
        consider(minimum_at(Shape::finite_k, std::exp(m.x)));
    }
    for (Shape edge : edge_shapes(problem)) consider(minimum_at(edge, 0.0));
    return best;
}

// Where the series do not share one variance, a single series fitted exactly is enough to make the
// likelihood unbounded, so that is tested before the costly search.
Supremum model_supremum(const TwoSeriesValues& data, Model model, const SearchGrid& grid) {
    const FitProblem problem{model, std::nullopt};
    if (model != Model::one_variance) {
        for (SeriesName series : {SeriesName::c12, SeriesName::c13})
            if (series_minimum(data, problem, series, grid).relative_rss <= exact_fit_threshold)
                return Supremum{Boundedness::unbounded, std::numeric_limits<double>::quiet_NaN(), Location{}};
    }
    Supremum best = problem_supremum(data, problem, grid);
    if (model == Model::one_variance) {
        // One variance is unbounded only when both series are fitted exactly at once.
        const SumsOfSquares q = sums_of_squares(linear_residuals(data, problem, best.at.shape, best.at.k), best.at.t);
        double scale = 0.0;
        for (double r : data.c12.rate) scale += r * r;
        for (double r : data.c13.rate) scale += r * r;
        // An exact fit may show as a non-finite likelihood or only as a tiny residual, so both are
        // tested. The location is kept, unlike in the early return above.
        if (!std::isfinite(best.log_lik) || q.q12 + q.q13 <= exact_fit_threshold * scale)
            best = Supremum{Boundedness::unbounded, std::numeric_limits<double>::quiet_NaN(), best.at};
    }
    return best;
}

}  // namespace tarnek::reference
