// The global profile checked beside a maximum that a local search found:
// model 2's profile with K held bounds every profile with A, B or P held, so
// the scan need only look where that bound comes near the maximum.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "tarnek_fit/analysis/global_k_search.hpp"
#include "tarnek_fit/analysis/held_profile.hpp"

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// The modes handed on, at most so many, and the scan's maxima whose dips a
// full scan weighs as beside a peak.
constexpr std::size_t bound_modes = 4;
constexpr std::size_t weighed_peaks = 2;
// A bound's series fitted more nearly than this marks a narrow peak.
constexpr double narrow_share = 1.0E-3;
// A maximum elsewhere on the scan this close below the followed one may
// rise above it when refined: the whole scan decides, as it does for a dip
// of a series' share that is not `dip_below` the followed maximum.
constexpr double peak_margin = 2.0;
// The scan looks at the points whose bound, or a neighbour's, comes within
// this of the followed maximum: every mode within the margin a family
// weighs (8) is seen, with room for the rise between two of the scan's
// points.
constexpr double prune_margin = 10.0;
constexpr double not_a_share = std::numeric_limits<double>::quiet_NaN();

double usable(double log_lik) { return std::isnan(log_lik) ? -infinite : log_lik; }

}  // namespace

ScanBound HeldProfile::scan_bound() const {
    const std::size_t n = grid_.size();
    ScanBound out;
    out.log_lik.resize(n);
    out.narrow.assign(n, false);
    std::vector<double> share12(n), share13(n);
    Work w = work();
    std::optional<double> near;
    for (std::size_t i = 0; i < n; ++i) {
        const HeldMaximum m = at_k(Profiled::K, grid_shapes_[i].k, grid_shapes_[i], w, near);
        out.log_lik[i] = usable(m.log_lik);
        share12[i] = m.share12;
        share13[i] = m.share13;
        near = m.inner;
    }
    // Where the bound itself may peak between two points, it bounds nothing there.
    const std::vector<std::size_t> peaks = highest_peaks(out.log_lik, bound_modes);
    for (std::size_t i = 0; i < n; ++i) {
        const bool dip = dip_to_refine(share12, i, n12_, peaks) || dip_to_refine(share13, i, n13_, peaks) ||
                         std::min(share12[i], share13[i]) < narrow_share;
        if (!dip) continue;
        for (std::size_t j = i == 0 ? 0 : i - 1; j <= std::min(i + 1, n - 1); ++j) out.narrow[j] = true;
    }
    return out;
}

HeldModes HeldProfile::checked_beside(Profiled term, double value, const ScanBound& bound,
                                      const NearMaximum& followed) const {
    const HeldMaximum& f = followed.best;
    const std::size_t base = grid_.size();
    if (term == Profiled::K || f.limit || !std::isfinite(f.log_lik) || bound.log_lik.size() != base || base < 3)
        return at_with_modes(term, value);
    // The points beyond the grid that a large held value asks for have no
    // bound: they are always seen.
    const std::vector<double> further = further_points(term, value);
    const std::size_t n = base + further.size();
    const auto grid_at = [&](std::size_t i) { return i < base ? grid_[i] : further[i - base]; };
    std::vector<bool> seen(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (i >= base || bound.log_lik[i] >= f.log_lik - prune_margin || bound.narrow[i])
            for (std::size_t j = i == 0 ? 0 : i - 1; j <= std::min(i + 1, n - 1); ++j) seen[j] = true;
    Work w = work();
    // Points not seen are neither maxima nor beside a dip.
    std::vector<double> l(n, -infinite), share12(n, not_a_share), share13(n, not_a_share);
    std::optional<double> near;
    for (std::size_t i = 0; i < n; ++i) {
        if (!seen[i]) {
            near.reset();
            continue;
        }
        const HeldMaximum m = i < base ? at_k(term, value, grid_shapes_[i], w, near)
                                       : at_k(term, value, finite_shape(grid_at(i)), w, near);
        l[i] = usable(m.log_lik);
        if (l[i] > f.log_lik) return at_with_modes(term, value);
        share12[i] = m.share12;
        share13[i] = m.share13;
        near = m.inner;
    }
    for (const KLimit limit : {KLimit::zero, KLimit::infinity})
        if (usable(at_limit(term, value, limit, w).log_lik) > f.log_lik) return at_with_modes(term, value);
    // Another maximum close below. Only those within the margin are
    // maxima for certain: beside a point not seen the scan is unknown.
    std::vector<std::size_t> peaks = highest_peaks(l, bound_modes);
    std::erase_if(peaks, [&](std::size_t i) { return l[i] < f.log_lik - prune_margin; });
    for (const std::size_t i : peaks) {
        const bool followed_one =
            grid_at(i == 0 ? 0 : i - 1) <= followed.log_k && followed.log_k <= grid_at(std::min(i + 1, n - 1));
        if (!followed_one && l[i] > f.log_lik - peak_margin) return at_with_modes(term, value);
    }
    // A dip of a series' share that a full scan would refine, where the
    // profile beside it could rise to the followed maximum.
    const std::vector<std::size_t> weighed = highest_peaks(l, weighed_peaks);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        for (const bool own12 : {true, false}) {
            const std::vector<double>& share = own12 ? share12 : share13;
            const double count = own12 ? n12_ : n13_;
            if (dip_to_refine(share, i, count, weighed) && !dip_below(share, l, i, count, f.log_lik))
                return at_with_modes(term, value);
        }
    }

    HeldModes out;
    out.best = f;
    out.log_k.push_back(followed.log_k);
    out.log_lik.push_back(f.log_lik);
    for (const std::size_t i : peaks) {
        out.log_k.push_back(grid_at(i));
        out.log_lik.push_back(l[i]);
    }
    return out;
}

}  // namespace tarnek
