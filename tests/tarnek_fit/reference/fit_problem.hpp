#pragma once
// What is maximised: one of the three models, or model 2 with one of its
// terms held. For a fixed curve shape g(c) every such problem leaves one
// linear parameter t, with the 12C residuals e + t h and the 13C residuals
// u - t v; every other parameter is already in closed form in e, h, u, v.

#include <optional>
#include <vector>

#include "tarnek_fit/reference/reference_observation.hpp"

namespace tarnek::reference {

enum class Model { one_variance = 1, two_variances = 2, linear_total = 3 };

enum class HeldTerm { A, B, K, P };

struct HeldValue {
    HeldTerm term = HeldTerm::A;
    double value = 0.0;
};

struct FitProblem {
    Model model = Model::two_variances;
    std::optional<HeldValue> held;  // only with model 2
};

// The curve's shape g(c) = c / (K + c) at a finite K, and its limits: K -> 0
// gives 1 where c > 0 (0 at c = 0); K -> infinity gives c when B grows with K
// (f = beta c, t read as beta), or 0 when B stays finite (B or P held).
enum class Shape { finite_k, k_to_zero, k_to_infinity_linear, k_to_infinity_flat };

std::vector<double> shape_values(Shape shape, double k, const std::vector<double>& conc);

// The edges of K that the problem's supremum may lie at.
std::vector<Shape> edge_shapes(const FitProblem& problem);

// What t means: B (beta at the linear edge), A when P is held, nothing when B is held.
enum class LinearParameter { b, a, none };
LinearParameter linear_parameter(const FitProblem& problem);

struct LinearResiduals {
    std::vector<double> e, h;  // 12C: e + t h
    std::vector<double> u, v;  // 13C: u - t v
};

LinearResiduals linear_residuals(const TwoSeriesValues& data, const FitProblem& problem, Shape shape, double k);

// The residual sums of squares at t, formed from the residuals themselves.
struct SumsOfSquares {
    double q12 = 0.0;
    double q13 = 0.0;
};
SumsOfSquares sums_of_squares(const LinearResiduals& r, double t);

// The log-likelihood with all its terms at the closed-form variances; +inf
// when a series with a variance of its own is fitted exactly.
double log_likelihood(Model model, int n12, int n13, SumsOfSquares q);

}  // namespace tarnek::reference
