#pragma once
// The scale a linked model's scans hold a data set in: concentrations by
// their largest positive value, rates by their root mean square, so that
// every sum is of order one; and the range of ln K the scans cover, far
// beyond the concentrations.

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/two_series.hpp"

namespace tarnek {

struct DataScale {
    double conc_scale = 1.0;
    double rate_scale = 1.0;
    double min_conc = 0.0;      // the smallest positive concentration
    double log_conc_low = 0.0;  // ln of the smallest positive and of the largest concentration
    double log_conc_high = 0.0;
    double log_k_low = 0.0;  // the scans' range of ln K
    double log_k_high = 0.0;
};

// Of the 12C and 13C observations among `data`.
inline DataScale data_scale_of(std::span<const Observation> data) {
    double max_conc = 0.0, min_conc = std::numeric_limits<double>::infinity(), squares = 0.0, n = 0.0;
    for (const Observation& o : data) {
        if (o.carbon_type != carbon12 && o.carbon_type != carbon13) continue;
        if (o.conc > 0.0) {
            max_conc = std::max(max_conc, o.conc);
            min_conc = std::min(min_conc, o.conc);
        }
        squares += o.rate * o.rate;
        n += 1.0;
    }
    DataScale s;
    s.conc_scale = max_conc > 0.0 ? max_conc : 1.0;
    s.rate_scale = squares > 0.0 ? std::sqrt(squares / n) : 1.0;
    s.min_conc = min_conc;
    s.log_conc_low = std::log(min_conc);
    s.log_conc_high = std::log(max_conc);
    s.log_k_low = s.log_conc_low - log_k_search_margin;
    s.log_k_high = s.log_conc_high + log_k_search_margin;
    return s;
}

}  // namespace tarnek
