#include "tarnek_fit/analysis/held_profile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <boost/math/tools/minima.hpp>

#include "core/numeric/golden_section.hpp"
#include "core/numeric/real_cubic.hpp"
#include "tarnek_fit/analysis/data_scale.hpp"
#include "tarnek_fit/analysis/global_k_search.hpp"
#include "tarnek_fit/analysis/inner_maximum.hpp"
#include "tarnek_fit/analysis/normal_series.hpp"

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// The local maxima of the scan that are refined, highest first.
constexpr std::size_t refined_peaks = 2;
// Brent's search over ln K: the bits of ln K it settles, at most so many steps.
constexpr int refine_bits = 26;
constexpr std::uintmax_t refine_steps = 60;
// About each peak of the scan a finer scan of so many steps, then Brent's
// search about its best; a neighbour this close below the peak is searched
// beyond too.
constexpr int fine_steps = 8;
constexpr double close_neighbour = 5.0E-2;
// The finer scan's local maxima this close below its best are refined too.
constexpr double fine_close = 1.0;
// At a sharp dip of a series' own share on the scan, the profile beside it
// is sought within each of `dip_widths` of the dip's bottom, found to `dip_bits`.
constexpr std::size_t max_dips = 4;  // of each series, the lowest
constexpr double dip_widths[] = {4.0E-3, 3.0E-2};
constexpr int dip_bits = 20;
// The local search: a first bracket of so much either side in ln K, widened
// twice at most so many times while the maximum lies within this share of
// its end; never beyond ln K of this size. The scan's local maxima handed
// on as modes, at most so many.
constexpr double near_first_reach = k_scan_inner_spacing;
constexpr int near_rounds = 12;
constexpr double near_end_share = 0.05;
constexpr double near_reach = 700.0;
constexpr std::size_t max_modes = 4;
// A series fitted this nearly exactly at the best (its own share of its sum
// of squares) narrows the peak in ln K so much that Brent's search to
// `refine_bits` can leave a visible part of the likelihood: the best is
// sought again by golden section within `polish_reach` of Brent's
// tolerances about it, to the last few digits of ln K.
constexpr double polish_share = 1.0E-6;
constexpr double polish_reach = 4.0;
constexpr double polish_digits = 64.0 * std::numeric_limits<double>::epsilon();

double usable(double log_lik) { return std::isnan(log_lik) ? -infinite : log_lik; }

}  // namespace

HeldProfile::HeldProfile(std::span<const Observation> data) {
    max_conc13_ = 0.0;
    max_rate13_ = 0.0;
    const DataScale scale = data_scale_of(data);
    conc_scale_ = scale.conc_scale;
    rate_scale_ = scale.rate_scale;
    log_conc_low_ = scale.log_conc_low;
    log_conc_high_ = scale.log_conc_high;
    log_k_low_ = scale.log_k_low;
    log_k_high_ = scale.log_k_high;

    // Levels of concentration, ascending, with the series' sums at each.
    std::vector<double> sums12, sums13;
    for (const Observation& o : data) {
        const double c = o.conc / conc_scale_;
        auto at = std::lower_bound(levels_.begin(), levels_.end(), c,
                                   [](const Level& level, double x) { return level.conc < x; });
        const std::size_t i = static_cast<std::size_t>(at - levels_.begin());
        if (at == levels_.end() || at->conc != c) {
            levels_.insert(at, Level{c});
            sums12.insert(sums12.begin() + static_cast<std::ptrdiff_t>(i), 0.0);
            sums13.insert(sums13.begin() + static_cast<std::ptrdiff_t>(i), 0.0);
        }
        const double r = o.rate / rate_scale_;
        if (o.carbon_type == carbon12) {
            levels_[i].n12 += 1.0;
            sums12[i] += r;
            n12_ += 1.0;
            mean12_ += r;
        } else {
            levels_[i].n13 += 1.0;
            sums13[i] += r;
            n13_ += 1.0;
            max_conc13_ = std::max(max_conc13_, c);
            max_rate13_ = std::max(max_rate13_, std::fabs(r));
        }
    }
    mean12_ = n12_ > 0.0 ? mean12_ / n12_ : 0.0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        Level& level = levels_[i];
        if (level.n12 > 0.0) level.m12 = sums12[i] / level.n12 - mean12_;
        if (level.n13 > 0.0) level.m13 = sums13[i] / level.n13;
        between12_ += level.n12 * level.m12 * level.m12;
        squares13_ += level.n13 * level.m13 * level.m13;
    }
    // The sums of squares within levels, from the residuals one by one.
    for (const Observation& o : data) {
        const double c = o.conc / conc_scale_;
        const auto at = std::lower_bound(levels_.begin(), levels_.end(), c,
                                         [](const Level& level, double x) { return level.conc < x; });
        const double r = o.rate / rate_scale_;
        if (o.carbon_type == carbon12) {
            const double d = (r - mean12_) - at->m12;
            within12_ += d * d;
        } else {
            const double d = r - at->m13;
            within13_ += d * d;
        }
    }
    if (!(max_conc13_ > 0.0)) max_conc13_ = 1.0;
    if (!(max_rate13_ > 0.0)) max_rate13_ = 1.0;
    grid_ = k_scan_points(log_k_low_, log_k_high_, log_conc_low_, log_conc_high_);
    for (const double log_k : grid_) grid_shapes_.push_back(finite_shape(log_k));
    plateau_ = limit_shape(KLimit::zero);
    line_ = limit_shape(KLimit::infinity);
    Work w = work();
    line_p_ = held_p(line_, 0.0, w);
}

