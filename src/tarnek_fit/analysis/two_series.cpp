/*
 * Sorts observations into the 12C and 13C series, kept together in one vector with their counts
 * and the range of positive concentrations, and decides whether the models can be fitted to them.
 * split_series comes first, because the checks and the ln K bounds read what it gathered.
 * check_estimable and model3_obstacle judge the data alone, handing one series at a time to
 * exact_fit; the first throws, the second returns its reason as text. check_not_exact needs the
 * residual variances of a fit, so it belongs after one.
 */
#include "tarnek_fit/analysis/two_series.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "tarnek_fit/analysis/abandoning_faults.hpp"
#include "tarnek_fit/analysis/exact_fit.hpp"

namespace tarnek {

namespace {

// A residual variance this small beside the series' mean square is a series
// fitted exactly.
constexpr double exact_fit_ratio = 1.0E-24;

// Values are compared exactly: replicates at 5, 5 and 10 count as 2, but 5 and 5.0000001 would
// count as different.
int distinct_concentrations(std::span<const Observation> data, std::int32_t type, bool positive_only) {
    std::set<double> seen;
    for (const Observation& o : data)
        if (o.carbon_type == type && (!positive_only || o.conc > 0.0)) seen.insert(o.conc);
    return static_cast<int>(seen.size());
}

// The mean of the squared rates about zero, not about their mean. With no observation of the type
// it is 0/0, not-a-number.
double mean_square(std::span<const Observation> data, std::int32_t type) {
    double sum = 0.0;
    int n = 0;
    for (const Observation& o : data)
        if (o.carbon_type == type) {
            sum += o.rate * o.rate;
            ++n;
        }
    return sum / n;
}

// Parallel vectors: conc[i] and rate[i] belong to the same observation.
struct SeriesValues {
    std::vector<double> conc, rate;
};

SeriesValues series_of(std::span<const Observation> data, std::int32_t type) {
    SeriesValues out;
    for (const Observation& o : data)
        if (o.carbon_type == type) {
            out.conc.push_back(o.conc);
            out.rate.push_back(o.rate);
        }
    return out;
}

std::optional<ExactFit> exact_fit_of(std::span<const Observation> data, std::int32_t type, SeriesCurve curve) {
    const SeriesValues series = series_of(data, type);
    return exact_fit(curve, series.conc, series.rate);
}

std::string place_text(const ExactFit& fit) {
    switch (fit.place) {
        case ExactFitPlace::every_k:
            return "at every K";
        case ExactFitPlace::finite_k:
            // The fit holds ln K, so it is turned back into K here: a log_k of 0 prints as K = 1.
            return fmt::format("at K = {:.3g}", std::exp(fit.log_k));
        case ExactFitPlace::k_to_zero:
            return "as K runs to 0";
        case ExactFitPlace::k_to_infinity:
            return "as K runs to infinity";
    }
    return "";
}

}  // namespace

// Finite only once a positive concentration has been seen; check_estimable makes sure of that. A
// smallest concentration of 1 gives -12, a K of about 6e-6.
double TwoSeries::log_k_low() const { return std::log(min_conc) - log_k_search_margin; }
double TwoSeries::log_k_high() const { return std::log(max_conc) + log_k_search_margin; }
// The edge margin is smaller than the search margin, so an optimum in the outer 2 units of ln K at
// either end of the search counts as at the edge. With concentrations from 1 to 100, that is K
// below about 4.5e-5 or above about 2.2e6.
bool TwoSeries::k_at_edge(double k) const {
    const double log_k = std::log(k);
    return log_k < std::log(min_conc) - log_k_edge_margin || log_k > std::log(max_conc) + log_k_edge_margin;
}

TwoSeries split_series(std::span<const Observation> observations) {
    TwoSeries s;
    // Starts at infinity so that the first positive concentration replaces it; it stays infinite
    // when there is none.
    s.min_conc = std::numeric_limits<double>::infinity();
    for (const Observation& o : observations) {
        // Other types are skipped before the finiteness test, so a bad number in one of them does
        // not fail the data set.
        if (o.carbon_type != carbon12 && o.carbon_type != carbon13) {
            ++s.n_other;
            continue;
        }
        if (!std::isfinite(o.conc) || !std::isfinite(o.rate))
            throw DataSetFailure("a concentration or rate is not a finite number");
        s.data.push_back(o);
        (o.carbon_type == carbon12 ? s.n12 : s.n13) += 1;
        // Zero and negative concentrations stay in the data but not in the range, whose logarithms
        // are taken later.
        if (o.conc > 0.0) {
            s.min_conc = std::min(s.min_conc, o.conc);
            s.max_conc = std::max(s.max_conc, o.conc);
        }
    }
    return s;
}

void check_estimable(const TwoSeries& s) {
    // Most observations of other carbon types is what a file of decimal
    // commas, or of its columns in another order, reads as.
    const std::string hint = s.n_other > s.n12 + s.n13
                                 ? fmt::format(
                                       " ({} of {} observations have a carbon type other than 12 and 13: the "
                                       "file may use decimal commas or another column order)",
                                       s.n_other, s.n_other + s.n12 + s.n13)
                                 : std::string();
    if (s.n12 < 2)
        throw DataSetFailure(fmt::format("the 12C series has {} observation{}: at least 2 are needed{}", s.n12,
                                         s.n12 == 1 ? "" : "s", hint));
    if (s.n13 < 2)
        throw DataSetFailure(fmt::format("the 13C series has {} observation{}: at least 2 are needed{}", s.n13,
                                         s.n13 == 1 ? "" : "s", hint));
    // A series that its curve can pass through exactly somewhere gives the
    // likelihood no maximum; the data decide, whatever the counts.
    if (const std::optional<ExactFit> exact = exact_fit_of(s.data, carbon12, SeriesCurve::total_less_curve))
        throw DataSetFailure("the 12C series can be fitted exactly " + place_text(*exact) +
                             ": a zero residual variance makes the likelihood unbounded");
    if (const std::optional<ExactFit> exact = exact_fit_of(s.data, carbon13, SeriesCurve::curve))
        throw DataSetFailure("the 13C series can be fitted exactly " + place_text(*exact) +
                             ": a zero residual variance makes the likelihood unbounded");
    // K is told from the shape of the curve across concentrations, in either
    // series: with one positive concentration in both, B and K are one number.
    std::set<double> positive;
    // The set pools both series: 12C measured only at 5 and 13C only at 10 still passes.
    for (const Observation& o : s.data)
        if (o.conc > 0.0) positive.insert(o.conc);
    if (positive.size() < 2)
        throw DataSetFailure(
            "the two series have fewer than 2 distinct positive concentrations between them: K cannot be estimated");
}

std::string model3_obstacle(const TwoSeries& s) {
    if (s.n12 < 3) return "the 12C series has fewer than 3 observations";
    // Zero counts as a concentration here, so observations at 0 and 5 are enough.
    if (distinct_concentrations(s.data, carbon12, false) < 2)
        return "the 12C series has all its observations at one concentration";
    if (const std::optional<ExactFit> exact = exact_fit_of(s.data, carbon12, SeriesCurve::line_less_curve))
        return "model 3 can fit the 12C series exactly " + place_text(*exact) + ", so its likelihood has no maximum";
    return {};
}

void check_not_exact(const TwoSeries& s, double v12, double v13) {
    // Written as a negated comparison so that a not-a-number variance throws too, as does a zero
    // variance when all rates are zero. The limit scales with the data: rates near 10 have a mean
    // square near 100, so the variance must exceed about 1e-22.
    if (!(v12 > exact_fit_ratio * mean_square(s.data, carbon12)))
        throw DataSetFailure(
            "the 12C series is fitted exactly: a zero residual variance makes the likelihood unbounded");
    if (!(v13 > exact_fit_ratio * mean_square(s.data, carbon13)))
        throw DataSetFailure(
            "the 13C series is fitted exactly: a zero residual variance makes the likelihood unbounded");
}

}  // namespace tarnek
