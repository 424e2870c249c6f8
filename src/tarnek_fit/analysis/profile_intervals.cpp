#include "tarnek_fit/analysis/profile_intervals.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <boost/math/tools/roots.hpp>

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// A profile this far above the fit's likelihood means the fit was not the optimum.
constexpr double higher_tolerance = 1.0E-7;
// The walk: steps of the first step out to this many, then each this much
// wider than the last, to at most `far_steps` first steps (ln K within
// `log_k_reach` of 0).
constexpr int even_steps = 4;
constexpr double widening = 1.5;
constexpr double far_steps = 1.0E12;
constexpr double log_k_reach = 700.0;
// A walk that has left the cut-off stops once the deviance is this far
// beyond it (or halfway to the profile's limit, when that is nearer): a
// return within the cut-off further out would need the likelihood to rise
// again by more than half of this.
constexpr double left_behind = 8.0;
// A walk that has stayed within the cut-off stops once the deviance is this
// close to the profile's limit (or half as close as the limit is to the cut-off).
constexpr double settled_within = 1.0E-2;

bool logarithmic(Profiled term) { return term == Profiled::K; }

// One side of the estimate: the walk's points and the profile there.
struct Walk {
    std::vector<double> x;        // the walk's coordinate: theta, or ln K
    std::vector<double> log_lik;  // the profile at each
    bool reached_far = false;     // the walk went as far as it may
};

class Search {
public:
    Search(const ProfileFunction& profile, const ProfileTarget& target, double log_lik, ProfileSearch& out)
        : profile_(profile),
          target_(target),
          log_lik_(log_lik),
          level_(log_lik - target.cutoff / 2.0),
          ceiling_(log_lik + higher_tolerance * (1.0 + std::fabs(log_lik))),
          out_(out) {}

    double value(double x) const { return logarithmic(target_.term) ? std::exp(x) : x; }

    // The profile at one point of the walk's coordinate; notes a rise above the fit.
    double at(double x) {
        ++out_.evaluations;
        const HeldMaximum m = profile_.at(value(x));
        if (m.log_lik > ceiling_ && !out_.higher) out_.higher = m;
        return std::isnan(m.log_lik) ? -infinite : m.log_lik;
    }
    bool higher() const { return out_.higher.has_value(); }

    double deviance(double l) const { return 2.0 * (log_lik_ - l); }
    bool inside(double l) const { return l >= level_; }

    // Outwards from `start` (inside) by steps of `step` in `direction`.
    Walk walk(double start, double step, int direction, double far_deviance) {
        Walk w;
        w.x.push_back(start);
        w.log_lik.push_back(log_lik_);
        bool left = false;  // the walk has been outside the cut-off
        bool in = true;
        const double stop_at = std::min(target_.cutoff + left_behind, 0.5 * (target_.cutoff + far_deviance));
        double u = 0.0;
        for (int j = 1;; ++j) {
            u = j <= even_steps ? static_cast<double>(j) : u * widening;
            const double x = start + direction * u * step;
            if (u > far_steps || (logarithmic(target_.term) && std::fabs(x) > log_k_reach)) {
                w.reached_far = true;
                return w;
            }
            const double l = at(x);
            if (higher()) return w;
            w.x.push_back(x);
            w.log_lik.push_back(l);
            const bool now_in = inside(l);
            if (!now_in) left = true;
            in = now_in;
            // Back within the cut-off beyond a stretch outside it, with a
            // limit within the cut-off: inside from here on.
            if (in && left && far_deviance <= target_.cutoff) return w;
            // Never outside, and settled at a limit within the cut-off.
            const double settled = std::min(settled_within, 0.5 * (target_.cutoff - far_deviance));
            if (!left && j > even_steps && std::fabs(deviance(l) - far_deviance) < settled) return w;
            if (!in && far_deviance > target_.cutoff && deviance(l) >= stop_at) return w;
        }
    }

    // Where the profile crosses the cut-off between two neighbouring points of a walk.
    double crossing(double x0, double l0, double x1, double l1) {
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(l0, l1);
        }
        auto h = [&](double x) { return at(x) - level_; };
        std::uintmax_t iterations = 100;
        const auto root = boost::math::tools::toms748_solve(h, x0, x1, l0 - level_, l1 - level_,
                                                            boost::math::tools::eps_tolerance<double>(48), iterations);
        return 0.5 * (root.first + root.second);
    }

private:
    const ProfileFunction& profile_;
    const ProfileTarget& target_;
    double log_lik_;
    double level_;    // l_hat - q/2
    double ceiling_;  // above it the fit was not the optimum
    ProfileSearch& out_;
};

