#pragma once
// A data set's two series, held apart from observations of other types, and
// the checks of what they can carry.

#include <span>
#include <string>
#include <vector>

#include "core/models/observation.hpp"

namespace tarnek {

// The search's range of ln K beyond the concentrations, and how far outside
// them an optimum is at an edge of the model.
inline constexpr double log_k_search_margin = 12.0;
inline constexpr double log_k_edge_margin = 10.0;

struct TwoSeries {
    std::vector<Observation> data;  // the 12C and 13C observations, in input order
    int n12 = 0;
    int n13 = 0;
    int n_other = 0;
    double min_conc = 0.0;  // over the positive concentrations
    double max_conc = 0.0;

    double log_k_low() const;  // of the search
    double log_k_high() const;
    bool k_at_edge(double k) const;
};

// Throws DataSetFailure for a concentration or rate that is not finite.
TwoSeries split_series(std::span<const Observation> observations);

// Throws DataSetFailure when model 2 cannot be estimated from the series.
void check_estimable(const TwoSeries& s);

// Why model 3 cannot be fitted, or empty when it can.
std::string model3_obstacle(const TwoSeries& s);

// Throws DataSetFailure when a series is fitted exactly (its variance is 0
// beside its mean square), which makes the likelihood unbounded.
void check_not_exact(const TwoSeries& s, double v12, double v13);

}  // namespace tarnek
