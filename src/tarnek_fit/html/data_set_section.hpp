#pragma once

#include <string>

#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// Everything about one data set: its figures, estimates, tests, model fits,
// diagnostics, observations and warnings; for a failed one, why it failed.
// `anchor` is the section's id; bootstrap columns appear with `bootstrap`.
std::string data_set_section(const DataSetFit& fit, const std::string& anchor, bool bootstrap,
                             const FigureOptions& figure_options);

}  // namespace tarnek
