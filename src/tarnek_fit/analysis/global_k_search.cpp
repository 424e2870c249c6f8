#include "tarnek_fit/analysis/global_k_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <boost/math/tools/minima.hpp>

#include "core/numeric/golden_section.hpp"

namespace tarnek {

namespace {

constexpr double minus_infinity = -std::numeric_limits<double>::infinity();
// Golden section to this width in ln K; the Newton steps in (B, K) that
// follow finish the digits of the best. A second mode, reported by its
// value, is refined further.
constexpr double refine_tolerance = 1.0E-2;
constexpr double second_mode_tolerance = 1.0E-7;
// A series' residual sum of squares this small beside its own is fitted
// exactly, as the analysis judges an exact fit.
constexpr double exact_fit_share = 1.0E-24;
constexpr double last_digit = 8.0 * std::numeric_limits<double>::epsilon();
// Refining more maxima than this is left out: the scan's highest are kept.
constexpr std::size_t max_refined = 4;
// Below the scan's lower end a maximum is followed when the end stands this
// much (relative) above the limit K -> 0, more than rounding in the sums can
// put it there, for at most so many of the scan's outer steps.
constexpr double above_limit = 1.0E-12;
constexpr int max_steps_below = 40;

double usable(double log_lik) { return std::isnan(log_lik) ? minus_infinity : log_lik; }

// The grid's local maxima, those not separated by a dip of
// `separate_mode_dip` merged into their higher neighbour.
std::vector<std::size_t> separate_peaks(const std::vector<double>& l) {
    const std::size_t n = l.size();
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < n; ++i) {
        const bool left = i == 0 || l[i] >= l[i - 1];
        const bool right = i + 1 == n || l[i] > l[i + 1];
        if (!left || !right || l[i] == minus_infinity) continue;
        if (!peaks.empty()) {
            const std::size_t top = peaks.back();
            const double valley = *std::min_element(l.begin() + static_cast<std::ptrdiff_t>(top),
                                                    l.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            if (std::min(l[top], l[i]) - valley < separate_mode_dip) {
                if (l[i] > l[top]) peaks.back() = i;
                continue;
            }
        }
        peaks.push_back(i);
    }
    return peaks;
}

// A series' share of its own sum of squares below this on the scan beside a
// peak: the peak may be narrow, and is refined to the last digits.
constexpr double near_exact_share = 1.0E-3;
// Each series' dips refined besides the scan's peaks, the lowest first.
constexpr std::size_t max_dips = 4;
// The likelihood's peak beside a dip is sought this far (in ln K) either
// side of its bottom, the nearer first; Brent's searches settle so many bits of ln K, the
// bottom's fewer, in at most so many steps. A share below
// `nearly_exact_dip` at the bottom is checked for an exact fit.
constexpr double dip_widths[] = {4.0E-3, 3.0E-2};
constexpr int dip_bits = 20;
constexpr int peak_bits = 26;
constexpr std::uintmax_t dip_steps = 60;
constexpr double nearly_exact_dip = 1.0E-8;

// Equal steps of at most `spacing` from `from` up to `to`, `to` left out.
void add_segment(double from, double to, double spacing, std::vector<double>& points) {
    if (!(to > from)) return;
    const int steps = static_cast<int>(std::ceil((to - from) / spacing));
    for (int i = 0; i < steps; ++i) points.push_back(from + (to - from) * i / steps);
}

class Refiner {
public:
    Refiner(LinkedModel model, const ProfileOverK& profile, int& evaluations)
        : model_(model), profile_(profile), evaluations_(evaluations) {}

    double log_lik(double log_k) {
        ++evaluations_;
        return usable(profile_.at(model_, log_k).log_lik);
    }

    // `near_exact`: the scan saw a series fitted nearly exactly here.
    KMode refine(double low, double high, double tolerance = refine_tolerance, bool near_exact = false) {
        const IntervalMaximum m = golden_section_maximum([&](double t) { return log_lik(t); }, low, high, tolerance);
        ProfileValue v = profile_.at(model_, m.x);
        double x = m.x;
        if ((v.nearly_exact || near_exact) && model_ != LinkedModel::one_variance) {
            // The likelihood may rise without bound at one K, where the curve
            // fits a series exactly: only the residuals themselves, at that
            // K to the last digit, can show it.
            const double width = 10.0 * refine_tolerance;
            const IntervalMaximum exact = golden_section_maximum(
                [&](double t) {
                    ++evaluations_;
                    return -profile_.exact_share(model_, t).first;
                },
                x - width, x + width, last_digit * (1.0 + std::fabs(x)));
            if (-exact.value < exact_fit_share) {
                unbounded_ = true;
                return KMode{std::nullopt, exact.x, profile_.exact_share(model_, exact.x).second,
                             std::numeric_limits<double>::infinity()};
            }
            // Not exact, but the peak beside a near exact fit can be far
            // narrower than the first refinement's tolerance: to the last digits.
            const IntervalMaximum tight = golden_section_maximum([&](double t) { return log_lik(t); }, exact.x - width,
                                                                 exact.x + width, last_digit * (1.0 + std::fabs(x)));
            if (tight.value > usable(v.log_lik)) {
                x = tight.x;
                v = profile_.at(model_, x);
            }
        }
        evaluations_ += 1;
        return KMode{std::nullopt, x, v.b, usable(v.log_lik)};
    }

