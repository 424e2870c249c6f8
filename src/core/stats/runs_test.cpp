#include "core/stats/runs_test.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

#include <boost/math/special_functions/gamma.hpp>

#include "core/stats/quiet_policy.hpp"

namespace tarnek {

namespace {

constexpr double minus_infinity = -std::numeric_limits<double>::infinity();

// log(e^a + e^b) without overflow, with -infinity standing for log 0.
double log_add(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b == minus_infinity) return a;
    return a + std::log1p(std::exp(b - a));
}

// Logarithms of binomial coefficients C(n, k) for one n, from a table of
// log-factorials. Counts of arrangements for n in the tens of thousands are
// far beyond any floating-point range, so only their logarithms are handled.
class LogBinomials {
public:
    explicit LogBinomials(int n) : n_(n), log_factorial_(static_cast<std::size_t>(n) + 1) {
        // Boost's log-gamma rather than std::lgamma: the latter writes the
        // global signgam and analyses run in parallel.
        for (int i = 0; i <= n; ++i)
            log_factorial_[static_cast<std::size_t>(i)] =
                boost::math::lgamma(static_cast<double>(i) + 1.0, QuietPolicy());
    }

    double operator()(int k) const {
        if (k < 0 || k > n_) return minus_infinity;
        return log_factorial_[static_cast<std::size_t>(n_)] - log_factorial_[static_cast<std::size_t>(k)] -
               log_factorial_[static_cast<std::size_t>(n_ - k)];
    }

private:
    int n_;
    std::vector<double> log_factorial_;
};

// Log of the number of arrangements of n1 positives and n2 negatives (both at
// least 1) with exactly `runs` runs. With k runs of one sign and l of the other,
// |k - l| <= 1, and the signs split into runs in C(n1-1, k-1) C(n2-1, l-1)
// ways; when k == l either sign may come first.
double log_arrangements(int runs, const LogBinomials& positives, const LogBinomials& negatives) {
    const int k = runs / 2;
    if (runs % 2 == 0) return std::log(2.0) + positives(k - 1) + negatives(k - 1);
    return log_add(positives(k) + negatives(k - 1), positives(k - 1) + negatives(k));
}

int count_runs(std::span<const double> residuals, int& n_positive, int& n_negative) {
    int runs = 0;
    int last_sign = 0;
    for (const double r : residuals) {
        const int sign = r > 0.0 ? 1 : r < 0.0 ? -1 : 0;
        if (sign == 0) continue;
        (sign > 0 ? n_positive : n_negative) += 1;
        if (sign != last_sign) ++runs;
        last_sign = sign;
    }
    return runs;
}

}  // namespace

RunsTestResult runs_test(std::span<const double> residuals) {
    RunsTestResult result;
    result.runs = count_runs(residuals, result.n_positive, result.n_negative);
    const int n1 = result.n_positive;
    const int n2 = result.n_negative;
    if (n1 == 0 || n2 == 0) {
        result.p_value = std::numeric_limits<double>::quiet_NaN();
        return result;
    }

    const LogBinomials positives(n1 - 1);
    const LogBinomials negatives(n2 - 1);
    const int max_runs = 2 * std::min(n1, n2) + (n1 != n2 ? 1 : 0);
    // Tails are accumulated in log space and normalised by the accumulated
    // total, so the two tails and the total come from the same terms.
    double log_total = minus_infinity;
    double log_lower = minus_infinity;  // log of the count with R <= runs
    double log_upper = minus_infinity;  // log of the count with R >= runs
    for (int r = 2; r <= max_runs; ++r) {
        const double term = log_arrangements(r, positives, negatives);
        log_total = log_add(log_total, term);
        if (r <= result.runs) log_lower = log_add(log_lower, term);
        if (r >= result.runs) log_upper = log_add(log_upper, term);
    }
    const double lower = std::exp(log_lower - log_total);
    const double upper = std::exp(log_upper - log_total);
    result.p_value = std::min(1.0, 2.0 * std::min(lower, upper));
    return result;
}

std::vector<double> order_by_concentration(std::span<const double> conc, std::span<const double> residuals) {
    if (conc.size() != residuals.size()) throw std::invalid_argument("concentrations and residuals differ in length");
    std::vector<std::size_t> order(conc.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A plain < on values that may be not-a-number is no strict weak order,
    // which the sort requires; not-a-numbers are ranked above every number
    // and equal among themselves.
    std::stable_sort(order.begin(), order.end(), [conc](std::size_t i, std::size_t j) {
        const double a = conc[i];
        const double b = conc[j];
        if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
        return a < b;
    });
    std::vector<double> ordered;
    ordered.reserve(order.size());
    for (const std::size_t i : order) ordered.push_back(residuals[i]);
    return ordered;
}

}  // namespace tarnek
