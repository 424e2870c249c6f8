#include "tarnek_fit/analysis/shared_term_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "tarnek_fit/analysis/bracketed_maximum.hpp"
#include "tarnek_fit/analysis/global_k_search.hpp"

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// The grid of a shared A, B or P: so many even steps over the members'
// intervals, widened by this share of their span on each side.
constexpr int even_points = 16;
constexpr double span_widening = 0.25;
// A member without an interval spans its estimate -/+ so many standard
// errors (or so large a share of its estimate, without one).
constexpr double std_errors_spanned = 3.0;
constexpr double share_spanned = 0.5;
// The grid's highest local maxima that are refined, and Brent's search: the
// bits of the variable it settles, at most so many steps.
constexpr std::size_t refined_peaks = 3;
constexpr int refine_bits = 26;
constexpr std::uintmax_t refine_steps = 60;
// A maximum at an end of the grid is followed outwards in doubling steps,
// at most so many.
constexpr int outward_steps = 60;
// A member's dips of its own share refined, the lowest of each series, and
// the windows about a dip's bottom (as a member's own scan does).
constexpr std::size_t max_dips = 2;
constexpr double dip_widths[] = {4.0E-3, 3.0E-2};
constexpr int dip_bits = 20;

// Seeds of the local searches that follow the held value: two that end this
// close in ln K have found the same maximum, and one of them is dropped.
constexpr double same_seed = 1.0E-3;
// A global value at a reported point this far above the followed one
// (relative to 1 + |l|): the local searches missed a maximum, and the
// search is done again with the global profile at every point.
constexpr double followed_tolerance = 1.0E-10;
// The bits of ln K the local searches settle at the grid's points.
constexpr int grid_bits = 14;
// How often the estimate's neighbourhood is searched again from maxima
// that the global profiles see there and no refinement followed.
constexpr int estimate_rechecks = 2;
// The grid's steps with an end within so much of its highest value scanned
// again in so many steps, at most so many of them, the highest.
constexpr double fine_margin = 2.0;
constexpr int fine_steps = 8;
constexpr std::size_t fine_scanned_steps = 4;
// A member's maxima in ln K this far apart are separate branches of its
// profile.
constexpr double apart_modes = k_scan_inner_spacing;
// ... and a branch this close below the best may rise above it as the held
// value moves.
constexpr double apart_margin = 8.0;
// How often the followed search is begun again with more members seen globally.
constexpr int followed_attempts = 3;
// The grid's lower peaks this close below its top are checked against the
// global profiles.
constexpr double lower_peak_margin = 8.0;

double usable(double log_lik) { return std::isnan(log_lik) ? -infinite : log_lik; }

// For each member, the ln K where its profile's maxima were last seen.
using Seeds = std::vector<std::vector<double>>;
// For each member, the maximum its local searches found (none where it was
// seen globally).
using Followed = std::vector<std::optional<NearMaximum>>;

Seeds merged(const Seeds& x, const Seeds& y) {
    Seeds out = x;
    for (std::size_t i = 0; i < out.size() && i < y.size(); ++i) out[i].insert(out[i].end(), y[i].begin(), y[i].end());
    return out;
}

void drop_repeats(std::vector<double>& seeds) {
    std::sort(seeds.begin(), seeds.end());
    std::vector<double> kept;
    for (const double x : seeds)
        if (kept.empty() || x - kept.back() > same_seed) kept.push_back(x);
    seeds = std::move(kept);
}

// The seeds at the next held value: each member's `last` moved on as far
// again as from `before` (times `ratio`, the steps' ratio), at most half a
// scan's step, where the two hold the same number of branches.
Seeds carried_on(const Seeds& last, const Seeds& before, double ratio) {
    constexpr double longest = 0.5 * k_scan_inner_spacing;
    Seeds out = last;
    for (std::size_t i = 0; i < out.size() && i < before.size(); ++i) {
        if (before[i].size() != out[i].size()) continue;
        for (std::size_t s = 0; s < out[i].size(); ++s) {
            const double move = (last[i][s] - before[i][s]) * ratio;
            if (std::isfinite(move)) out[i][s] += std::clamp(move, -longest, longest);
        }
    }
    return out;
}

