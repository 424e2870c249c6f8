/*
 * Runs the fit a hypothesis calls for and turns its raw maximum into estimates, warnings and one
 * model for each data set. fit_hypothesis sends the whole-curve hypothesis to fit_curve and the
 * others, mapped to a term, to fit_term, which may also search for a profile interval and refit
 * when that search climbs above the fit. Both paths classify the log-likelihood with end_of,
 * record the separate likelihoods, and return early unless the end is `compared`, so estimates and
 * models exist only with a finite maximum. No state is kept between calls.
 */
#include "tarnek_fit/analysis/shared_hypothesis_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/stats/chi_square.hpp"
#include "tarnek_fit/analysis/shared_curve_fit.hpp"
#include "tarnek_fit/analysis/shared_term_fit.hpp"

namespace tarnek {

namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();
// A member's likelihood under the shared fit this far above its own
// supremum (relative to 1 + |l|) means its own fit fell short.
constexpr double own_fit_tolerance = 1.0E-7;
// How often a summed profile that rises above the shared fit may send the
// search back there.
constexpr int max_refits = 2;

Term term_of(Hypothesis hypothesis) {
    switch (hypothesis) {
        case Hypothesis::A:
            return Term::A;
        case Hypothesis::B:
            return Term::B;
        case Hypothesis::P:
            return Term::P;
        case Hypothesis::K:
        // Listed so that the switch names it too; fit_hypothesis takes the curve elsewhere before
        // calling this, so K is the one hypothesis that reaches the final return.
        case Hypothesis::curve:
            break;
    }
    return Term::K;
}

// A series' residual variance about the model's means.
double residual_variance(const TwoSeries& s, std::int32_t type, double a, const LabelledCurve& curve) {
    double sum = 0.0, n = 0.0;
    for (const Observation& o : s.data) {
        if (o.carbon_type != type) continue;
        const double f = labelled_rate(curve, o.conc);
        // The carbon12 series is modelled as the total less the labelled rate, the other as the
        // labelled rate itself. With a = 10 and f = 3, a carbon12 rate of 7.5 is compared with 7
        // and leaves e = 0.5.
        const double e = o.rate - (type == carbon12 ? a - f : f);
        sum += e * e;
        n += 1.0;
    }
    // Divided by the count alone, with no correction for fitted parameters: the maximum-likelihood
    // variance. The series needs at least one observation of this type, or 0 / 0 gives
    // not-a-number.
    return sum / n;
}

// A member's curve at its profile's maximum with `term` held: at
// K -> infinity the line of the maximum's slope, or with B or P held
// (which B / K then runs to 0 with) none.
LabelledCurve curve_of(Term term, const HeldMaximum& m) {
    if (!m.limit) return LabelledCurve{std::nullopt, m.b, m.k, not_a_number};
    if (*m.limit == KLimit::zero) return LabelledCurve{KLimit::zero, m.b, not_a_number, not_a_number};
    // At this limit m.b is read as the slope B / K, not as B, so it goes into the curve's last
    // field and B and K stay not-a-number.
    const double slope = term == Term::B || term == Term::P ? 0.0 : m.b;
    return LabelledCurve{KLimit::infinity, not_a_number, not_a_number, slope};
}

MemberModel model_of(const PreparedMember& member, double a, const LabelledCurve& curve) {
    return MemberModel{a, curve, residual_variance(member.series, carbon12, a, curve),
                       residual_variance(member.series, carbon13, a, curve)};
}

ComparisonEnd end_of(double log_lik) {
    // Tested first because plus infinity would also pass the last test and be taken for a finite
    // maximum.
    if (log_lik == infinite) return ComparisonEnd::unbounded;
    // Written as a negation so that not-a-number, for which each comparison is false, ends here
    // together with minus infinity.
    if (!(log_lik > -infinite)) return ComparisonEnd::not_estimable;
    return ComparisonEnd::compared;
}

// Each member's own supremum, or the higher value seen of it under the
// shared fit, with a warning.
void note_separate(std::span<const PreparedMember* const> members, const std::vector<double>& seen,
                   SharedHypothesisFit& out) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        const double own = members[i]->log_lik;
        // `seen` may be shorter than `members`; a member without an entry gets minus infinity,
        // which cannot beat its own fit.
        const double higher = i < seen.size() ? seen[i] : -infinite;
        // With own = -99 the margin is 1e-7 * 100 = 1e-5, so the value seen must exceed -98.99999
        // to replace it. Smaller excesses count as rounding and keep the member's own value.
        if (higher > own + own_fit_tolerance * (1.0 + std::fabs(own))) {
            out.warnings.push_back(fmt::format(
                "the likelihood of {} rose to {:.9g}, above its own fit's {:.9g}: its own fit fell short, and the "
                "higher value counts in the statistic",
                members[i]->name, higher, own));
            out.separate_log_liks.push_back(higher);
        } else {
            out.separate_log_liks.push_back(own);
        }
    }
}

