#pragma once
// One data set of a family of data sets as the family's figures draw it:
// its observations, model 2's fitted curves and estimates, and nothing of
// how they were found.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"
#include "tarnek_fit/results/not_a_number.hpp"
#include "tarnek_fit/results/term.hpp"
#include "tarnek_fit/results/vocabulary.hpp"

namespace tarnek {

struct ObservedRate {
    double conc = not_a_number;
    double rate = not_a_number;
    Series series = Series::c12;
};

struct FamilyFigureMember {
    std::string name;
    // Why its analysis failed: the figures say so and draw nothing of it.
    std::optional<std::string> failure;
    std::vector<ObservedRate> observations;  // of the two series, in the input's order
    double a = not_a_number;                 // model 2's total A: the 12C curve is A - f
    LabelledCurve curve{};                   // model 2's 13C curve f
    PerTerm<Estimate> estimates{};           // model 2's, with their profile intervals
    std::string conc_unit;                   // as the input gave them; empty when it gave none
    std::string rate_unit;
};

}  // namespace tarnek
