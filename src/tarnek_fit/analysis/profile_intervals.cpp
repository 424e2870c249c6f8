#include "tarnek_fit/analysis/profile_intervals.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <boost/math/tools/roots.hpp>

namespace tarnek {

namespace {

// Newton steps of the held profile: at most this many; a step whose
// decrement (in units of the log-likelihood) is below `done_decrement` ends
// them, one below `last_decrement` is taken and then ends them.
constexpr int max_newton_steps = 100;
constexpr double done_decrement = 1.0E-20;
constexpr double last_decrement = 1.0E-12;
// Doublings of the step outwards before a bound is declared open.
constexpr int max_doublings = 40;
// A profile this far above the fit's likelihood means the fit was not the optimum.
constexpr double higher_tolerance = 1.0E-7;

using Free = std::array<double, 2>;

// The two parameters left free when `term` is held at `value`, and the
// linear map back to (A, B, K): full = J free + offset.
struct Held {
    Term term;
    double value;

    Free free_of(const ParameterPoint& p) const {
        switch (term) {
            case Term::A:
                return {p.b, p.k};
            case Term::B:
                return {p.a, p.k};
            case Term::K:
                return {p.a, p.b};
            case Term::P:
                break;
        }
        return {p.a, p.k};
    }
    ParameterPoint full(const Free& x) const {
        switch (term) {
            case Term::A:
                return {value, x[0], x[1]};
            case Term::B:
                return {x[0], value, x[1]};
            case Term::K:
                return {x[0], x[1], value};
            case Term::P:
                break;
        }
        return {x[0], value * x[0] / 100.0, x[1]};
    }
    // d(A, B, K) / d free, row-major 3 x 2.
    std::array<double, 6> jacobian() const {
        switch (term) {
            case Term::A:
                return {0, 0, 1, 0, 0, 1};
            case Term::B:
                return {1, 0, 0, 0, 0, 1};
            case Term::K:
                return {1, 0, 0, 1, 0, 0};
            case Term::P:
                break;
        }
        return {1, 0, value / 100.0, 0, 0, 1};
    }
};

bool admissible(const ParameterPoint& p) {
    return std::isfinite(p.a) && std::isfinite(p.b) && p.k > 0.0 && std::isfinite(p.k);
}

double log_lik_at(const Model2Likelihood& likelihood, const ParameterPoint& p) {
    if (!admissible(p)) return -std::numeric_limits<double>::infinity();
    const double value = likelihood.log_lik(p.a, p.b, p.k);
    return std::isfinite(value) ? value : -std::numeric_limits<double>::infinity();
}

// Maximises over the free parameters by Newton steps, each halved until the
// likelihood does not fall; where the curvature is not that of a maximum,
// the step is damped towards the gradient.
double maximise_held(const Model2Likelihood& likelihood, const Held& held, ParameterPoint& from, int& evaluations) {
    Free x = held.free_of(from);
    const std::array<double, 6> j = held.jacobian();
    double best = log_lik_at(likelihood, held.full(x));
    for (int step = 0; step < max_newton_steps && std::isfinite(best); ++step) {
        const ParameterPoint p = held.full(x);
        const LikelihoodDerivatives d = likelihood.derivatives(p.a, p.b, p.k);
        ++evaluations;
        Free g{};
        std::array<double, 4> m{};  // -J' H J
        for (int r = 0; r < 2; ++r) {
            for (int i = 0; i < 3; ++i) g[r] += j[i * 2 + r] * d.gradient[i];
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 3; ++k) m[r * 2 + c] -= j[i * 2 + r] * d.hessian[i * 3 + k] * j[k * 2 + c];
        }
        if (!std::isfinite(g[0]) || !std::isfinite(g[1])) break;
        std::array<double, 4> damped = m;
        for (double tau = 1.0E-6; !(damped[0] > 0.0 && damped[0] * damped[3] - damped[1] * damped[2] > 0.0);
             tau *= 10.0) {
            if (tau > 1.0E12) return best;
            for (int i = 0; i < 2; ++i) damped[i * 3] = m[i * 3] + tau * std::max(std::fabs(m[i * 3]), 1.0E-300);
        }
        const double det = damped[0] * damped[3] - damped[1] * damped[2];
        const Free dx{(damped[3] * g[0] - damped[1] * g[1]) / det, (damped[0] * g[1] - damped[2] * g[0]) / det};
        const double decrement = g[0] * dx[0] + g[1] * dx[1];
        if (!(decrement >= done_decrement)) break;
        bool moved = false;
        double scale = 1.0;
        for (int halving = 0; halving < 60 && !moved; ++halving, scale *= 0.5) {
            const Free trial{x[0] + scale * dx[0], x[1] + scale * dx[1]};
            const double value = log_lik_at(likelihood, held.full(trial));
            if (value >= best) {
                x = trial;
                best = value;
                moved = true;
            }
        }
        if (!moved || decrement < last_decrement) break;
    }
    from = held.full(x);
    return best;
}

double term_value(Term term, const ParameterPoint& p) {
    switch (term) {
        case Term::A:
            return p.a;
        case Term::B:
            return p.b;
        case Term::K:
            return p.k;
        case Term::P:
            break;
    }
    return 100.0 * p.b / p.a;
}

struct BoundSearch {
    const Model2Likelihood& likelihood;
    const ParameterPoint& fit;
    double fit_log_lik;
    double target;   // l_hat - q/2
    double ceiling;  // above this the fit was not the optimum
    ProfileIntervals& out;
};

// One bound of one term: outwards from the estimate by doubling steps until
// the profile falls below the cut-off, then the crossing by bracketed root
// finding, the other parameters warm-started from the last point. None when
// the bound is open, or when the profile rose above the fit.
std::optional<double> find_bound(BoundSearch& search, Term term, int direction, double step,
                                 const ProfileSettings& settings) {
    const double estimate = term_value(term, search.fit);
    const bool logarithmic = term == Term::K;
    auto value_at = [&](double t) {
        return logarithmic ? estimate * std::exp(direction * t * step) : estimate + direction * t * step;
    };
    ParameterPoint warm = search.fit;
    bool higher = false;
    auto h = [&](double t) {
        const double value = value_at(t);
        const double l = maximise_held(search.likelihood, Held{term, value}, warm, search.out.evaluations);
        if (l > search.ceiling && !search.out.higher) {
            search.out.higher = warm;
            higher = true;
        }
        return l - search.target;
    };

    // h(0) is q/2: the estimate itself, above the cut-off.
    double t_inside = 0.0, h_inside = search.fit_log_lik - search.target;
    double t = 1.0, h_outside = 0.0;
    for (int doubling = 0;; ++doubling, t *= 2.0) {
        if (doubling == max_doublings || (logarithmic && (std::log(value_at(t)) < settings.log_k_low ||
                                                          std::log(value_at(t)) > settings.log_k_high))) {
            return std::nullopt;
        }
        h_outside = h(t);
        if (higher) return std::nullopt;
        if (std::isfinite(h_outside) && h_outside >= 0.0) {
            t_inside = t;
            h_inside = h_outside;
            continue;
        }
        // Where the model cannot be evaluated, close in on where it can.
        for (int halving = 0; !std::isfinite(h_outside); ++halving) {
            if (halving == 60) return std::nullopt;
            const double mid = 0.5 * (t_inside + t);
            warm = search.fit;
            const double h_mid = h(mid);
            if (higher) return std::nullopt;
            if (!std::isfinite(h_mid)) {
                t = mid;
            } else if (h_mid >= 0.0) {
                t_inside = mid;
                h_inside = h_mid;
            } else {
                t = mid;
                h_outside = h_mid;
            }
        }
        break;
    }
    std::uintmax_t iterations = 100;
    const auto root = boost::math::tools::toms748_solve(h, t_inside, t, h_inside, h_outside,
                                                        boost::math::tools::eps_tolerance<double>(48), iterations);
    if (higher) return std::nullopt;
    return value_at(0.5 * (root.first + root.second));
}

double default_step(Term term, const ParameterPoint& fit, double std_error) {
    const double estimate = term_value(term, fit);
    if (term == Term::K) {
        const double relative = std_error / estimate;
        return std::isfinite(relative) && relative > 0.0 ? std::clamp(relative, 1.0E-3, 1.0) : 0.1;
    }
    if (std::isfinite(std_error) && std_error > 0.0) return std_error;
    return estimate != 0.0 ? 0.1 * std::fabs(estimate) : 0.1;
}

}  // namespace