HeldProfile::Shape HeldProfile::finite_shape(double log_k) const {
    Shape s;
    fill_shape(log_k, s);
    return s;
}

void HeldProfile::fill_shape(double log_k, Shape& s) const {
    s.k = std::exp(log_k);
    const double k = s.k / conc_scale_;
    s.g.resize(levels_.size());
    s.u.resize(levels_.size());
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const double d = 1.0 / (k + levels_[i].conc);
        s.g[i] = levels_[i].conc * d;
        s.u[i] = k * d;
    }
    s.g_scale = max_conc13_ / (k + max_conc13_);
}

HeldProfile::Shape HeldProfile::limit_shape(KLimit limit) const {
    Shape s;
    s.g.resize(levels_.size());
    s.u.resize(levels_.size());
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const double c = levels_[i].conc;
        s.g[i] = limit == KLimit::zero ? (c > 0.0 ? 1.0 : 0.0) : c;
        s.u[i] = limit == KLimit::zero ? (c > 0.0 ? 0.0 : 1.0) : 1.0 - c;
    }
    // At K -> infinity B g / g_scale tends to the slope times max c.
    s.g_scale = limit == KLimit::zero ? 1.0 : max_conc13_;
    return s;
}

double HeldProfile::log_lik_of(double q12, double q13) const {
    const double scale2 = rate_scale_ * rate_scale_;
    return usable(series_log_lik(n12_, scale2 * q12) + series_log_lik(n13_, scale2 * q13));
}

HeldProfile::Work HeldProfile::work() const {
    Work w;
    for (std::vector<double>* v : {&w.e, &w.h, &w.v, &w.centred}) v->resize(levels_.size());
    return w;
}

// The mean of g over the 12C series and each level's g less it, the
// difference formed from u = 1 - g where g is near 1, so that it keeps its
// digits as K -> 0.
void HeldProfile::centre(const Shape& shape, Work& w) const {
    double sum_g = 0.0, sum_u = 0.0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        sum_g += levels_[i].n12 * shape.g[i];
        sum_u += levels_[i].n12 * shape.u[i];
    }
    w.mean_g = n12_ > 0.0 ? sum_g / n12_ : 0.0;
    const double mean_u = n12_ > 0.0 ? sum_u / n12_ : 0.0;
    const bool from_u = w.mean_g > 0.5;
    for (std::size_t i = 0; i < levels_.size(); ++i)
        w.centred[i] = from_u ? mean_u - shape.u[i] : shape.g[i] - w.mean_g;
}

