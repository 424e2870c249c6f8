#include "tarnek_fit/analysis/interval_estimates.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"

namespace tarnek {

namespace {

constexpr int curve_points_each_side = 20;

// 2 (l_hat - l_p) from the estimate outwards to `end`, warm-started along the way.
void scan_side(const Model2Likelihood& likelihood, int term, const ParameterPoint& fit, double log_lik,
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
ProfileCurve profile_curve(const Model2Likelihood& likelihood, int term, const ParameterPoint& fit,
                           double log_lik, const Estimate& e, double cutoff) {
    ProfileCurve curve;
    curve.term = e.term;
    curve.cutoff = cutoff;
    const bool logarithmic = term == 2 && e.estimate > 0.0;
    const double reach = std::isfinite(e.std_error) && e.std_error > 0.0 ? 4.0 * e.std_error : 0.5 * std::fabs(e.estimate);
    auto beyond = [&](double bound, bool open, int direction) {
        if (open || !std::isfinite(bound)) {
            if (logarithmic) return e.estimate * std::exp(direction * 3.0);
            return e.estimate + direction * reach;
        }
        if (logarithmic) return e.estimate * std::pow(bound / e.estimate, 1.4);
        return e.estimate + 1.4 * (bound - e.estimate);
    };
    std::vector<std::pair<double, double>> low, high;
    scan_side(likelihood, term, fit, log_lik, e.estimate, beyond(e.conf_low, e.conf_low_open, -1), logarithmic, low);
    scan_side(likelihood, term, fit, log_lik, e.estimate, beyond(e.conf_high, e.conf_high_open, +1), logarithmic, high);
    curve.points.assign(low.rbegin(), low.rend());
    curve.points.emplace_back(e.estimate, 0.0);
    curve.points.insert(curve.points.end(), high.begin(), high.end());
    return curve;
}

}  // namespace

std::optional<ParameterPoint> add_intervals(const TwoSeries& s, double log_lik, const FitOptions& options,
                                            DataSetFit& out) {
    const double cutoff = chi_square_quantile(options.level, 1.0);
    const double z = std::sqrt(cutoff);
    for (Estimate& e : out.estimates) {
        e.wald_low = e.estimate - z * e.std_error;
        e.wald_high = e.estimate + z * e.std_error;
    }
    if (!options.intervals) return std::nullopt;

    const Model2Likelihood likelihood(s.data);
    const ParameterPoint fit{out.estimates[0].estimate, out.estimates[1].estimate, out.estimates[2].estimate};
    std::array<double, 4> se{};
    for (std::size_t i = 0; i < 4; ++i) se[i] = out.estimates[i].std_error;
    const ProfileIntervals found =
        profile_intervals(likelihood, fit, log_lik, se, ProfileSettings{cutoff, s.log_k_low(), s.log_k_high()});
    if (found.higher) return found.higher;

    const std::string percent = fmt::format("{:g}", options.level * 100.0);
    for (std::size_t i = 0; i < 4; ++i) {
        Estimate& e = out.estimates[i];
        const ProfileInterval& interval = found.intervals[i];
        e.conf_method = "profile";
        e.conf_low = interval.low;
        e.conf_high = interval.high;
        e.conf_low_open = interval.low_open;
        e.conf_high_open = interval.high_open;
        for (const auto& [open, side] : {std::pair{interval.low_open, "below"}, std::pair{interval.high_open, "above"}})
            if (open)
                out.warnings.push_back("the " + percent + " % profile interval of " + e.term +
                                       " is not bounded " + side + " at this level");
    }
    if (options.profile_curves)
        for (std::size_t i = 0; i < 4; ++i)
            out.profiles.push_back(
                profile_curve(likelihood, static_cast<int>(i), fit, log_lik, out.estimates[i], cutoff));
    return std::nullopt;
}

}  // namespace tarnek
