#pragma once
// A small hand-made set of comparisons for the outputs to be written from.

#include <vector>

#include "tarnek_fit/results/comparison.hpp"

namespace tarnek::testing {

// Family "site <A&B>" of three data sets (a fourth left out with a warning):
// K shared with an interval open above, the bootstrap (two of its refits
// failed, a warning of K's alone) and three pairwise
// tests; the curve shared at K -> infinity, with the initial slope B/K; P
// whose shared fit is unbounded. Then family "lone" of one data set, with
// too few to compare.
inline std::vector<Comparison> comparison_fixture() {
    const std::vector<std::string> members{"x.csv:a", "x.csv:b", "x.csv:c"};
    const std::string left_out = "x.csv:<d> is left out: its analysis failed (no 13C series)";
    std::vector<Comparison> out;

    Comparison k;
    k.family = "site <A&B>";
    k.data_sets = members;
    k.hypothesis = Hypothesis::K;
    k.end = ComparisonEnd::compared;
    k.shared = {
        SharedEstimate{Term::K, 0.0123456789, std::nullopt, std::nullopt, ProfileInterval{0.0101, std::nullopt, {}}}};
    k.log_lik_separate = -10.5;
    k.log_lik_shared = -12.25;
    k.statistic = 3.5;
    k.df = 2;
    k.p_value = 0.17377394345044514;  // exp(-3.5 / 2), the chi-square's with 2 df
    k.bootstrap = BootstrapRefits{199, 2, MonteCarloP{0.18, 0.0272}, std::nullopt};
    // Holm: 0.0455 x 3, then 0.1138 x 2, then 0.4795 x 1.
    k.pairwise = {{"x.csv:a", "x.csv:b", 2.5, 1, 0.11384629800665803, 0.22769259601331607},
                  {"x.csv:a", "x.csv:c", 4.0, 1, 0.045500263896358396, 0.1365007916890752},
                  {"x.csv:b", "x.csv:c", 0.5, 1, 0.4795001221869535, 0.4795001221869535}};
    k.warnings = {left_out, "2 of the 199 bootstrap refits failed and are left out"};
    out.push_back(k);

    Comparison curve;
    curve.family = k.family;
    curve.data_sets = members;
    curve.hypothesis = Hypothesis::curve;
    curve.end = ComparisonEnd::compared;
    curve.shared = {SharedEstimate{Term::A, 50.5, std::nullopt, std::nullopt, std::nullopt},
                    SharedEstimate{Term::B, not_a_number, KLimit::infinity, std::nullopt, std::nullopt},
                    SharedEstimate{Term::K, not_a_number, KLimit::infinity, std::nullopt, std::nullopt}};
    curve.initial_slope = 0.75;
    curve.log_lik_separate = -10.5;
    curve.log_lik_shared = -14.125;
    curve.statistic = 7.25;
    curve.df = 6;
    curve.p_value = 0.2983449725234173;
    curve.warnings = {left_out};
    out.push_back(curve);

    Comparison p;
    p.family = k.family;
    p.data_sets = members;
    p.hypothesis = Hypothesis::P;
    p.end = ComparisonEnd::unbounded;
    p.log_lik_separate = -10.5;
    p.df = 2;
    p.warnings = {left_out};
    out.push_back(p);

    Comparison lone;
    lone.family = "lone";
    lone.data_sets = {"y.dat"};
    lone.hypothesis = Hypothesis::K;
    lone.end = ComparisonEnd::too_few_data_sets;
    out.push_back(lone);
    return out;
}

}  // namespace tarnek::testing
