#include "core/stats/shapiro_wilk.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include <boost/math/distributions/normal.hpp>

#include "core/stats/quiet_policy.hpp"

namespace tarnek {

namespace {

constexpr std::size_t min_size = 3;
constexpr std::size_t max_size = 5000;

double polynomial(std::initializer_list<double> coefficients, double x) {
    // Coefficients from the constant term up, evaluated by Horner's rule.
    double sum = 0.0;
    for (auto c = std::rbegin(coefficients); c != std::rend(coefficients); ++c) sum = sum * x + *c;
    return sum;
}

// The coefficients a_{n+1-i} for i = 1 .. n/2, i.e. the weights of the upper
// half of the sorted sample, largest first; the lower half has the same
// weights with the opposite sign and a middle value has weight 0.
//
// They approximate the normalised best linear unbiased weights by normal
// scores m_i = Phi^-1((i - 3/8) / (n + 1/4)), scaled to unit length, with
// the one or two outermost weights replaced by polynomials in 1/sqrt(n)
// that are far more accurate there.
std::vector<double> upper_coefficients(std::size_t n) {
    const std::size_t half = n / 2;
    std::vector<double> a(half);
    if (n == 3) {
        a[0] = std::numbers::sqrt2 / 2.0;
        return a;
    }

    const boost::math::normal_distribution<double, QuietPolicy> normal;
    const double nd = static_cast<double>(n);
    // Scores of the lower half have probabilities below 1/2, where the normal
    // quantile is most precise; the upper half mirrors them.
    std::vector<double> m(half);
    double sum_squares = 0.0;
    for (std::size_t i = 0; i < half; ++i) {
        const double p = (static_cast<double>(i + 1) - 0.375) / (nd + 0.25);
        m[i] = -boost::math::quantile(normal, p);
        sum_squares += 2.0 * m[i] * m[i];
    }

    const double u = 1.0 / std::sqrt(nd);
    const double norm = std::sqrt(sum_squares);
    a[0] = m[0] / norm + polynomial({0.0, 0.221157, -0.147981, -2.071190, 4.434685, -2.706056}, u);
    std::size_t first_plain = 1;
    double corrected_mass = 2.0 * a[0] * a[0];
    double corrected_scores = 2.0 * m[0] * m[0];
    if (n > 5) {
        a[1] = m[1] / norm + polynomial({0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633}, u);
        first_plain = 2;
        corrected_mass += 2.0 * a[1] * a[1];
        corrected_scores += 2.0 * m[1] * m[1];
    }
    // The remaining weights stay proportional to their scores and take up the
    // rest of the unit length.
    const double scale = std::sqrt((sum_squares - corrected_scores) / (1.0 - corrected_mass));
    for (std::size_t i = first_plain; i < half; ++i) a[i] = m[i] / scale;
    return a;
}

// P(W <= w) for n = 3, where the distribution is known exactly:
// (6/pi) (asin(sqrt(w)) - asin(sqrt(3/4))) on [3/4, 1]. The difference of arc
// sines is taken as one arc sine so that small P-values near w = 3/4 do not
// come out of a cancellation.
double exact_p_value_of_three(double w) {
    w = std::clamp(w, 0.75, 1.0);
    const double sine = (4.0 * w - 3.0) / (2.0 * (std::sqrt(w) + std::sqrt(3.0 * (1.0 - w))));
    return std::clamp(6.0 / std::numbers::pi * std::asin(sine), 0.0, 1.0);
}

// Royston's transformations of 1 - w to an approximately standard normal
// deviate, whose upper tail is the P-value.
double approximate_p_value(double w, std::size_t n) {
    if (w >= 1.0) return 1.0;
    const double nd = static_cast<double>(n);
    const double y = std::log1p(-w);
    double z = 0.0;
    if (n <= 11) {
        const double gamma = polynomial({-2.273, 0.459}, nd);
        // The transformation's bound: so small a w lies beyond anything the
        // approximation was fitted to, in the direction of a vanishing P.
        if (y >= gamma) return 0.0;
        const double mean = polynomial({0.5440, -0.39978, 0.025054, -0.0006714}, nd);
        const double sd = std::exp(polynomial({1.3822, -0.77857, 0.062767, -0.0020322}, nd));
        z = (-std::log(gamma - y) - mean) / sd;
    } else {
        const double log_n = std::log(nd);
        const double mean = polynomial({-1.5861, -0.31082, -0.083751, 0.0038915}, log_n);
        const double sd = std::exp(polynomial({-0.4803, -0.082676, 0.0030302}, log_n));
        z = (y - mean) / sd;
    }
    const boost::math::normal_distribution<double, QuietPolicy> normal;
    return boost::math::cdf(boost::math::complement(normal, z));
}

}  // namespace

ShapiroWilkResult shapiro_wilk(std::span<const double> values) {
    constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = values.size();
    if (n < min_size || n > max_size) return {not_a_number, not_a_number};
    if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
        return {not_a_number, not_a_number};

    std::vector<double> x(values.begin(), values.end());
    std::sort(x.begin(), x.end());
    if (x.front() == x.back()) return {not_a_number, not_a_number};

    // W does not depend on scale. Dividing by a power of two near the largest
    // magnitude is exact and keeps the sums of squares below from overflowing.
    int exponent = 0;
    std::frexp(std::max(std::abs(x.front()), std::abs(x.back())), &exponent);
    for (double& v : x) v = std::ldexp(v, -exponent);

    double mean = 0.0;
    for (const double v : x) mean += v;
    mean /= static_cast<double>(n);
    double sum_squares = 0.0;
    for (const double v : x) sum_squares += (v - mean) * (v - mean);

    // The weights sum to zero, so the linear combination is a weighted sum of
    // differences between mirrored order statistics.
    const std::vector<double> a = upper_coefficients(n);
    double linear = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) linear += a[i] * (x[n - 1 - i] - x[i]);

    // Cauchy-Schwarz bounds W by 1; rounding may not.
    const double w = std::min(1.0, linear * linear / sum_squares);
    const double p = n == 3 ? exact_p_value_of_three(w) : approximate_p_value(w, n);
    return {w, p};
}

}  // namespace tarnek
