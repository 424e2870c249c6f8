#pragma once
// The supremum of each model's log-likelihood by brute force: a dense grid
// over (ln K, t) (t the one linear parameter left, mostly B), the best cells
// polished by Nelder-Mead, and the two edges of K as models of their own.
// Slow and simple on purpose: it is the reference the fits are checked by.

#include "tarnek_fit/reference/fit_problem.hpp"
#include "tarnek_fit/reference/reference_observation.hpp"

namespace tarnek::reference {

struct SearchGrid {
    int k_points = 281;      // over ln K
    int t_points = 121;      // over t, between the two series' own best t
    double k_margin = 15.0;  // ln K reaches this far below the smallest positive and above the largest concentration
    int polished_cells = 5;  // the best local maxima of the grid that are polished
};

enum class Boundedness { finite, unbounded };

// Where the supremum lies: a finite K, or one of its edges. t is B (beta at
// the linear edge), A when P is held.
struct Location {
    Shape shape = Shape::finite_k;
    double k = 0.0;  // with a finite K
    double t = 0.0;
};

struct Supremum {
    Boundedness bound = Boundedness::finite;
    double log_lik = 0.0;  // only when finite
    Location at;
};

Supremum model_supremum(const TwoSeriesValues& data, Model model, const SearchGrid& grid = {});

// Model 2's profile log-likelihood with one term held.
Supremum profile_supremum(const TwoSeriesValues& data, HeldValue held, const SearchGrid& grid = {});

// Any problem's supremum (no check of unboundedness: see model_supremum).
Supremum problem_supremum(const TwoSeriesValues& data, const FitProblem& problem, const SearchGrid& grid = {});

// The best over t alone at one shape (one of the edges of K, or a finite K).
Supremum shape_supremum(const TwoSeriesValues& data, const FitProblem& problem, Shape shape, double k,
                        const SearchGrid& grid = {});

// The log-likelihood of a model at a finite (B, K), the rest in closed form.
double log_likelihood_at(const TwoSeriesValues& data, Model model, double b, double k);

enum class SeriesName { c12, c13 };

// The smallest residual sum of squares of one series alone under the
// problem's mean (every edge of K included), relative to the series' sum of
// squared rates, and where it lies: 0 to rounding when the curve can fit the
// series exactly. Where a series is fitted nearly exactly the likelihood has
// a narrow peak there, which the grid alone may miss.
struct SeriesMinimum {
    double relative_rss = 0.0;
    Location at;
};
SeriesMinimum series_minimum(const TwoSeriesValues& data, const FitProblem& problem, SeriesName series,
                             const SearchGrid& grid = {});

// Below this a relative residual sum of squares is an exact fit.
inline constexpr double exact_fit_threshold = 1e-20;

}  // namespace tarnek::reference