    // Around a dip of a series' own share (`own12`: the 12C series'): its
    // lowest point, then the likelihood close beside it. Only a share near 0
    // there asks whether the series is fitted exactly.
    KMode refine_dip(double low, double high, bool own12) {
        const auto share_at = [&](double t) {
            ++evaluations_;
            const ProfileValue v = profile_.at(model_, t);
            return own12 ? v.share12 : v.share13;
        };
        std::uintmax_t steps = dip_steps;
        const double bottom = boost::math::tools::brent_find_minima(share_at, low, high, dip_bits, steps).first;
        if (share_at(bottom) < nearly_exact_dip) {
            const IntervalMaximum exact = golden_section_maximum(
                [&](double t) {
                    ++evaluations_;
                    return -profile_.exact_share(model_, t).first;
                },
                low, high, last_digit * (1.0 + std::fabs(low)));
            if (-exact.value < exact_fit_share) {
                unbounded_ = true;
                return KMode{std::nullopt, exact.x, profile_.exact_share(model_, exact.x).second,
                             std::numeric_limits<double>::infinity()};
            }
        }
        // The peak lies close beside the bottom: in the narrower window first,
        // which a broader slope beside it cannot draw the search out of.
        double peak = bottom, best = log_lik(bottom);
        for (const double width : dip_widths) {
            steps = dip_steps;
            const auto found = boost::math::tools::brent_find_minima([&](double t) { return -log_lik(t); },
                                                                     bottom - width, bottom + width, peak_bits, steps);
            if (-found.second > best) {
                best = -found.second;
                peak = found.first;
            }
        }
        const ProfileValue v = profile_.at(model_, peak);
        return KMode{std::nullopt, peak, v.b, usable(v.log_lik)};
    }

    // The profile can rise above its limit K -> 0 and peak below the scan's
    // lower end, where every g is 1 to within K / c: followed downwards while
    // it rises, from the end's `mode` (`beside`: the scan's next point up).
    KMode below_low_end(const KMode& mode, double beside, double limit_log_lik) {
        const double low = profile_.log_k_low();
        if (!(mode.log_lik > limit_log_lik + above_limit * (1.0 + std::fabs(limit_log_lik)))) return mode;
        double t = low, value = log_lik(low), upper = beside;
        for (int step = 0; step < max_steps_below; ++step) {
            const double next = t - k_scan_outer_spacing;
            const double next_value = log_lik(next);
            if (!(next_value > value)) break;
            upper = t;
            t = next;
            value = next_value;
        }
        if (t == low) return mode;
        const KMode below = refine(t - k_scan_outer_spacing, upper);
        return below.log_lik > mode.log_lik ? below : mode;
    }

    bool unbounded() const { return unbounded_; }