// Whether a member's maxima include one farther than a scan's step from
// every seed it was followed from.
bool any_new(const Seeds& modes, const Seeds& seeds) {
    for (std::size_t i = 0; i < modes.size(); ++i)
        for (const double x : modes[i]) {
            const bool known = i < seeds.size() && std::any_of(seeds[i].begin(), seeds[i].end(), [&](double y) {
                                   return std::fabs(x - y) <= k_scan_inner_spacing;
                               });
            if (!known) return true;
        }
    return false;
}

// Whether a global profile's scan saw a maximum in ln K apart from its best
// (a branch of its own, the best at a limit of K included) and near it in
// height.
bool maxima_apart(const HeldModes& modes) {
    const double best = modes.best.log_lik;
    const std::optional<double> best_at =
        modes.best.limit ? std::nullopt : std::optional<double>(std::log(modes.best.k));
    for (std::size_t j = 0; j < modes.log_k.size() && j < modes.log_lik.size(); ++j) {
        const bool apart = !best_at || std::fabs(modes.log_k[j] - *best_at) > apart_modes;
        if (apart && modes.log_lik[j] >= best - apart_margin) return true;
    }
    return false;
}

bool above(double global, double followed) {
    return global > followed + followed_tolerance * (1.0 + std::fabs(followed));
}

// The sum of the members' profiles in the members' order, and each one's
// highest value met.
class SummedProfile {
public:
    SummedProfile(Term term, std::span<const PreparedMember* const> members)
        : term_(profiled(term)),
          own_term_(term),
          members_(members),
          highest_(members.size(), -infinite),
          scratch_(members.size()) {}

    std::vector<HeldMaximum> maxima(double value) {
        std::vector<HeldMaximum> out;
        out.reserve(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) out.push_back(own(i, value));
        note(out);
        return out;
    }
    // With K held along the scan of K: each inner maximum begun from the
    // last point's.
    std::vector<HeldMaximum> along(double value) {
        std::vector<HeldMaximum> out;
        out.reserve(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i)
            out.push_back(members_[i]->profile.along(term_, value, scratch_[i]));
        note(out);
        return out;
    }
    // One member's profile alone.
    HeldMaximum own(std::size_t i, double value) { return members_[i]->profile.at(term_, value, scratch_[i]); }
    // The global profiles, and where each one's scan saw its maxima. With
    // `followed` (and the members' bounds), each checked beside the maximum
    // a local search found there, where there is one.
    std::vector<HeldMaximum> discover(double value, Seeds& seeds, const Followed* followed = nullptr) {
        std::vector<HeldMaximum> out;
        out.reserve(members_.size());
        seeds.assign(members_.size(), {});
        apart_.assign(members_.size(), false);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const PreparedMember& m = *members_[i];
            HeldModes found = followed && bounds_ && i < bounds_->size() && i < followed->size() && (*followed)[i]
                                  ? m.profile.checked_beside(term_, value, (*bounds_)[i], *(*followed)[i])
                                  : m.profile.at_with_modes(term_, value);
            out.push_back(found.best);
            apart_[i] = maxima_apart(found);
            seeds[i] = std::move(found.log_k);
            drop_repeats(seeds[i]);
        }
        note(out);
        return out;
    }
    // Each profile by local searches from its seeds, which move to where
    // their searches ended.
    std::vector<HeldMaximum> followed(double value, Seeds& seeds) { return followed(value, seeds, true, refine_bits); }
    // The same, each local search settled to fewer digits: where only the
    // grid's shape and the seeds' places are wanted.
    std::vector<HeldMaximum> followed_coarsely(double value, Seeds& seeds) {
        return followed(value, seeds, true, grid_bits);
    }
    // The same from seeds that stay where they are: a search over the held
    // value that closes in on its maximum sees the sum change smoothly, as
    // each local search starts from the same bracket.
    std::vector<HeldMaximum> followed_fixed(double value, Seeds seeds) {
        return followed(value, seeds, false, refine_bits);
    }
    // Each member's best by local searches from `seeds`, which stay where
    // they are; none for a member seen globally.
    Followed followed_from(double value, const Seeds& seeds) {
        Followed out(members_.size());
        for (std::size_t i = 0; i < members_.size() && i < seeds.size(); ++i) {
            if (i < global_.size() && global_[i]) continue;
            for (const double seed : seeds[i]) {
                const NearMaximum found = members_[i]->profile.near(term_, value, seed, refine_bits, scratch_[i]);
                if (!out[i] || found.best.log_lik > out[i]->best.log_lik) out[i] = found;
            }
        }
        return out;
    }
    // The global profiles, each checked beside its followed maximum.
    std::vector<HeldMaximum> global_beside(double value, const Followed& followed) {
        Seeds ignored;
        return discover(value, ignored, &followed);
    }
    void bound_by(const std::vector<ScanBound>& bounds) { bounds_ = &bounds; }
    double at(double value) { return sum(maxima(value)); }
    // Members whose profile has maxima in ln K farther apart than the
    // scan's steps at a held value: a search that follows one of them can
    // lose the other as the held value moves, and such a member is seen by
    // its global profile at every point instead.
    // Those the last global profiles saw so; whether any was newly marked.
    bool see_globally_where_apart() {
        global_.resize(members_.size(), false);
        bool more = false;
        for (std::size_t i = 0; i < members_.size() && i < apart_.size(); ++i)
            if (!global_[i] && apart_[i]) {
                global_[i] = true;
                more = true;
            }
        return more;
    }
    const std::vector<bool>& seen_globally() const { return global_; }
    void see_globally(const std::vector<bool>& members) { global_ = members; }
    void see_globally(std::size_t member) {
        global_.resize(members_.size(), false);
        global_[member] = true;
    }
    // K shared, at a limit of K.
    std::vector<HeldMaximum> at_limit(KLimit limit) {
        std::vector<HeldMaximum> out;
        for (const PreparedMember* m : members_) out.push_back(m->profile.at_limit(term_, 0.0, limit));
        note(out);
        return out;
    }
    // The sums towards -infinity (or 0) and towards +infinity, found once.
    std::array<double, 2> far() {
        if (!far_) {
            std::array<double, 2> total{0.0, 0.0};
            for (const PreparedMember* m : members_) {
                // Found already by the member's own interval, where it was sought.
                const std::optional<std::array<double, 2>>& own = m->estimates[own_term_].far_log_liks;
                const std::array<double, 2> each = own ? *own : m->profile.far_log_liks(term_);
                total[0] += usable(each[0]);
                total[1] += usable(each[1]);
            }
            far_ = total;
        }
        return *far_;
    }
    static double sum(const std::vector<HeldMaximum>& maxima) {
        double total = 0.0;
        for (const HeldMaximum& m : maxima) total += usable(m.log_lik);
        return total;
    }
    const std::vector<double>& highest() const { return highest_; }

