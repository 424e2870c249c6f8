/*
 * Goes over the replicates once, counting failures and statistics that reach the observed one, and
 * derives both results from the successful refits alone.
 */
#include "tarnek_fit/analysis/bootstrap_p_value.hpp"

#include <cmath>

#include "core/stats/chi_square.hpp"

namespace tarnek {

BootstrapRefits bootstrap_refits(std::span<const std::optional<double>> replicates, double statistic, int df) {
    int failed = 0, at_least = 0;
    double sum = 0.0;
    for (const std::optional<double>& r : replicates) {
        if (!r) {
            ++failed;
            continue;
        }
        if (*r >= statistic) ++at_least;
        sum += *r;
    }
    const int total = static_cast<int>(replicates.size());
    const int counted = total - failed;
    BootstrapRefits refits{total, failed, std::nullopt, std::nullopt};
    if (counted > 0) {
        // With 99 successes of which 4 reach the statistic, P is 5/100 = 0.05 and its standard
        // error about 0.022; the added one keeps P above 0.
        const double p = (1.0 + at_least) / (counted + 1.0);
        refits.p_value = MonteCarloP{p, std::sqrt(p * (1.0 - p) / counted)};
        const double mean = sum / counted;
        if (mean > 0.0) {
            const double corrected = statistic * df / mean;
            refits.bartlett = BartlettCorrected{corrected, chi_square_upper_tail(corrected, df)};
        }
    }
    return refits;
}

}  // namespace tarnek
