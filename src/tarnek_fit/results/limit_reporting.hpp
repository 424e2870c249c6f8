#pragma once
// What the outputs show of a fit at a limit of K: where each term and
// parameter at the limit runs to, in place of its number, and the initial
// slope B/K beside them at K -> infinity.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/model_parameters.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

// K runs to its limit; B = K B/K runs out with the sign of B/K, 100B/A with
// that of B/K over A.
inline RunsTo runs_to(KLimit limit, double sign) {
    if (limit == KLimit::zero) return RunsTo::zero;
    return sign < 0.0 ? RunsTo::minus_infinity : RunsTo::plus_infinity;
}

// Where one of model 2's terms runs to; none unless it lies at a limit.
inline std::optional<RunsTo> runs_to(const Model2Estimates& estimates, Term term) {
    const std::optional<KLimit>& limit = estimates.terms[term].limit;
    if (!limit) return std::nullopt;
    const double slope = estimates.initial_slope ? estimates.initial_slope->estimate : 1.0;
    const double a = estimates.terms[Term::A].estimate;
    switch (term) {
        case Term::B:
            return runs_to(*limit, slope);
        case Term::P:
            return runs_to(*limit, a < 0.0 ? -slope : slope);
        case Term::A:
        case Term::K:
            break;
    }
    return runs_to(*limit, 1.0);
}

// What the outputs for people say beside a term that cannot be estimated:
// where it runs to, and with K when it is not K ("K → 0", "B → ∞ as K →
// ∞"); empty for a term that can.
inline std::string limit_note(const Model2Estimates& estimates, Term term) {
    const std::optional<RunsTo> runs = runs_to(estimates, term);
    if (!runs) return "";
    std::string note = std::string(name(term)) + " " + std::string(arrow_text(*runs));
    if (term != Term::K) note += " as K " + std::string(arrow_text(runs_to(*estimates.terms[term].limit, 1.0)));
    return note;
}

// A model's parameters as the outputs list them (named_parameters): at a
// limit of K, K (and at K -> infinity B) marked with where it runs, and
// B/K after K at K -> infinity.
template <class Parameters>
std::vector<NamedParameter> reported_parameters(const ModelFit<Parameters>& fit) {
    std::vector<NamedParameter> out;
    for (NamedParameter p : named_parameters(fit.parameters)) {
        const bool k = p.name == name(Term::K);
        const bool b = p.name == name(Term::B);
        if (fit.k_limit && (k || (b && *fit.k_limit == KLimit::infinity)))
            p.runs_to = runs_to(*fit.k_limit, k ? 1.0 : fit.initial_slope);
        out.push_back(p);
        if (k && fit.k_limit == KLimit::infinity) out.push_back({initial_slope_name, fit.initial_slope});
    }
    return out;
}

}  // namespace tarnek