private:
    std::vector<HeldMaximum> followed(double value, Seeds& seeds, bool move, int bits) {
        std::vector<HeldMaximum> out;
        out.reserve(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (i < global_.size() && global_[i]) {
                out.push_back(members_[i]->profile.at(term_, value));
                continue;
            }
            std::optional<HeldMaximum> best;
            for (double& seed : seeds[i]) {
                const NearMaximum found = members_[i]->profile.near(term_, value, seed, bits, scratch_[i]);
                if (move) seed = found.log_k;
                if (!best || found.best.log_lik > best->log_lik) best = found.best;
            }
            if (!best) best = members_[i]->profile.at(term_, value);
            out.push_back(*best);
            if (move) drop_repeats(seeds[i]);
        }
        note(out);
        return out;
    }
    void note(const std::vector<HeldMaximum>& maxima) {
        for (std::size_t i = 0; i < maxima.size(); ++i) highest_[i] = std::max(highest_[i], usable(maxima[i].log_lik));
    }

    Profiled term_;
    Term own_term_;
    std::span<const PreparedMember* const> members_;
    std::vector<double> highest_;
    std::optional<std::array<double, 2>> far_;
    std::vector<HeldProfile::Scratch> scratch_;  // each member's room
    std::vector<bool> global_;                   // seen by the global profile alone
    std::vector<bool> apart_;                    // with maxima apart at the last global profiles
    const std::vector<ScanBound>* bounds_ = nullptr;
};

struct Best {
    double x = not_a_number;
    double log_lik = -infinite;
    void consider(double at, double l) {
        if (l > log_lik) {
            log_lik = l;
            x = at;
        }
    }
};

// Brent's maximum of f over [low, high].
template <class F>
std::pair<double, double> brent_maximum(F f, double low, double high, int bits = refine_bits) {
    return bracketed_maximum(f, low, high, bits, refine_steps);
}

// The same begun at `start` inside it, where a scan saw f highest: it ends
// no lower than there.
template <class F>
std::pair<double, double> brent_maximum_from(F f, double low, double start, double high) {
    return bracketed_maximum_from(f, low, start, high, refine_bits, refine_steps);
}

