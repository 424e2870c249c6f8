#pragma once
// The parameters of each of the three models at its fit.

#include <array>
#include <optional>
#include <string_view>

#include "tarnek_fit/results/k_limit.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {

// Model 1: the 12C series' rate is A - f(c), the 13C series' f(c) =
// B c / (K + c), with one residual variance for both.
struct Model1Parameters {
    double a = not_a_number;
    double b = not_a_number;
    double k = not_a_number;
    double sigma2 = not_a_number;
};

// Model 2: as model 1, with a residual variance for each series.
struct Model2Parameters {
    double a = not_a_number;
    double b = not_a_number;
    double k = not_a_number;
    double sigma2_12 = not_a_number;
    double sigma2_13 = not_a_number;
};

// Model 3: the total is the line a + s c, so that the 12C series' rate is
// a + s c - f(c); a variance for each series.
struct Model3Parameters {
    double intercept = not_a_number;  // a
    double slope = not_a_number;      // s
    double b = not_a_number;
    double k = not_a_number;
    double sigma2_12 = not_a_number;
    double sigma2_13 = not_a_number;
};

// For the outputs: a model's parameters in the model's order, under the
// names they are written with.
struct NamedParameter {
    std::string_view name;
    double value = not_a_number;
    // At a limit of K, where a parameter that has no value there runs to.
    std::optional<RunsTo> runs_to = std::nullopt;
};

inline std::array<NamedParameter, 4> named_parameters(const Model1Parameters& p) {
    return {{{name(Term::A), p.a}, {name(Term::B), p.b}, {name(Term::K), p.k}, {"sigma2", p.sigma2}}};
}

inline std::array<NamedParameter, 5> named_parameters(const Model2Parameters& p) {
    return {{{name(Term::A), p.a},
             {name(Term::B), p.b},
             {name(Term::K), p.k},
             {"sigma2_12", p.sigma2_12},
             {"sigma2_13", p.sigma2_13}}};
}

inline std::array<NamedParameter, 6> named_parameters(const Model3Parameters& p) {
    return {{{"a", p.intercept},
             {"s", p.slope},
             {name(Term::B), p.b},
             {name(Term::K), p.k},
             {"sigma2_12", p.sigma2_12},
             {"sigma2_13", p.sigma2_13}}};
}

}  // namespace tarnek