std::string end_text(const std::optional<double>& x) { return x ? fmt::format("{:.6g}", *x) : std::string("open"); }

void warn_of_interval(Term term, const SharedTermFit& fit, const ProfileInterval& interval, double level,
                      std::vector<std::string>& warnings) {
    const std::string percent = fmt::format("{:g}", level * 100.0);
    // An end left open because K itself runs to that limit is no surprise, and warn_of_limit
    // reports it, so the warnings below skip it.
    const bool limit_below = fit.k_limit == KLimit::zero, limit_above = fit.k_limit == KLimit::infinity;
    if (!interval.low && !limit_below)
        warnings.push_back(fmt::format("the {} % profile interval of the shared {} is not bounded below at this level",
                                       percent, name(term)));
    if (!interval.high && !limit_above)
        warnings.push_back(fmt::format("the {} % profile interval of the shared {} is not bounded above at this level",
                                       percent, name(term)));
    if (interval.pieces.size() < 2) return;
    std::string list;
    for (const ProfilePiece& p : interval.pieces) {
        if (!list.empty()) list.append(", ");
        list.append(fmt::format("[{}, {}]", end_text(p.low), end_text(p.high)));
    }
    warnings.push_back(fmt::format(
        "the {} % profile confidence set of the shared {} is not one interval: it is made of {}; its outer bounds are "
        "reported",
        percent, name(term), list));
}

void warn_of_limit(Term term, const SharedTermFit& fit, std::vector<std::string>& warnings) {
    if (fit.k_limit)
        warnings.push_back(fmt::format("the shared fit is highest as K runs to {}: the shared K cannot be estimated",
                                       *fit.k_limit == KLimit::zero ? "0" : "infinity"));
    if (fit.runs_to)
        warnings.push_back(
            fmt::format("the shared fit is highest as {} runs to {}: the shared {} cannot be estimated", name(term),
                        *fit.runs_to == RunsTo::minus_infinity ? "minus infinity" : "infinity", name(term)));
}