HeldMaximum HeldProfile::fit_linear(Work& w, std::optional<double> near) const {
    SeriesQuadratics q;
    q.n12 = n12_;
    q.n13 = n13_;
    q.ee = within12_;
    q.rr = within13_ + squares13_;
    const std::size_t n = levels_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Level& level = levels_[i];
        q.ee += level.n12 * w.e[i] * w.e[i];
        q.eh += level.n12 * w.e[i] * w.h[i];
        q.hh += level.n12 * w.h[i] * w.h[i];
        q.gr += level.n13 * level.m13 * w.v[i];
        q.gg += level.n13 * w.v[i] * w.v[i];
    }
    const double t = inner_maximum(LinkedModel::two_variances, q, near ? RootPolish::none : RootPolish::newton, near).b;
    double q12 = within12_, q13 = within13_;
    for (std::size_t i = 0; i < n; ++i) {
        const double r12 = w.e[i] + t * w.h[i], r13 = levels_[i].m13 - t * w.v[i];
        q12 += levels_[i].n12 * r12 * r12;
        q13 += levels_[i].n13 * r13 * r13;
    }
    HeldMaximum m;
    m.log_lik = log_lik_of(q12, q13);
    m.share12 = q.share12();
    m.share13 = q.share13();
    m.inner = t;
    return m;
}

HeldMaximum HeldProfile::free_b(const Shape& shape, std::optional<double> held_a, Work& w,
                                std::optional<double> near) const {
    // 12C residuals e + t h, 13C residuals r - t g~, t = B g_scale.
    if (!held_a) centre(shape, w);
    const double offset = held_a ? mean12_ - *held_a : 0.0;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        w.v[i] = shape.g[i] / shape.g_scale;
        w.e[i] = levels_[i].m12 + offset;
        w.h[i] = (held_a ? shape.g[i] : w.centred[i]) / shape.g_scale;
    }
    HeldMaximum m = fit_linear(w, near);
    m.b = m.inner / shape.g_scale;
    m.a = held_a ? *held_a : mean12_ + m.b * w.mean_g;
    return m;
}

HeldMaximum HeldProfile::held_p(const Shape& shape, double p, Work& w, std::optional<double> near) const {
    // 12C residuals m - A (1 - p g), 13C residuals r - A p g: t = A.
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        w.e[i] = levels_[i].m12 + mean12_;
        w.h[i] = -(shape.u[i] + (1.0 - p) * shape.g[i]);
        w.v[i] = p * shape.g[i];
    }
    HeldMaximum m = fit_linear(w, near);
    m.a = m.inner;
    m.b = p * m.inner;
    return m;
}

HeldMaximum HeldProfile::held_b(const Shape& shape, double b, Work& w) const {
    centre(shape, w);
    double q12 = within12_, q13 = within13_;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const double r12 = levels_[i].m12 + b * w.centred[i], r13 = levels_[i].m13 - b * shape.g[i];
        q12 += levels_[i].n12 * r12 * r12;
        q13 += levels_[i].n13 * r13 * r13;
    }
    HeldMaximum m;
    m.log_lik = log_lik_of(q12, q13);
    // With nothing left to fit, each series' share is its own sum of squares
    // beside the one about its mean (the 13C series': about 0).
    m.share12 = between12_ + within12_ > 0.0 ? q12 / (between12_ + within12_) : 1.0;
    m.share13 = squares13_ + within13_ > 0.0 ? q13 / (squares13_ + within13_) : 1.0;
    m.a = mean12_ + b * w.mean_g;
    m.b = b;
    return m;
}

