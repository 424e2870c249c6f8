/*
 * Builds members and comparisons whose numbers the figure tests can work out for themselves.
 * member_at sets the total and the curve before it calls observe, which reads both to place the
 * observations. member_at_k_zero starts from such a member, swaps the curve and observes again.
 * The two comparison builders fill in the outcome of one hypothesis without running any fit.
 */
#include "family_fixture.hpp"

#include <cmath>

namespace tarnek::testing {
namespace {

// A bound of nullopt leaves that side open; the interval's single piece repeats the same bounds.
Estimate with_interval(double value, std::optional<double> low, std::optional<double> high) {
    Estimate e;
    e.estimate = value;
    e.profile = ProfileInterval{low, high, {ProfilePiece{low, high}}};
    return e;
}

// Appends ten observations, 12C at indices 0 to 4 and 13C at 5 to 9; tests index into this order.
void observe(FamilyFigureMember& m) {
    const double concs[] = {0.25, 0.5, 1.0, 2.0, 4.0};
    const double noise[] = {0.004, -0.003, 0.002, -0.004, 0.003};
    for (const Series series : {Series::c12, Series::c13}) {
        for (int i = 0; i < 5; ++i) {
            const double f = labelled_rate(m.curve, concs[i]);
            const double rate = series == Series::c12 ? m.a - f : f;
            m.observations.push_back({concs[i], rate + noise[i], series});
        }
    }
}

}  // namespace

FamilyFigureMember member_at(const std::string& name, double p, double k, bool k_open_above) {
    FamilyFigureMember m;
    m.name = name;
    m.a = 1.0;
    m.curve = LabelledCurve{std::nullopt, p / 100.0, k, not_a_number};
    m.estimates[Term::A] = with_interval(1.0, 0.98, 1.02);
    m.estimates[Term::B] = with_interval(p / 100.0, (p - 4.0) / 100.0, (p + 4.0) / 100.0);
    m.estimates[Term::K] = with_interval(k, k / 2.0, k_open_above ? std::nullopt : std::optional(2.0 * k));
    m.estimates[Term::P] = with_interval(p, p - 4.0, p + 4.0);
    observe(m);
    return m;
}

FamilyFigureMember member_at_k_zero(const std::string& name, double p) {
    FamilyFigureMember m = member_at(name, p, 1.0);
    // observe only appends, so without this the ten observations of the finite K would stay beside
    // the new ones.
    m.observations.clear();
    m.curve = LabelledCurve{KLimit::zero, p / 100.0, not_a_number, not_a_number};
    m.estimates[Term::K] = with_interval(not_a_number, std::nullopt, 0.02);
    m.estimates[Term::K].limit = KLimit::zero;
    observe(m);
    return m;
}

FamilyFigureMember failed_member(const std::string& name) {
    FamilyFigureMember m;
    m.name = name;
    m.failure = "too few observations";
    return m;
}

Comparison compared(Hypothesis hypothesis, double estimate, ProfileInterval interval) {
    Comparison c;
    c.family = "all";
    c.hypothesis = hypothesis;
    c.end = ComparisonEnd::compared;
    const Term term = hypothesis == Hypothesis::K ? Term::K : hypothesis == Hypothesis::P ? Term::P : Term::A;
    // An interval given without pieces becomes one piece with the same bounds; pieces passed in
    // are kept.
    if (interval.pieces.empty()) interval.pieces = {ProfilePiece{interval.low, interval.high}};
    c.shared = {SharedEstimate{term, estimate, std::nullopt, std::nullopt, interval}};
    // The statistic below is twice the difference of these: 2 * (10 - 8.75) = 2.5.
    c.log_lik_separate = 10.0;
    c.log_lik_shared = 8.75;
    c.statistic = 2.5;
    c.df = 1;
    c.p_value = std::erfc(std::sqrt(2.5 / 2.0));  // chi-square with 1 df: 0.1138
    return c;
}

Comparison not_compared(Hypothesis hypothesis, ComparisonEnd end) {
    Comparison c;
    c.family = "all";
    c.hypothesis = hypothesis;
    c.end = end;
    c.df = 1;
    return c;
}

}  // namespace tarnek::testing