double combined_std_error(Term term, std::span<const PreparedMember* const> members) {
    double information = 0.0;
    for (const PreparedMember* m : members) {
        const double se = m->estimates[term].std_error;
        if (!(std::isfinite(se) && se > 0.0)) return not_a_number;
        information += 1.0 / (se * se);
    }
    return information > 0.0 ? 1.0 / std::sqrt(information) : not_a_number;
}

void add_span(const Estimate& e, double& low, double& high) {
    if (!std::isfinite(e.estimate)) return;
    const double reach = std::isfinite(e.std_error) && e.std_error > 0.0
                             ? std_errors_spanned * e.std_error
                             : share_spanned * std::max(std::fabs(e.estimate), 1.0E-300);
    double lo = e.estimate - reach, hi = e.estimate + reach;
    if (e.profile) {
        if (e.profile->low) lo = std::min(lo, *e.profile->low);
        if (e.profile->high) hi = std::max(hi, *e.profile->high);
    }
    low = std::min(low, lo);
    high = std::max(high, hi);
}

SharedTermFit fit_k(std::span<const PreparedMember* const> members, std::span<const double> also) {
    SummedProfile sum(Term::K, members);
    double low = infinite, high = -infinite, conc_low = infinite, conc_high = -infinite;
    for (const PreparedMember* m : members) {
        low = std::min(low, m->profile.log_k_low());
        high = std::max(high, m->profile.log_k_high());
        conc_low = std::min(conc_low, std::log(m->series.min_conc));
        conc_high = std::max(conc_high, std::log(m->series.max_conc));
    }
    const std::vector<double> grid = k_scan_points(low, high, conc_low, conc_high);
    const std::size_t g = members.size(), n = grid.size();
    std::vector<double> l(n);
    std::vector<std::vector<double>> share12(g, std::vector<double>(n)), share13(g, std::vector<double>(n));
    for (std::size_t j = 0; j < n; ++j) {
        const std::vector<HeldMaximum> maxima = sum.along(std::exp(grid[j]));
        l[j] = SummedProfile::sum(maxima);
        for (std::size_t i = 0; i < g; ++i) {
            share12[i][j] = maxima[i].share12;
            share13[i][j] = maxima[i].share13;
        }
    }
    Best best;
    for (std::size_t j = 0; j < n; ++j) best.consider(grid[j], l[j]);
    const auto at = [&](double x) { return sum.at(std::exp(x)); };
    const std::vector<std::size_t> peaks = highest_peaks(l, refined_peaks);
    for (const std::size_t j : peaks) {
        const auto [x, v] = brent_maximum_from(at, grid[j == 0 ? 0 : j - 1], grid[j], grid[std::min(j + 1, n - 1)]);
        best.consider(x, v);
    }
    for (const double x : also) {
        const auto [at_x, v] = brent_maximum_from(at, x - k_scan_inner_spacing, x, x + k_scan_inner_spacing);
        best.consider(at_x, v);
    }
    // Where one member's series is fitted nearly exactly its profile can
    // peak more narrowly than the scan's steps: about each such dip, its
    // bottom and then the sum close beside it.
    for (std::size_t i = 0; i < g; ++i) {
        for (const bool own12 : {true, false}) {
            const std::vector<double>& share = own12 ? share12[i] : share13[i];
            const double count = own12 ? members[i]->series.n12 : members[i]->series.n13;
            std::vector<std::size_t> dips;
            for (std::size_t j = 1; j + 1 < n; ++j)
                if (dip_to_refine(share, j, count, peaks)) dips.push_back(j);
            std::stable_sort(dips.begin(), dips.end(),
                             [&](std::size_t x, std::size_t y) { return share[x] < share[y]; });
            if (dips.size() > max_dips) dips.resize(max_dips);
            for (const std::size_t j : dips) {
                // One whose peak beside cannot lift the sum to the best needs no search.
                if (dip_below(share, l, j, count, best.log_lik)) continue;
                const auto own_share = [&](double x) {
                    const HeldMaximum m = sum.own(i, std::exp(x));
                    return -(own12 ? m.share12 : m.share13);
                };
                const double bottom = brent_maximum(own_share, grid[j - 1], grid[j + 1], dip_bits).first;
                const std::vector<HeldMaximum> there = sum.maxima(std::exp(bottom));
                best.consider(bottom, SummedProfile::sum(there));
                const double rest_there = SummedProfile::sum(there) - usable(there[i].log_lik);
                const auto own = [&](double x) { return usable(sum.own(i, std::exp(x)).log_lik); };
                for (const double width : dip_widths) {
                    // The others' profiles are smooth this close: their sum as
                    // the parabola through the window's ends and middle, the
                    // peak sought with this member's own profile exact, and
                    // the whole sum taken there.
                    const double below = sum.at(std::exp(bottom - width)) - own(bottom - width);
                    const double beyond = sum.at(std::exp(bottom + width)) - own(bottom + width);
                    const double slope = (beyond - below) / (2.0 * width);
                    const double bend = (beyond - 2.0 * rest_there + below) / (width * width);
                    if (!std::isfinite(slope) || !std::isfinite(bend)) {
                        const auto [x, v] = brent_maximum(at, bottom - width, bottom + width);
                        best.consider(x, v);
                        continue;
                    }
                    const auto rest = [&](double x) {
                        const double d = x - bottom;
                        return rest_there + d * (slope + 0.5 * bend * d);
                    };
                    const double x =
                        brent_maximum([&](double t) { return own(t) + rest(t); }, bottom - width, bottom + width).first;
                    best.consider(x, at(x));
                }
            }
        }
    }
    SharedTermFit out;
    out.std_error = combined_std_error(Term::K, members);
    for (const KLimit limit : {KLimit::zero, KLimit::infinity}) {
        const double edge = sum.far()[limit == KLimit::zero ? 0 : 1];
        if (edge > best.log_lik) {
            best.log_lik = edge;
            out.k_limit = limit;
        }
    }
    if (out.k_limit) {
        out.members = sum.at_limit(*out.k_limit);
    } else if (std::isfinite(best.x)) {
        out.estimate = std::exp(best.x);
        out.members = sum.maxima(out.estimate);
        best.log_lik = std::max(best.log_lik, SummedProfile::sum(out.members));
    }
    out.log_lik = best.log_lik;
    out.highest = sum.highest();
    out.far_log_liks = sum.far();
    return out;
}

