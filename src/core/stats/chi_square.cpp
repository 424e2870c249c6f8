/*
 * Evaluates the chi-square upper tail and quantile through Boost.Math under a policy that ignores
 * errors, so each function settles bad arguments and the limiting values itself before it builds a
 * distribution.
 */
#include "core/stats/chi_square.hpp"

#include <cmath>
#include <limits>

#include <boost/math/distributions/chi_squared.hpp>

#include "core/stats/quiet_policy.hpp"

namespace tarnek {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

bool usable_df(double df) { return std::isfinite(df) && df > 0.0; }

}  // namespace

double chi_square_upper_tail(double statistic, double df) {
    if (std::isnan(statistic) || !usable_df(df)) return not_a_number;
    if (statistic <= 0.0) return 1.0;
    if (statistic == infinity) return 0.0;
    const boost::math::chi_squared_distribution<double, QuietPolicy> chi2(df);
    return boost::math::cdf(boost::math::complement(chi2, statistic));
}

double chi_square_quantile(double probability, double df) {
    // The negated range test also refuses a not-a-number probability, for which both comparisons
    // are false; writing it as < 0 or > 1 would let one through.
    if (!(probability >= 0.0 && probability <= 1.0) || !usable_df(df)) return not_a_number;
    if (probability == 0.0) return 0.0;
    if (probability == 1.0) return infinity;
    const boost::math::chi_squared_distribution<double, QuietPolicy> chi2(df);
    return boost::math::quantile(chi2, probability);
}

}  // namespace tarnek