    KMode limit(KLimit which) {
        ++evaluations_;
        const LimitValue v = profile_.at_limit(model_, which);
        return KMode{which, which == KLimit::zero ? profile_.log_k_low() : profile_.log_k_high(), v.value.b,
                     usable(v.value.log_lik)};
    }

private:
    LinkedModel model_;
    const ProfileOverK& profile_;
    int& evaluations_;
    bool unbounded_ = false;
};

}  // namespace

bool dip_to_refine(std::span<const double> share, std::size_t i, double n, std::span<const std::size_t> peaks) {
    if (i == 0 || i + 1 >= share.size()) return false;
    const double low = share[i - 1], mid = share[i], high = share[i + 1];
    if (!(mid <= low && mid < high)) return false;
    if (low > sharp_dip_ratio * mid && high > sharp_dip_ratio * mid) return true;
    // The bottom of the parabola through the three, and what the series'
    // log-likelihood -(n/2) ln Q would gain there over the middle point.
    const double curvature = low - 2.0 * mid + high;
    if (!(curvature > 0.0)) return false;
    const double bottom = mid - (high - low) * (high - low) / (8.0 * curvature);
    if (!(bottom > 0.0)) return true;
    const bool beside =
        std::any_of(peaks.begin(), peaks.end(), [&](std::size_t p) { return p + 1 >= i && p <= i + 1; });
    return 0.5 * n * std::log(mid / bottom) > (beside ? hidden_dip_gain_beside_peak : hidden_dip_gain);
}

double dip_gain(std::span<const double> share, std::size_t i, double n) {
    if (i == 0 || i + 1 >= share.size()) return 0.0;
    const double low = share[i - 1], mid = share[i], high = share[i + 1];
    const double curvature = low - 2.0 * mid + high;
    if (!(curvature > 0.0)) return 0.0;
    const double bottom = mid - (high - low) * (high - low) / (8.0 * curvature);
    return bottom > 0.0 ? 0.5 * n * std::log(mid / bottom) : std::numeric_limits<double>::infinity();
}

bool dip_below(std::span<const double> share, std::span<const double> log_lik, std::size_t i, double n, double best) {
    if (i == 0 || i + 1 >= share.size() || i + 1 >= log_lik.size() || !(share[i] >= near_exact_dip)) return false;
    const double highest = std::max({log_lik[i - 1], log_lik[i], log_lik[i + 1]});
    return highest + dip_rise * dip_gain(share, i, n) + dip_allowance < best;
}

std::vector<std::size_t> highest_peaks(std::span<const double> l, std::size_t count) {
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < l.size(); ++i)
        if ((i == 0 || l[i] >= l[i - 1]) && (i + 1 == l.size() || l[i] > l[i + 1]) && l[i] > minus_infinity)
            peaks.push_back(i);
    std::stable_sort(peaks.begin(), peaks.end(), [&](std::size_t x, std::size_t y) { return l[x] > l[y]; });
    if (peaks.size() > count) peaks.resize(count);
    return peaks;
}

std::vector<double> k_scan_points(double log_k_low, double log_k_high, double log_conc_low, double log_conc_high) {
    const double inner_low = std::max(log_k_low, log_conc_low - k_scan_inner_margin);
    const double inner_high = std::min(log_k_high, log_conc_high + k_scan_inner_margin);
    std::vector<double> points;
    add_segment(log_k_low, inner_low, k_scan_outer_spacing, points);
    add_segment(inner_low, inner_high, k_scan_inner_spacing, points);
    add_segment(inner_high, log_k_high, k_scan_outer_spacing, points);
    points.push_back(log_k_high);
    return points;
}

KScan scan_over_k(const ProfileOverK& profile, const ModelChoice& models) {
    KScan scan;
    scan.log_k =
        k_scan_points(profile.log_k_low(), profile.log_k_high(), profile.log_conc_low(), profile.log_conc_high());
    for (std::size_t m = 0; m < 3; ++m)
        if (models[m]) scan.log_lik[m].reserve(scan.log_k.size());
    ProfileValues previous;
    for (std::size_t point = 0; point < scan.log_k.size(); ++point) {
        const double t = scan.log_k[point];
        const ProfileValues values = profile.at_each(t, models, point > 0 ? &previous : nullptr);
        previous = values;
        for (std::size_t m = 0; m < 3; ++m) {
            if (!models[m]) continue;
            scan.unbounded[m] = scan.unbounded[m] || values[m].unbounded;
            scan.log_lik[m].push_back(usable(values[m].log_lik));
            scan.share12[m].push_back(values[m].share12);
            scan.share13[m].push_back(values[m].share13);
        }
    }
    return scan;
}