// With `follow`, the grid's points and the refinements see each profile by
// local searches that follow its maxima from a global scan at the grid's
// middle; the estimate is then checked against the global profiles, and the
// search is done without following where they are higher (none when the
// term would run out, which only the global profiles may say). A member whose
// maxima in ln K lie apart, at the middle or at the estimate, is seen by its
// global profile throughout (`seen_globally`, kept between the attempts);
// `again` says the search is to be begun again so.
std::optional<SharedTermFit> search_linear_term(Term term, std::span<const PreparedMember* const> members,
                                                std::span<const double> also, bool follow,
                                                std::vector<bool>& seen_globally, bool& again,
                                                const std::vector<ScanBound>& bounds) {
    SummedProfile sum(term, members);
    sum.see_globally(seen_globally);
    sum.bound_by(bounds);
    double low = infinite, high = -infinite;
    for (const PreparedMember* m : members) add_span(m->estimates[term], low, high);
    std::vector<double> points;
    double grid_step = 0.0;  // of the even grid
    if (low <= high) {
        double width = high - low;
        if (!(width > 0.0)) width = std::max(std::fabs(low), 1.0);
        const double from = low - span_widening * width, to = high + span_widening * width;
        grid_step = (to - from) / (even_points - 1);
        for (int j = 0; j < even_points; ++j) points.push_back(from + (to - from) * j / (even_points - 1));
        for (const PreparedMember* m : members)
            if (std::isfinite(m->estimates[term].estimate)) points.push_back(m->estimates[term].estimate);
        for (const double x : also)
            if (std::isfinite(x)) points.push_back(x);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
    }
    std::size_t n = points.size();
    std::vector<double> l(n);
    std::vector<Seeds> point_seeds(n);
    Best best;
    if (follow && n > 0) {
        // From the middle outwards, each point's seeds from its neighbour's.
        const std::size_t middle = n / 2;
        l[middle] = SummedProfile::sum(sum.discover(points[middle], point_seeds[middle]));
        sum.see_globally_where_apart();
        seen_globally = sum.seen_globally();
        // Beyond the first two, each point's seeds carried on from the two
        // before it along each branch.
        for (std::size_t j = middle + 1; j < n; ++j) {
            point_seeds[j] = j >= middle + 3 ? carried_on(point_seeds[j - 1], point_seeds[j - 2],
                                                          (points[j] - points[j - 1]) / (points[j - 1] - points[j - 2]))
                                             : point_seeds[j - 1];
            l[j] = SummedProfile::sum(sum.followed_coarsely(points[j], point_seeds[j]));
        }
        for (std::size_t j = middle; j-- > 0;) {
            point_seeds[j] = j + 3 <= middle ? carried_on(point_seeds[j + 1], point_seeds[j + 2],
                                                          (points[j + 1] - points[j]) / (points[j + 2] - points[j + 1]))
                                             : point_seeds[j + 1];
            l[j] = SummedProfile::sum(sum.followed_coarsely(points[j], point_seeds[j]));
        }
    } else {
        for (std::size_t j = 0; j < n; ++j) l[j] = sum.at(points[j]);
    }
    // The steps with an end near the grid's top scanned again finely: a
    // narrow peak (where a member's K runs to a limit, say) can hide between
    // two points that both lie below it.
    if (n > 1) {
        const double top = *std::max_element(l.begin(), l.end());
        std::vector<std::size_t> steps;
        for (std::size_t j = 0; j + 1 < n; ++j)
            if (std::max(l[j], l[j + 1]) >= top - fine_margin) steps.push_back(j);
        const auto step_top = [&](std::size_t j) { return std::max(l[j], l[j + 1]); };
        std::stable_sort(steps.begin(), steps.end(),
                         [&](std::size_t x, std::size_t y) { return step_top(x) > step_top(y); });
        if (steps.size() > fine_scanned_steps) steps.resize(fine_scanned_steps);
        std::vector<bool> fine(n, false);
        for (const std::size_t j : steps) fine[j] = true;
        std::vector<double> finer_points, finer_l;
        std::vector<Seeds> finer_seeds;
        for (std::size_t j = 0; j < n; ++j) {
            finer_points.push_back(points[j]);
            finer_l.push_back(l[j]);
            finer_seeds.push_back(point_seeds[j]);
            if (!fine[j]) continue;
            Seeds here = follow ? merged(point_seeds[j], point_seeds[j + 1]) : Seeds{};
            for (int i = 1; i < fine_steps; ++i) {
                const double x = points[j] + (points[j + 1] - points[j]) * i / fine_steps;
                finer_points.push_back(x);
                finer_l.push_back(follow ? SummedProfile::sum(sum.followed_coarsely(x, here)) : sum.at(x));
                finer_seeds.push_back(here);
            }
        }
        points = std::move(finer_points);
        l = std::move(finer_l);
        point_seeds = std::move(finer_seeds);
        n = points.size();
    }
    for (std::size_t j = 0; j < n; ++j) best.consider(points[j], l[j]);
    if (follow) {
        // The grid's peaks near its top against the global profiles: a
        // member's branch that rises only away from the middle, never
        // followed, makes such a peak higher than it looks (the top's too,
        // where the refinement then ends at another).
        const std::vector<std::size_t> peaks = highest_peaks(l, refined_peaks);
        for (const std::size_t j : peaks) {
            if (!(l[j] >= best.log_lik - lower_peak_margin)) continue;
            const Followed followed = sum.followed_from(points[j], point_seeds[j]);
            const std::vector<HeldMaximum> global = sum.global_beside(points[j], followed);
            for (std::size_t i = 0; i < global.size() && i < followed.size(); ++i)
                if (followed[i] && above(usable(global[i].log_lik), usable(followed[i]->best.log_lik)))
                    sum.see_globally(i);
        }
        if (sum.seen_globally() != seen_globally) {
            seen_globally = sum.seen_globally();
            again = true;
            return std::nullopt;
        }
    }
    Seeds seeds, used;  // the refinement's, and all the refinements' together
    const auto at = [&](double x) { return follow ? SummedProfile::sum(sum.followed_fixed(x, seeds)) : sum.at(x); };
    for (const std::size_t j : highest_peaks(l, refined_peaks)) {
        if (follow) {
            // The bracket's seeds, those that lead to one maximum at its
            // peak made one.
            seeds =
                merged(merged(point_seeds[j == 0 ? 0 : j - 1], point_seeds[j]), point_seeds[std::min(j + 1, n - 1)]);
            best.consider(points[j], SummedProfile::sum(sum.followed(points[j], seeds)));
            used = used.empty() ? seeds : merged(used, seeds);
        }
        double from = points[j == 0 ? 0 : j - 1], to = points[std::min(j + 1, n - 1)], peak = points[j];
        // A maximum at an end of the grid: outwards while the sum still
        // rises, the bracket the last three points.
        if (j == 0 || j + 1 == n) {
            const int direction = j == 0 ? -1 : 1;
            double step = n > 1 ? points[1] - points[0] : std::max(std::fabs(points[0]), 1.0);
            double before = n > 1 ? points[j == 0 ? 1 : n - 2] : points[j];
            double edge = points[j], edge_l = l[j], beyond = edge;
            for (int s = 0; s < outward_steps; ++s, step *= 2.0) {
                beyond = edge + direction * step;
                const double beyond_l = at(beyond);
                best.consider(beyond, beyond_l);
                if (!(beyond_l > edge_l)) break;
                before = edge;
                edge = beyond;
                edge_l = beyond_l;
            }
            from = std::min(before, beyond);
            to = std::max(before, beyond);
            peak = edge;
        }
        if (to > from) {
            const auto [x, v] = brent_maximum_from(at, from, peak, to);
            best.consider(x, v);
        }
    }
    SharedTermFit out;
    out.std_error = combined_std_error(term, members);
    for (const int direction : {-1, 1}) {
        const double far = sum.far()[direction < 0 ? 0 : 1];
        if (far > best.log_lik) {
            best.log_lik = far;
            out.runs_to = direction < 0 ? RunsTo::minus_infinity : RunsTo::plus_infinity;
        }
    }
    if (follow && out.runs_to) return std::nullopt;
    if (!out.runs_to && std::isfinite(best.x)) {
        for (int round = 0;; ++round) {
            // Each global profile need only be seen where it could rise
            // above the maximum followed there.
            const Followed followed = follow ? sum.followed_from(best.x, used) : Followed{};
            out.members = sum.discover(best.x, out.modes, follow ? &followed : nullptr);
            const double global = SummedProfile::sum(out.members);
            if (follow && above(global, best.log_lik)) return std::nullopt;
            // A member with maxima apart here that was followed along one:
            // the search again, that member seen globally.
            if (follow && sum.see_globally_where_apart()) {
                seen_globally = sum.seen_globally();
                again = true;
                return std::nullopt;
            }
            // A maximum the global profiles see at the estimate that no
            // refinement followed may be higher beside it: the estimate's
            // neighbourhood searched once more from those maxima.
            if (!follow || round == estimate_rechecks || !any_new(out.modes, used)) {
                best.log_lik = std::max(best.log_lik, global);
                break;
            }
            seeds = out.modes;
            used = merged(used, out.modes);
            const double reach = grid_step > 0.0 ? grid_step : std::max(std::fabs(best.x), 1.0);
            Best retried;
            retried.consider(best.x, SummedProfile::sum(sum.followed(best.x, seeds)));
            const auto [x, v] = brent_maximum_from(at, best.x - reach, best.x, best.x + reach);
            retried.consider(x, v);
            if (!above(retried.log_lik, std::max(best.log_lik, global))) {
                best.log_lik = std::max(best.log_lik, global);
                break;
            }
            best = retried;
        }
        out.estimate = best.x;
    }
    out.log_lik = best.log_lik;
    out.highest = sum.highest();
    out.far_log_liks = sum.far();
    return out;
}