// The crossings of one side, outwards: exit, entry, exit, ...
std::vector<double> crossings(Search& search, const Walk& w) {
    std::vector<double> out;
    for (std::size_t j = 1; j < w.x.size() && !search.higher(); ++j)
        if (search.inside(w.log_lik[j - 1]) != search.inside(w.log_lik[j]))
            out.push_back(search.crossing(w.x[j - 1], w.log_lik[j - 1], w.x[j], w.log_lik[j]));
    return out;
}

double first_step(const ProfileTarget& t) {
    const double se = t.std_error;
    if (logarithmic(t.term)) {
        if (t.k_limit) return 0.5;
        const double relative = se / t.estimate;
        return std::isfinite(relative) && relative > 0.0 ? std::clamp(relative, 1.0E-3, 1.0) : 0.1;
    }
    if (std::isfinite(se) && se > 0.0) return se;
    return t.estimate != 0.0 && std::isfinite(t.estimate) ? 0.1 * std::fabs(t.estimate) : 0.1;
}

}  // namespace

ProfileSearch profile_interval(const HeldProfile& profile, const ProfileTarget& target, double log_lik) {
    // Both limits at once: with P held they share the profile at A = 0.
    std::optional<std::array<double, 2>> far;
    const ProfileFunction function{[&](double value) { return profile.at(target.term, value); },
                                   [&](int direction) {
                                       if (!far) far = profile.far_log_liks(target.term);
                                       return (*far)[direction < 0 ? 0 : 1];
                                   },
                                   profile.log_k_low(), profile.log_k_high()};
    return profile_interval(function, target, log_lik);
}

ProfileSearch profile_interval(const ProfileFunction& profile, const ProfileTarget& target, double log_lik) {
    ProfileSearch out;
    Search search(profile, target, log_lik, out);
    const bool log_scale = logarithmic(target.term);
    const double step = first_step(target);

    // Each side's crossings in the walk's coordinate, outwards, and whether
    // the profile's limit there stays within the cut-off.
    struct Side {
        std::vector<double> crossings;
        bool open = false;
    };
    std::array<Side, 2> sides;  // below, above
    for (const int direction : {-1, 1}) {
        Side& side = sides[direction < 0 ? 0 : 1];
        const double far_log_lik = profile.far_log_lik(direction);
        out.far_log_liks[direction < 0 ? 0 : 1] = far_log_lik;
        const double far = search.deviance(far_log_lik);
        side.open = far <= target.cutoff;
        // An estimate at a limit of K: that side is the limit itself, and
        // the other is walked from the scan's end there.
        if (target.k_limit && (*target.k_limit == KLimit::zero) == (direction < 0)) {
            side.open = true;
            continue;
        }
        double start = log_scale ? std::log(target.estimate) : target.estimate;
        if (target.k_limit) start = *target.k_limit == KLimit::zero ? profile.log_k_low : profile.log_k_high;
        const Walk w = search.walk(start, step, direction, far);
        if (search.higher()) return out;
        side.crossings = crossings(search, w);
        if (search.higher()) return out;
    }

    auto bound = [&](double x) { return std::optional<double>(log_scale ? std::exp(x) : x); };
    // Each side's crossings run outwards: an exit (the estimate's own piece
    // ends), an entry (a further piece begins), an exit, ... An entry with
    // no exit beyond it begins a piece that stays within the cut-off.
    auto further = [&](const Side& side) {
        std::vector<ProfilePiece> out_pieces;  // outwards
        const std::vector<double>& c = side.crossings;
        for (std::size_t i = 1; i < c.size(); i += 2)
            out_pieces.push_back(ProfilePiece{bound(c[i]), i + 1 < c.size() ? bound(c[i + 1]) : std::nullopt});
        return out_pieces;
    };
    const Side& below = sides[0];
    const Side& above = sides[1];
    std::vector<ProfilePiece> pieces;
    for (const ProfilePiece& p : further(below)) pieces.insert(pieces.begin(), ProfilePiece{p.high, p.low});
    pieces.push_back(ProfilePiece{below.crossings.empty() ? std::nullopt : bound(below.crossings[0]),
                                  above.crossings.empty() ? std::nullopt : bound(above.crossings[0])});
    for (const ProfilePiece& p : further(above)) pieces.push_back(p);
    ProfileInterval& interval = out.interval;
    interval.low = below.open ? std::nullopt : pieces.front().low;
    interval.high = above.open ? std::nullopt : pieces.back().high;
    interval.pieces = std::move(pieces);
    return out;
}

}  // namespace tarnek
