/*
 * Turns one fitted data set into confidence intervals for model 2's terms and, where the fit has
 * one, the initial slope. The first pass writes Wald intervals from the standard errors, then
 * searches the held profile for each term that can have one and stores intervals, warnings and
 * optional curves. A later pass repeats the searches at cut-offs given per term, and for the slope
 * it relies on the interval the first pass stored. Both hold what they find in local variables
 * until the last search is done, so a search that rises above the fit leaves no profile or
 * calibrated interval half written.
 */
#include "tarnek_fit/analysis/interval_estimates.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"

namespace tarnek {

namespace {

// The estimate itself is added apart, so a full curve has 20 + 1 + 20 = 41 points, 40 of them
// evaluated.
constexpr int curve_points_each_side = 20;

// 2 (l_hat - l_p) from the estimate outwards to `end`.
void scan_side(const HeldProfile& profile, Term term, double log_lik, double estimate, double end, bool logarithmic,
               std::vector<std::pair<double, double>>& points) {
    // Starting at 1 leaves out the estimate, which the caller adds once for both sides; the last
    // step has f = 1 and lands on the end.
    for (int i = 1; i <= curve_points_each_side; ++i) {
        const double f = static_cast<double>(i) / curve_points_each_side;
        // Halfway from 2 to 8 is 4 in logarithmic steps and 5 in linear ones.
        const double value = logarithmic ? estimate * std::pow(end / estimate, f) : estimate + (end - estimate) * f;
        const double l = profile.at(profiled(term), value).log_lik;
        points.emplace_back(value, 2.0 * (log_lik - l));
    }
}

// From the estimate to beyond each bound (or a few standard errors where
// the bound is open).
ProfileCurve profile_curve(const HeldProfile& profile, Term term, double log_lik, const Estimate& e,
                           const ProfileInterval& interval, double cutoff) {
    ProfileCurve curve;
    curve.term = term;
    curve.cutoff = cutoff;
    // Logarithmic steps divide by the estimate, so they need it above 0.
    const bool logarithmic = term == Term::K && e.estimate > 0.0;
    const double reach =
        std::isfinite(e.std_error) && e.std_error > 0.0 ? 4.0 * e.std_error : 0.5 * std::fabs(e.estimate);
    // Where a side's curve ends. An open side of K runs a factor exp(3), about 20, from the
    // estimate; for the other terms it runs by the reach above.
    auto beyond = [&](const std::optional<double>& bound, int direction) {
        if (!bound || !std::isfinite(*bound)) {
            if (logarithmic) return e.estimate * std::exp(direction * 3.0);
            return e.estimate + direction * reach;
        }
        // 40 % past the bound, so that the curve is seen crossing the cut-off: from 2 with a bound
        // at 8, about 13.9 on the logarithmic scale and 10.4 on the linear one.
        if (logarithmic) return e.estimate * std::pow(*bound / e.estimate, 1.4);
        return e.estimate + 1.4 * (*bound - e.estimate);
    };
    std::vector<std::pair<double, double>> low, high;
    scan_side(profile, term, log_lik, e.estimate, beyond(interval.low, -1), logarithmic, low);
    scan_side(profile, term, log_lik, e.estimate, beyond(interval.high, +1), logarithmic, high);
    // The low side was gathered from the estimate outwards; reversed, the whole curve runs in
    // ascending order.
    curve.points.assign(low.rbegin(), low.rend());
    curve.points.emplace_back(e.estimate, 0.0);
    curve.points.insert(curve.points.end(), high.begin(), high.end());
    return curve;
}

// The terms that have a profile interval: B and P not when K runs to
// infinity (the initial slope stands for them); K at a limit of K has one,
// from that limit.
bool has_profile(Term term, const Estimate& e, std::optional<KLimit> k_limit) {
    if (k_limit == KLimit::infinity && (term == Term::B || term == Term::P)) return false;
    // This has to come before the finiteness test, which would turn away a K estimated at
    // infinity.
    if (term == Term::K && k_limit) return true;
    return std::isfinite(e.estimate);
}

ProfileTarget target_of(Term term, const Estimate& e, std::optional<KLimit> k_limit, double cutoff) {
    ProfileTarget t;
    t.term = profiled(term);
    t.estimate = e.estimate;
    if (term == Term::K) t.k_limit = k_limit;
    t.std_error = e.std_error;
    t.cutoff = cutoff;
    return t;
}

ProfileTarget slope_target(const Estimate& slope, double cutoff) {
    ProfileTarget t;
    t.term = Profiled::initial_slope;
    t.estimate = slope.estimate;
    t.std_error = slope.std_error;
    t.cutoff = cutoff;
    return t;
}

// A maximum at a limit of K has k at 0 or infinity, which is no point a set of finite parameters
// can stand for.
std::optional<ParameterPoint> finite_point(const HeldMaximum& m) {
    if (!std::isfinite(m.k) || !(m.k > 0.0)) return std::nullopt;
    return ParameterPoint{m.a, m.b, m.k};
}

std::string percent_of(double level) { return fmt::format("{:g}", level * 100.0); }

std::string end_text(const std::optional<double>& x) { return x ? fmt::format("{:.6g}", *x) : std::string("open"); }

// Says nothing for a single piece; two pieces read like "[open, 2], [5, 9]".
void warn_of_pieces(std::string_view symbol, const ProfileInterval& interval, const std::string& what,
                    DataSetFit& out) {
    if (interval.pieces.size() < 2) return;
    std::string list;
    for (const ProfilePiece& p : interval.pieces) {
        if (!list.empty()) list.append(", ");
        list.append(fmt::format("[{}, {}]", end_text(p.low), end_text(p.high)));
    }
    out.warnings.push_back(fmt::format(
        "the {} of {} is not one interval: it is made of {}; its outer bounds are reported", what, symbol, list));
}

}  // namespace

// Returns a point of higher likelihood when a profile search rises above the fit at a finite K,
// and empty otherwise, whether the intervals were stored, not asked for or given up with a
// warning. `out.estimates` must already be filled.
std::optional<ParameterPoint> add_intervals(const TwoSeries& s, double log_lik, std::optional<KLimit> k_limit,
                                            const FitOptions& options, DataSetFit& out) {
    // At level 0.95 the cut-off is about 3.84 and z, its square root, about 1.96: a chi-square
    // with one degree of freedom is a squared standard normal.
    const double cutoff = chi_square_quantile(options.level, 1.0);
    const double z = std::sqrt(cutoff);
    PerTerm<Estimate>& estimates = out.estimates->terms;
    for (Estimate& e : estimates)
        if (std::isfinite(e.std_error))
            e.wald = ConfidenceInterval{e.estimate - z * e.std_error, e.estimate + z * e.std_error};
    // The Wald intervals cost no search and are already stored, so they stay when profile
    // intervals are switched off.
    if (!options.intervals) return std::nullopt;

    const HeldProfile profile(s.data);
    PerTerm<std::optional<ProfileInterval>> found;
    for (const Term term : all_terms) {
        if (!has_profile(term, estimates[term], k_limit)) continue;
        const ProfileSearch search =
            profile_interval(profile, target_of(term, estimates[term], k_limit, cutoff), log_lik);
        if (search.higher) {
            if (const std::optional<ParameterPoint> p = finite_point(*search.higher)) return p;
            out.warnings.push_back("the profile likelihood rises above model 2's fit: the intervals are left out");
            return std::nullopt;
        }
        found[term] = search.interval;
        // Stored at once, unlike the interval, so it remains even when a later term's search ends
        // the function early.
        estimates[term].far_log_liks = search.far_log_liks;
    }

    // As K runs to infinity the initial slope B / K stands for B and K.
    std::optional<ProfileInterval> slope_interval;
    if (std::optional<Estimate>& slope = out.estimates->initial_slope; slope && std::isfinite(slope->estimate)) {
        const ProfileSearch search = profile_interval(profile, slope_target(*slope, cutoff), log_lik);
        if (search.higher) {
            if (const std::optional<ParameterPoint> p = finite_point(*search.higher)) return p;
            out.warnings.push_back("the profile likelihood rises above model 2's fit: the intervals are left out");
            return std::nullopt;
        }
        slope_interval = search.interval;
    }

    const std::string percent = percent_of(options.level);
    // An open side gets a warning unless K's estimate lies at the limit on that side, where no
    // bound is to be expected.
    auto warn = [&](std::string_view symbol, const ProfileInterval& interval, bool limit_below, bool limit_above) {
        for (const auto& [open, side] :
             {std::pair{!interval.low && !limit_below, "below"}, std::pair{!interval.high && !limit_above, "above"}})
            if (open)
                out.warnings.push_back(fmt::format("the {} % profile interval of {} is not bounded {} at this level",
                                                   percent, symbol, side));
        warn_of_pieces(symbol, interval, percent + " % profile confidence set", out);
    };
    for (const Term term : all_terms) {
        if (!found[term]) continue;
        const ProfileInterval& interval = *found[term];
        estimates[term].profile = interval;
        warn(name(term), interval, term == Term::K && k_limit == KLimit::zero,
             term == Term::K && k_limit == KLimit::infinity);
    }
    if (slope_interval) {
        out.estimates->initial_slope->profile = slope_interval;
        warn(initial_slope_name, *slope_interval, false, false);
    }
    // A curve is drawn outwards from a finite estimate, so K at a limit gets none even though it
    // has an interval.
    if (options.profile_curves)
        for (const Term term : all_terms)
            if (found[term] && std::isfinite(estimates[term].estimate) && !(term == Term::K && k_limit))
                out.profiles.push_back(profile_curve(profile, term, log_lik, estimates[term], *found[term], cutoff));
    return std::nullopt;
}

// Must follow `add_intervals`, whose slope interval it tests for. A NaN cut-off leaves that term,
// or the slope, without a calibrated interval.
void add_calibrated_intervals(const TwoSeries& s, double log_lik, std::optional<KLimit> k_limit,
                              const PerTerm<double>& cutoffs, double slope_cutoff, DataSetFit& out) {
    PerTerm<Estimate>& estimates = out.estimates->terms;
    const HeldProfile profile(s.data);
    PerTerm<std::optional<ProfileInterval>> found;
    for (const Term term : all_terms) {
        if (std::isnan(cutoffs[term]) || !has_profile(term, estimates[term], k_limit)) continue;
        const ProfileSearch search =
            profile_interval(profile, target_of(term, estimates[term], k_limit, cutoffs[term]), log_lik);
        // The fit was the optimum when the intervals were found at the
        // chi-square cut-off; should a search now rise above it, nothing is
        // claimed.
        if (search.higher) return;
        found[term] = search.interval;
    }
    std::optional<Estimate>& slope = out.estimates->initial_slope;
    std::optional<ProfileInterval> slope_found;
    if (slope && slope->profile && !std::isnan(slope_cutoff)) {
        const ProfileSearch search = profile_interval(profile, slope_target(*slope, slope_cutoff), log_lik);
        if (search.higher) return;
        slope_found = search.interval;
    }
    // Reached only when no search rose above the fit; each interval is kept with the cut-off it
    // was found at.
    for (const Term term : all_terms)
        if (found[term]) estimates[term].calibrated = CalibratedInterval{cutoffs[term], *found[term]};
    if (slope_found) slope->calibrated = CalibratedInterval{slope_cutoff, *slope_found};
}

}  // namespace tarnek