SharedTermFit fit_linear_term(Term term, std::span<const PreparedMember* const> members, std::span<const double> also) {
    std::vector<ScanBound> bounds;
    bounds.reserve(members.size());
    for (const PreparedMember* m : members) bounds.push_back(m->profile.scan_bound());
    std::vector<bool> seen_globally;
    bool again = false;
    std::optional<SharedTermFit> found;
    for (int attempt = 0; attempt < followed_attempts && !found; ++attempt) {
        again = false;
        found = search_linear_term(term, members, also, true, seen_globally, again, bounds);
        if (!found && !again) break;  // the followed search fell short for another reason
    }
    if (!found) found = search_linear_term(term, members, also, false, seen_globally, again, bounds);
    found->bounds = std::move(bounds);
    return *found;
}

}  // namespace

SharedTermFit fit_shared_term(Term term, std::span<const PreparedMember* const> members, std::span<const double> also) {
    return term == Term::K ? fit_k(members, also) : fit_linear_term(term, members, also);
}

ProfileFunction summed_profile(Term term, std::span<const PreparedMember* const> members) {
    double low = infinite, high = -infinite;
    for (const PreparedMember* m : members) {
        low = std::min(low, m->profile.log_k_low());
        high = std::max(high, m->profile.log_k_high());
    }
    const Profiled held = profiled(term);
    return ProfileFunction{[held, members](double value) {
                               HeldMaximum m;
                               m.log_lik = 0.0;
                               for (const PreparedMember* member : members)
                                   m.log_lik += usable(member->profile.at(held, value).log_lik);
                               return m;
                           },
                           [held, members](int direction) {
                               double total = 0.0;
                               for (const PreparedMember* member : members)
                                   total += usable(member->profile.far_log_lik(held, direction));
                               return total;
                           },
                           low, high};
}

