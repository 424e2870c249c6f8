/*
 * Cuts a data set's analysis down to what a comparison keeps, and later expands that into a member
 * ready for the shared fits. A failed analysis is recorded as a reason in the first step, while
 * unusable observations throw in the second.
 */
#include "tarnek_fit/analysis/comparison_member.hpp"

#include <cmath>
#include <utility>

#include "tarnek_fit/analysis/abandoning_faults.hpp"

namespace tarnek {

ComparisonMember comparison_member(const DataSetFit& fit, std::span<const Observation> observations,
                                   std::optional<std::string> family) {
    ComparisonMember m;
    m.name = fit.name;
    m.family = std::move(family);
    m.conc_unit = fit.conc_unit;
    m.rate_unit = fit.rate_unit;
    // Name, family and units are already set, so a failed member can still be reported; its
    // observations stay empty and its log-likelihood not a number.
    if (fit.failed() || !fit.model2 || !fit.estimates) {
        m.failure = fit.error.value_or("its analysis has no model 2");
        return m;
    }
    m.observations.assign(observations.begin(), observations.end());
    m.log_lik = fit.model2->log_lik;
    m.estimates = fit.estimates->terms;
    m.curve = labelled_curve(*fit.model2);
    return m;
}

namespace {

TwoSeries estimable_series(const ComparisonMember& member) {
    TwoSeries s = split_series(member.observations);
    check_estimable(s);
    if (!std::isfinite(member.log_lik)) throw DataSetFailure("its model 2 log-likelihood is not a finite number");
    return s;
}

}  // namespace

PreparedMember prepare_member(const ComparisonMember& member) {
    TwoSeries s = estimable_series(member);
    // Built while `s` still holds its data, before the move below.
    HeldProfile profile(s.data);
    return PreparedMember{member.name, std::move(s), std::move(profile), member.log_lik, member.estimates};
}

}  // namespace tarnek