double HeldProfile::signed_sup(const Shape& shape, int sign, bool a_sign) const {
    Work w = work();
    centre(shape, w);
    SeriesQuadratics q;
    q.n12 = n12_;
    q.n13 = n13_;
    q.ee = within12_ + between12_;
    q.rr = within13_ + squares13_;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const double h = w.centred[i] / shape.g_scale, gt = shape.g[i] / shape.g_scale;
        q.eh += levels_[i].n12 * levels_[i].m12 * h;
        q.hh += levels_[i].n12 * h * h;
        q.gr += levels_[i].n13 * levels_[i].m13 * gt;
        q.gg += levels_[i].n13 * gt * gt;
    }
    const auto [a3, a2, a1, a0] = stationary_cubic(q);
    const RealRoots roots = real_cubic_roots(a3, a2, a1, a0);
    const double mean_g = w.mean_g;
    double best = held_b(shape, 0.0, w).log_lik;  // B -> 0 from that side
    for (const double t : roots.roots()) {
        const double b = t / shape.g_scale;
        const double a = mean12_ + b * mean_g;
        if (!(b * sign > 0.0) || (a_sign && !(a * b * sign > 0.0))) continue;
        best = std::max(best, held_b(shape, b, w).log_lik);
    }
    return best;
}

HeldMaximum HeldProfile::evaluate(Profiled term, double value, const Shape& shape, Work& w,
                                  std::optional<double> near) const {
    switch (term) {
        case Profiled::A:
            return free_b(shape, value / rate_scale_, w, near);
        case Profiled::B:
            return held_b(shape, value / rate_scale_, w);
        case Profiled::K:
            return free_b(shape, std::nullopt, w, near);
        case Profiled::P:
            return held_p(shape, value / 100.0, w, near);
        case Profiled::initial_slope:
            break;
    }
    return held_b(shape, value * conc_scale_ / rate_scale_ * (shape.k / conc_scale_), w);
}

HeldMaximum HeldProfile::unscaled(HeldMaximum m, double k) const {
    m.a *= rate_scale_;
    m.b *= rate_scale_;
    if (!m.limit) {
        m.k = k;
    } else if (*m.limit == KLimit::zero) {
        m.k = 0.0;
    } else {
        m.k = infinite;
    }
    return m;
}

HeldMaximum HeldProfile::at_k(Profiled term, double value, const Shape& shape, Work& w,
                              std::optional<double> near) const {
    return unscaled(evaluate(term, value, shape, w, near), shape.k);
}

HeldMaximum HeldProfile::at_k(Profiled term, double value, double log_k) const {
    if (term == Profiled::K) log_k = std::log(value);
    Work w = work();
    return at_k(term, value, finite_shape(log_k), w);
}

HeldMaximum HeldProfile::at_limit(Profiled term, double value, KLimit limit) const {
    Work w = work();
    return at_limit(term, value, limit, w);
}

HeldMaximum HeldProfile::at_limit(Profiled term, double value, KLimit limit, Work& w) const {
    const Shape& shape = limit == KLimit::zero ? plateau_ : line_;
    HeldMaximum m;
    const bool zero = limit == KLimit::zero;
    switch (term) {
        case Profiled::A:
            m = free_b(shape, value / rate_scale_, w);
            break;
        case Profiled::K:
            m = free_b(shape, std::nullopt, w);
            break;
        case Profiled::B:
            // As K -> infinity with B held, f vanishes.
            m = held_b(shape, zero ? value / rate_scale_ : 0.0, w);
            m.b = value / rate_scale_;
            break;
        case Profiled::P:
            m = zero ? held_p(shape, value / 100.0, w) : line_p_;
            m.b = value / 100.0 * m.a;
            break;
        case Profiled::initial_slope:
            // As K -> 0 with B / K held, B and f vanish; as K -> infinity f
            // is the line of that slope.
            m = held_b(shape, zero ? 0.0 : value * conc_scale_ / rate_scale_, w);
            break;
    }
    m.limit = limit;
    m = unscaled(m, 0.0);
    // The slope B / K of the line, in the data's units.
    if (!zero && (term == Profiled::A || term == Profiled::K || term == Profiled::initial_slope)) m.b /= conc_scale_;
    return m;
}

HeldMaximum HeldProfile::at(Profiled term, double value) const { return scan(term, value, nullptr); }

HeldMaximum HeldProfile::at(Profiled term, double value, Scratch& scratch) const {
    if (term != Profiled::K) return at(term, value);
    if (scratch.work.e.size() != levels_.size()) scratch.work = work();
    const double log_k = std::log(value);
    fill_shape(log_k, scratch.shape);
    return at_k(term, value, scratch.shape, scratch.work);
}