GlobalKSearch global_k_search(LinkedModel model, const ProfileOverK& profile, const KScan& scan,
                              std::span<const double> also_log_k) {
    GlobalKSearch out;
    Refiner refiner(model, profile, out.evaluations);
    const double low = profile.log_k_low(), high = profile.log_k_high();
    const double step = k_scan_inner_spacing;
    const std::size_t index = static_cast<std::size_t>(model) - 1;
    const std::vector<double>& log_lik = scan.log_lik[index];
    out.evaluations = static_cast<int>(scan.log_k.size());
    out.unbounded = scan.unbounded[index];

    std::vector<std::size_t> peaks = separate_peaks(log_lik);
    std::stable_sort(peaks.begin(), peaks.end(), [&](std::size_t x, std::size_t y) { return log_lik[x] > log_lik[y]; });
    if (peaks.size() > max_refined) peaks.resize(max_refined);

    // Where one series alone is fitted best the likelihood can peak more
    // narrowly than the scan's spacing, even beside a peak of the scan: the
    // lowest dips of each series' own share are refined on their own.
    std::vector<std::pair<std::size_t, bool>> dips;  // where, and whether the 12C series'
    if (model != LinkedModel::one_variance) {
        for (const std::vector<double>* share : {&scan.share12[index], &scan.share13[index]}) {
            const double n = share == &scan.share12[index] ? profile.n12() : profile.n13();
            std::vector<std::size_t> own;
            for (std::size_t i = 1; i + 1 < share->size(); ++i)
                if (dip_to_refine(*share, i, n, peaks)) own.push_back(i);
            std::stable_sort(own.begin(), own.end(),
                             [&](std::size_t x, std::size_t y) { return (*share)[x] < (*share)[y]; });
            if (own.size() > max_dips) own.resize(max_dips);
            for (const std::size_t i : own) dips.emplace_back(i, share == &scan.share12[index]);
        }
    }

    std::vector<KMode> modes;
    const std::size_t last = scan.log_k.size() - 1;
    for (const std::size_t i : peaks) {
        bool near_exact = false;
        if (model != LinkedModel::one_variance)
            for (std::size_t j = i == 0 ? 0 : i - 1; j <= std::min(i + 1, last); ++j)
                near_exact = near_exact || std::min(scan.share12[index][j], scan.share13[index][j]) < near_exact_share;
        KMode mode = refiner.refine(scan.log_k[i == 0 ? 0 : i - 1], scan.log_k[std::min(i + 1, last)], refine_tolerance,
                                    near_exact);
        // A maximum at an end of the scan rises towards the limit beyond it.
        if (i == 0 || i == last) {
            const KMode edge = refiner.limit(i == 0 ? KLimit::zero : KLimit::infinity);
            if (edge.log_lik >= mode.log_lik)
                mode = edge;
            else if (i == 0 && mode.log_k - low < refine_tolerance)
                mode = refiner.below_low_end(mode, scan.log_k[std::min<std::size_t>(1, last)], edge.log_lik);
        }
        modes.push_back(mode);
    }
    for (const auto& [i, own12] : dips)
        modes.push_back(refiner.refine_dip(scan.log_k[i - 1], scan.log_k[i + 1], own12));
    // A limit the scan's ends fall towards may still rise again beyond them.
    // One that does not is no mode of its own, but it still bounds the fit
    // from below: a smaller model's supremum there is never above it.
    std::vector<KMode> near_limits;
    for (const auto& [limit, end] : {std::pair{KLimit::zero, std::size_t{0}}, std::pair{KLimit::infinity, last}}) {
        const bool peaked = std::find(peaks.begin(), peaks.end(), end) != peaks.end();
        if (peaked) continue;
        const KMode edge = refiner.limit(limit);
        if (edge.log_lik > log_lik[end] + separate_mode_dip)
            modes.push_back(edge);
        else
            near_limits.push_back(edge);
    }
    std::stable_sort(modes.begin(), modes.end(), [](const KMode& x, const KMode& y) { return x.log_lik > y.log_lik; });
    for (const KMode& edge : near_limits)
        if (modes.empty() || edge.log_lik > modes[0].log_lik) modes.insert(modes.begin(), edge);
    // The further values count only where the scan fell short of them.
    for (const double t : also_log_k) {
        if (!(t > low && t < high)) continue;
        if (!modes.empty() && !(refiner.log_lik(t) > modes[0].log_lik)) continue;
        const KMode near = refiner.refine(std::max(low, t - step), std::min(high, t + step));
        if (modes.empty() || near.log_lik > modes[0].log_lik) modes.insert(modes.begin(), near);
    }
    if (modes.empty()) {
        out.best = KMode{std::nullopt, scan.log_k[0], profile.at(model, scan.log_k[0]).b, log_lik[0]};
        return out;
    }
    out.best = modes[0];
    out.unbounded = out.unbounded || refiner.unbounded();
    const auto same_place = [&](const KMode& m) {
        if (m.limit || out.best.limit) return m.limit == out.best.limit;
        return std::fabs(m.log_k - out.best.log_k) < 2.0 * step;
    };
    for (std::size_t i = 1; i < modes.size() && !out.second; ++i)
        if (!same_place(modes[i])) out.second = modes[i];
    if (out.second && !out.second->limit)
        out.second = refiner.refine(out.second->log_k - refine_tolerance, out.second->log_k + refine_tolerance,
                                    second_mode_tolerance);
    return out;
}

}  // namespace tarnek