double profile_log_lik(const Model2Likelihood& likelihood, Term term, double value, ParameterPoint& from) {
    int evaluations = 0;
    return maximise_held(likelihood, Held{term, value}, from, evaluations);
}

ProfileIntervals profile_intervals(const Model2Likelihood& likelihood, const ParameterPoint& fit, double log_lik,
                                   const PerTerm<double>& std_error, const ProfileSettings& settings) {
    const PerTerm<double> cutoffs(settings.cutoff, settings.cutoff, settings.cutoff, settings.cutoff);
    return profile_intervals(likelihood, fit, log_lik, std_error, cutoffs, settings);
}

ProfileIntervals profile_intervals(const Model2Likelihood& likelihood, const ParameterPoint& fit, double log_lik,
                                   const PerTerm<double>& std_error, const PerTerm<double>& cutoffs,
                                   const ProfileSettings& settings) {
    ProfileIntervals out;
    for (const Term term : all_terms) {
        if (std::isnan(cutoffs[term])) continue;
        BoundSearch search{likelihood,
                           fit,
                           log_lik,
                           log_lik - cutoffs[term] / 2.0,
                           log_lik + higher_tolerance * (1.0 + std::fabs(log_lik)),
                           out};
        ProfileInterval& interval = out.intervals[term];
        const double step = default_step(term, fit, std_error[term]);
        interval.low = find_bound(search, term, -1, step, settings);
        if (out.higher) return out;
        interval.high = find_bound(search, term, +1, step, settings);
        if (out.higher) return out;
    }
    return out;
}

}  // namespace tarnek