HeldMaximum HeldProfile::along(Profiled term, double value, Scratch& scratch) const {
    if (term != Profiled::K) return at(term, value);
    if (scratch.work.e.size() != levels_.size()) scratch.work = work();
    const double log_k = std::log(value);
    fill_shape(log_k, scratch.shape);
    const HeldMaximum m = at_k(term, value, scratch.shape, scratch.work, scratch.inner);
    scratch.inner = m.inner;
    return m;
}

HeldModes HeldProfile::at_with_modes(Profiled term, double value) const {
    HeldModes out;
    out.best = scan(term, value, &out);
    return out;
}

NearMaximum HeldProfile::near(Profiled term, double value, double log_k) const {
    return near(term, value, log_k, refine_bits);
}

NearMaximum HeldProfile::near(Profiled term, double value, double log_k, int bits) const {
    Scratch scratch;
    return near(term, value, log_k, bits, scratch);
}

NearMaximum HeldProfile::near(Profiled term, double value, double log_k, int bits, Scratch& scratch) const {
    NearMaximum out;
    if (term == Profiled::K) {
        out.best = at_k(term, value, std::log(value));
        out.log_k = std::log(value);
        return out;
    }
    if (scratch.work.e.size() != levels_.size()) scratch.work = work();
    Work& w = scratch.work;
    Shape& shape = scratch.shape;
    // Each evaluation starts its inner maximum from the last one's, as a
    // scan does: the search's points lie close together.
    std::optional<double> inner;
    const auto exact = [&](double x) {
        fill_shape(x, shape);
        const HeldMaximum m = at_k(term, value, shape, w, inner);
        inner = m.inner;
        return m;
    };
    out.best = at_limit(term, value, KLimit::zero, w);
    const HeldMaximum top = at_limit(term, value, KLimit::infinity, w);
    if (top.log_lik > out.best.log_lik) out.best = top;
    double centre = std::clamp(log_k, -near_reach, near_reach), reach = near_first_reach;
    if (term == Profiled::P) {
        if (const std::optional<double> settled = newton_near_p(value, centre, bits, w, shape, out.best)) {
            out.log_k = *settled;
            return out;
        }
    }
    const HeldMaximum there = exact(centre);
    if (there.log_lik > out.best.log_lik) out.best = there;
    for (int round = 0; round < near_rounds; ++round) {
        const double low = centre - reach, high = centre + reach;
        std::uintmax_t steps = refine_steps;
        // The best point the search met is the one it returns.
        const double x = boost::math::tools::brent_find_minima(
                             [&](double t) {
                                 const HeldMaximum m = exact(t);
                                 if (m.log_lik > out.best.log_lik) out.best = m;
                                 return -usable(m.log_lik);
                             },
                             low, high, bits, steps)
                             .first;
        centre = x;
        // Inside the bracket: a local maximum. At its end the profile still
        // rises beyond, and the next bracket, twice as wide, starts there.
        if (x - low > near_end_share * reach && high - x > near_end_share * reach) break;
        if (std::fabs(x) >= near_reach) break;
        reach *= 2.0;
    }
    out.log_k = centre;
    return out;
}

std::vector<double> HeldProfile::further_points(Profiled term, double value) const {
    // With B or P held far above the data, the line beta c is reached only at
    // K = B / beta: the scan goes that much further.
    std::vector<double> further;
    if (term == Profiled::B || term == Profiled::P) {
        const double held_b = term == Profiled::B ? std::fabs(value) / rate_scale_
                                                  : std::fabs(value) / 100.0 * std::max(std::fabs(mean12_), 1.0);
        if (held_b > max_rate13_) {
            const double high = std::min(log_k_high_ + std::log(held_b / max_rate13_), 700.0);
            for (double x = log_k_high_ + k_scan_outer_spacing; x < high + k_scan_outer_spacing;
                 x += k_scan_outer_spacing)
                further.push_back(std::min(x, high));
        }
    }
    return further;
}