namespace {

// The summed profile by local searches that follow each member's maxima
// from the global scans at the fit's estimate.
struct FollowedProfile {
    ProfileFunction function;
    std::shared_ptr<SummedProfile> sum;
    std::shared_ptr<Seeds> seeds;
};

FollowedProfile followed_profile(Term term, std::span<const PreparedMember* const> members, const SharedTermFit& fit) {
    FollowedProfile out{summed_profile(term, members), std::make_shared<SummedProfile>(term, members),
                        std::make_shared<Seeds>(fit.modes)};
    out.sum->bound_by(fit.bounds);
    if (out.seeds->size() != members.size()) out.sum->discover(fit.estimate, *out.seeds);
    out.function.at = [sum = out.sum, seeds = out.seeds](double value) {
        HeldMaximum m;
        m.log_lik = SummedProfile::sum(sum->followed(value, *seeds));
        return m;
    };
    return out;
}

SharedTermInterval interval_on(ProfileFunction profile, Term term, const SharedTermFit& fit, double cutoff) {
    // The walk's own check of a rise above the fit, with where it was.
    double highest = fit.log_lik;
    std::optional<double> highest_at;
    const std::function<HeldMaximum(double)> sum = profile.at;
    profile.at = [&](double value) {
        const HeldMaximum m = sum(value);
        if (m.log_lik > highest) {
            highest = m.log_lik;
            highest_at = value;
        }
        return m;
    };
    ProfileTarget target;
    target.term = profiled(term);
    target.estimate = fit.estimate;
    target.k_limit = fit.k_limit;
    target.std_error = fit.std_error;
    target.cutoff = cutoff;
    SharedTermInterval out;
    out.search = profile_interval(profile, target, fit.log_lik);
    if (out.search.higher) out.higher_at = highest_at;
    return out;
}

// Whether the global profiles agree at each end of the set's pieces: each
// seen where it could rise above the value followed there.
bool ends_agree(FollowedProfile& followed, const ProfileInterval& interval) {
    for (const ProfilePiece& piece : interval.pieces)
        for (const std::optional<double>& end : {piece.low, piece.high}) {
            if (!end) continue;
            const Followed local = followed.sum->followed_from(*end, *followed.seeds);
            const std::vector<HeldMaximum> global = followed.sum->global_beside(*end, local);
            // A member with nothing to follow is seen globally, as the walk saw it.
            double local_sum = 0.0;
            for (std::size_t i = 0; i < global.size(); ++i)
                local_sum += usable(i < local.size() && local[i] ? local[i]->best.log_lik : global[i].log_lik);
            if (above(SummedProfile::sum(global), local_sum)) return false;
        }
    return true;
}

}  // namespace

SharedTermInterval shared_term_interval(Term term, std::span<const PreparedMember* const> members,
                                        const SharedTermFit& fit, double cutoff) {
    ProfileFunction global = summed_profile(term, members);
    // The limits the fit found already.
    global.far_log_lik = [far = fit.far_log_liks](int direction) { return far[direction < 0 ? 0 : 1]; };
    // A shared A, B or P: each profile followed from the estimate, the
    // set's ends then checked against the global profiles. A rise above the
    // fit on the way is a value the profile has, and is reported as found.
    if (term != Term::K && std::isfinite(fit.estimate)) {
        FollowedProfile followed = followed_profile(term, members, fit);
        followed.function.far_log_lik = global.far_log_lik;
        SharedTermInterval out = interval_on(followed.function, term, fit, cutoff);
        if (out.search.higher || ends_agree(followed, out.search.interval)) return out;
    }
    return interval_on(global, term, fit, cutoff);
}

}  // namespace tarnek