SharedHypothesisFit fit_term(Term term, std::span<const PreparedMember* const> members, const SharedFitChoice& choice) {
    SharedHypothesisFit out;
    SharedTermFit fit = fit_shared_term(term, members);
    std::optional<ProfileInterval> interval;
    out.end = end_of(fit.log_lik);
    // An interval needs a finite maximum at a finite value of the term to be measured from.
    if (choice.intervals && out.end == ComparisonEnd::compared && !fit.runs_to) {
        // One degree of freedom, as a single shared term is profiled; at level 0.95 the quantile
        // is about 3.84.
        const double cutoff = chi_square_quantile(choice.level, 1.0);
        std::vector<double> also;
        // Each pass searches from the current fit. With max_refits = 2 there are at most three
        // searches and two refits, so the loop ends even if the profile keeps rising.
        for (int refits = 0;; ++refits) {
            const SharedTermInterval found = shared_term_interval(term, members, fit, cutoff);
            if (!found.search.higher) {
                interval = found.search.interval;
                break;
            }
            if (refits == max_refits || !found.higher_at) {
                out.warnings.push_back(fmt::format(
                    "the summed profile rose above the shared fit: the interval of the shared {} is left out",
                    name(term)));
                break;
            }
            // The points pile up in `also`, so a later refit still starts from the earlier ones. K
            // is handed over as its logarithm: a higher point at K = 20 goes in as about 3.0.
            also.push_back(term == Term::K ? std::log(*found.higher_at) : *found.higher_at);
            fit = fit_shared_term(term, members, also);
        }
    }
    // Classified again because a refit may have replaced the fit judged above.
    out.end = end_of(fit.log_lik);
    // Done before the early return, so the separate likelihoods and their warnings are filled in
    // whatever the end.
    note_separate(members, fit.highest, out);
    if (out.end != ComparisonEnd::compared) return out;
    out.log_lik = fit.log_lik;
    out.shared.push_back(SharedEstimate{term, fit.estimate, fit.k_limit, fit.runs_to, interval});
    if (interval) warn_of_interval(term, fit, *interval, choice.level, out.warnings);
    warn_of_limit(term, fit, out.warnings);
    // A term that runs to infinity leaves no finite curve to build, and each member needs its own
    // held maximum; otherwise `models` stays empty.
    if (!fit.runs_to && fit.members.size() == members.size()) {
        std::vector<MemberModel> models;
        for (std::size_t i = 0; i < members.size(); ++i)
            models.push_back(model_of(*members[i], fit.members[i].a, curve_of(term, fit.members[i])));
        out.models = std::move(models);
    }
    return out;
}

SharedHypothesisFit fit_curve(std::span<const PreparedMember* const> members) {
    SharedHypothesisFit out;
    const SharedCurveFit fit = fit_shared_curve(members);
    out.end = end_of(fit.log_lik);
    note_separate(members, fit.member_log_liks, out);
    if (out.end != ComparisonEnd::compared) return out;
    out.log_lik = fit.log_lik;
    // B has no finite value as K runs to infinity, so its estimate carries the limit too. At K ->
    // 0 B is still the plateau's height, and K alone is marked.
    const std::optional<KLimit> b_limit =
        fit.k_limit == KLimit::infinity ? std::optional<KLimit>(KLimit::infinity) : std::nullopt;
    out.shared.push_back(SharedEstimate{Term::A, fit.a, std::nullopt, std::nullopt, std::nullopt});
    out.shared.push_back(SharedEstimate{Term::B, fit.b, b_limit, std::nullopt, std::nullopt});
    out.shared.push_back(SharedEstimate{Term::K, fit.k, fit.k_limit, std::nullopt, std::nullopt});
    if (fit.k_limit == KLimit::infinity) out.initial_slope = fit.initial_slope;
    if (fit.k_limit)
        out.warnings.push_back(fmt::format("the shared curve is highest as K runs to {}: its K cannot be estimated",
                                           *fit.k_limit == KLimit::zero ? "0" : "infinity"));
    std::vector<MemberModel> models;
    const LabelledCurve curve{fit.k_limit, fit.b, fit.k, fit.initial_slope};
    // The members share A and the curve and differ only in their variances, which come straight
    // from the fit instead of being computed again as in fit_term.
    for (std::size_t i = 0; i < members.size(); ++i)
        models.push_back(MemberModel{fit.a, curve, fit.v12[i], fit.v13[i]});
    out.models = std::move(models);
    return out;
}

}  // namespace

SharedHypothesisFit fit_hypothesis(Hypothesis hypothesis, std::span<const PreparedMember* const> members,
                                   const SharedFitChoice& choice) {
    // `choice` is not passed on: the shared curve gets no profile intervals, even when they are
    // asked for.
    if (hypothesis == Hypothesis::curve) return fit_curve(members);
    return fit_term(term_of(hypothesis), members, choice);
}

}  // namespace tarnek