HeldMaximum HeldProfile::scan(Profiled term, double value, HeldModes* modes) const {
    if (term == Profiled::K) {
        const HeldMaximum m = at_k(term, value, std::log(value));
        if (modes) {
            modes->log_k.push_back(std::log(value));
            modes->log_lik.push_back(usable(m.log_lik));
        }
        return m;
    }
    const std::vector<double> further = further_points(term, value);
    const std::size_t base = grid_.size(), count = base + further.size();
    auto grid_at = [&](std::size_t i) { return i < base ? grid_[i] : further[i - base]; };
    Work w = work();
    std::vector<double> l(count), share12(count), share13(count);
    std::optional<double> near;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = grid_at(i);
        const HeldMaximum m =
            i < base ? at_k(term, value, grid_shapes_[i], w, near) : at_k(term, value, finite_shape(x), w, near);
        l[i] = usable(m.log_lik);
        share12[i] = m.share12;
        share13[i] = m.share13;
        near = m.inner;
    }

    HeldMaximum best = at_limit(term, value, KLimit::zero);
    const HeldMaximum top = at_limit(term, value, KLimit::infinity);
    if (top.log_lik > best.log_lik) best = top;

    const std::vector<std::size_t> peaks = highest_peaks(l, refined_peaks);
    Shape shape;  // reused by every evaluation off the scan's points
    const auto exact = [&](double x) {
        fill_shape(x, shape);
        return at_k(term, value, shape, w);
    };
    const auto refine = [&](double low, double up) {
        std::uintmax_t steps = refine_steps;
        const auto found = boost::math::tools::brent_find_minima([&](double x) { return -usable(exact(x).log_lik); },
                                                                 low, up, refine_bits, steps);
        const HeldMaximum m = exact(found.first);
        if (m.log_lik > best.log_lik) best = m;
    };
    for (const std::size_t i : peaks) {
        // A finer scan about the peak first: a second maximum beside it (a
        // narrow one, by a near exact fit) cannot then draw the search off.
        const double from = grid_at(i == 0 ? 0 : i - 1), to = grid_at(std::min(i + 1, count - 1));
        const double step = (to - from) / fine_steps;
        double best_x = grid_at(i), best_l = l[i];
        std::optional<double> fine_near;
        std::array<double, fine_steps + 1> fine_l{};  // at from + step j
        fine_l[0] = i == 0 ? -infinite : l[i - 1];
        fine_l[fine_steps] = i + 1 < count ? l[i + 1] : -infinite;
        for (int j = 1; j < fine_steps; ++j) {
            const double x = from + step * j;
            fill_shape(x, shape);
            const HeldMaximum fine = at_k(term, value, shape, w, fine_near);
            fine_near = fine.inner;
            const double value_there = usable(fine.log_lik);
            fine_l[static_cast<std::size_t>(j)] = value_there;
            if (value_there > best_l) {
                best_l = value_there;
                best_x = x;
            }
        }
        refine(std::max(from, best_x - step), std::min(to, best_x + step));
        // Two maxima closer than the scan's steps: the finer scan's other
        // local maxima about as high refined too.
        for (int j = 1; j < fine_steps; ++j) {
            const std::size_t at = static_cast<std::size_t>(j);
            const double x = from + step * j;
            if (x != best_x && fine_l[at] >= fine_l[at - 1] && fine_l[at] > fine_l[at + 1] &&
                fine_l[at] >= best_l - fine_close)
                refine(x - step, x + step);
        }
        const HeldMaximum m = exact(grid_at(i));
        if (m.log_lik > best.log_lik) best = m;
        // A neighbour about as high may have a second maximum just beyond it.
        if (i >= 2 && l[i] - l[i - 1] < close_neighbour) refine(grid_at(i - 2), grid_at(i - 1));
        if (i + 2 < count && l[i] - l[i + 1] < close_neighbour) refine(grid_at(i + 1), grid_at(i + 2));
    }
    // Where a series alone is fitted best the profile can peak more narrowly
    // than the scan's steps: at each series' lowest dip, the dip's bottom,
    // then the profile close beside it.
    for (const std::vector<double>* share : {&share12, &share13}) {
        std::vector<std::size_t> dips;
        for (std::size_t i = 1; i + 1 < count; ++i)
            if (dip_to_refine(*share, i, share == &share12 ? n12_ : n13_, peaks)) dips.push_back(i);
        std::stable_sort(dips.begin(), dips.end(),
                         [&](std::size_t x, std::size_t y) { return (*share)[x] < (*share)[y]; });
        if (dips.size() > max_dips) dips.resize(max_dips);
        const bool own12 = share == &share12;
        for (const std::size_t dip : dips) {
            // One whose peak beside cannot rise to the best needs no search.
            if (dip_below(*share, l, dip, own12 ? n12_ : n13_, best.log_lik)) continue;
            std::uintmax_t steps = refine_steps;
            const double bottom = boost::math::tools::brent_find_minima(
                                      [&](double x) {
                                          const HeldMaximum m = exact(x);
                                          return own12 ? m.share12 : m.share13;
                                      },
                                      grid_at(dip - 1), grid_at(dip + 1), dip_bits, steps)
                                      .first;
            // The peak lies close beside the bottom: the narrower window
            // first, which a broader slope beside it cannot draw the search out of.
            const HeldMaximum at_bottom = exact(bottom);
            if (at_bottom.log_lik > best.log_lik) best = at_bottom;
            for (const double width : dip_widths) {
                steps = refine_steps;
                const double peak =
                    boost::math::tools::brent_find_minima([&](double x) { return -usable(exact(x).log_lik); },
                                                          bottom - width, bottom + width, refine_bits, steps)
                        .first;
                const HeldMaximum m = exact(peak);
                if (m.log_lik > best.log_lik) best = m;
            }
        }
    }
    if (!best.limit && std::isfinite(best.log_lik) && std::min(best.share12, best.share13) < polish_share) {
        const double x = std::log(best.k);
        const double reach = polish_reach * std::ldexp(1.0, 1 - refine_bits) * std::max(1.0, std::fabs(x));
        const IntervalMaximum found = golden_section_maximum([&](double t) { return usable(exact(t).log_lik); },
                                                             x - reach, x + reach, polish_digits * std::fabs(x));
        const HeldMaximum m = exact(found.x);
        if (m.log_lik > best.log_lik) best = m;
    }
    if (modes) {
        if (!best.limit) {
            modes->log_k.push_back(std::log(best.k));
            modes->log_lik.push_back(usable(best.log_lik));
        }
        for (const std::size_t i : highest_peaks(l, max_modes)) {
            modes->log_k.push_back(grid_at(i));
            modes->log_lik.push_back(l[i]);
        }
    }
    return best;
}

