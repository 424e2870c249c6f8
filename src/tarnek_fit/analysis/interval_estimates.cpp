#include "tarnek_fit/analysis/interval_estimates.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"

namespace tarnek {

namespace {

constexpr int curve_points_each_side = 20;

// 2 (l_hat - l_p) from the estimate outwards to `end`, warm-started along the way.
void scan_side(const Model2Likelihood& likelihood, Term term, const ParameterPoint& fit, double log_lik,
               double estimate, double end, bool logarithmic, std::vector<std::pair<double, double>>& points) {
    ParameterPoint warm = fit;
    for (int i = 1; i <= curve_points_each_side; ++i) {
        const double f = static_cast<double>(i) / curve_points_each_side;
        const double value = logarithmic ? estimate * std::pow(end / estimate, f) : estimate + (end - estimate) * f;
        const double l = profile_log_lik(likelihood, term, value, warm);
        points.emplace_back(value, 2.0 * (log_lik - l));
    }
}

// From the estimate to beyond each bound (or a few standard errors where
// the bound is open).
ProfileCurve profile_curve(const Model2Likelihood& likelihood, Term term, const ParameterPoint& fit, double log_lik,
                           const Estimate& e, const ProfileInterval& interval, double cutoff) {
    ProfileCurve curve;
    curve.term = term;
    curve.cutoff = cutoff;
    const bool logarithmic = term == Term::K && e.estimate > 0.0;
    const double reach =
        std::isfinite(e.std_error) && e.std_error > 0.0 ? 4.0 * e.std_error : 0.5 * std::fabs(e.estimate);
    auto beyond = [&](const std::optional<double>& bound, int direction) {
        if (!bound || !std::isfinite(*bound)) {
            if (logarithmic) return e.estimate * std::exp(direction * 3.0);
            return e.estimate + direction * reach;
        }
        if (logarithmic) return e.estimate * std::pow(*bound / e.estimate, 1.4);
        return e.estimate + 1.4 * (*bound - e.estimate);
    };
    std::vector<std::pair<double, double>> low, high;
    scan_side(likelihood, term, fit, log_lik, e.estimate, beyond(interval.low, -1), logarithmic, low);
    scan_side(likelihood, term, fit, log_lik, e.estimate, beyond(interval.high, +1), logarithmic, high);
    curve.points.assign(low.rbegin(), low.rend());
    curve.points.emplace_back(e.estimate, 0.0);
    curve.points.insert(curve.points.end(), high.begin(), high.end());
    return curve;
}

ParameterPoint model2_point(const PerTerm<Estimate>& estimates) {
    return {estimates[Term::A].estimate, estimates[Term::B].estimate, estimates[Term::K].estimate};
}

PerTerm<double> std_errors(const PerTerm<Estimate>& estimates) {
    PerTerm<double> se;
    for (const Term term : all_terms) se[term] = estimates[term].std_error;
    return se;
}

}  // namespace

std::optional<ParameterPoint> add_intervals(const TwoSeries& s, double log_lik, const FitOptions& options,
                                            DataSetFit& out) {
    const double cutoff = chi_square_quantile(options.level, 1.0);
    const double z = std::sqrt(cutoff);
    PerTerm<Estimate>& estimates = out.estimates->terms;
    for (Estimate& e : estimates)
        if (std::isfinite(e.std_error))
            e.wald = ConfidenceInterval{e.estimate - z * e.std_error, e.estimate + z * e.std_error};
    if (!options.intervals) return std::nullopt;

    const Model2Likelihood likelihood(s.data);
    const ParameterPoint fit = model2_point(estimates);
    const ProfileIntervals found = profile_intervals(likelihood, fit, log_lik, std_errors(estimates),
                                                     ProfileSettings{cutoff, s.log_k_low(), s.log_k_high()});
    if (found.higher) return found.higher;

    const std::string percent = fmt::format("{:g}", options.level * 100.0);
    for (const Term term : all_terms) {
        const ProfileInterval& interval = found.intervals[term];
        estimates[term].profile = interval;
        for (const auto& [open, side] : {std::pair{!interval.low, "below"}, std::pair{!interval.high, "above"}})
            if (open)
                out.warnings.push_back("the " + percent + " % profile interval of " + std::string(name(term)) +
                                       " is not bounded " + side + " at this level");
    }
    if (options.profile_curves)
        for (const Term term : all_terms)
            out.profiles.push_back(
                profile_curve(likelihood, term, fit, log_lik, estimates[term], found.intervals[term], cutoff));
    return std::nullopt;
}

void add_calibrated_intervals(const TwoSeries& s, double log_lik, const PerTerm<double>& cutoffs, DataSetFit& out) {
    PerTerm<Estimate>& estimates = out.estimates->terms;
    const ProfileSettings settings{not_a_number, s.log_k_low(), s.log_k_high()};
    const ProfileIntervals found = profile_intervals(Model2Likelihood(s.data), model2_point(estimates), log_lik,
                                                     std_errors(estimates), cutoffs, settings);
    // The fit was the optimum when the intervals were found at the chi-square
    // cut-off; should a search now rise above it, nothing is claimed.
    if (found.higher) return;
    for (const Term term : all_terms)
        if (!std::isnan(cutoffs[term]))
            estimates[term].calibrated = CalibratedInterval{cutoffs[term], found.intervals[term]};
}

}  // namespace tarnek