std::array<double, 2> HeldProfile::far_log_liks(Profiled term) const {
    if (term != Profiled::P) return {far_log_lik(term, -1), far_log_lik(term, 1)};
    const Shape& line = line_;
    const double at_zero = at(Profiled::A, 0.0).log_lik;
    return {std::max(at_zero, signed_sup(line, -1, true)), std::max(at_zero, signed_sup(line, 1, true))};
}

double HeldProfile::far_log_lik(Profiled term, int direction) const {
    const Shape &plateau = plateau_, &line = line_;
    switch (term) {
        case Profiled::A:
            return -infinite;
        case Profiled::B:
            // B -> +-infinity only with K -> infinity: the line, its slope of that sign.
            return signed_sup(line, direction, false);
        case Profiled::K: {
            Work w = work();
            return free_b(direction < 0 ? plateau : line, std::nullopt, w).log_lik;
        }
        case Profiled::P:
            // B / A -> +-infinity: A -> 0, or B -> +-infinity on the line
            // with A B of that sign.
            return std::max(at(Profiled::A, 0.0).log_lik, signed_sup(line, direction, true));
        case Profiled::initial_slope:
            // B / K -> +-infinity only with K -> 0: the plateau, B of that sign.
            return signed_sup(plateau, direction, false);
    }
    return -infinite;
}

}  // namespace tarnek
