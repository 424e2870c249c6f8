#pragma once

#include <cstddef>
#include <string>

#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

// Everything about one data set: its figures, estimates, tests, model fits,
// diagnostics, observations and warnings; for a failed one, why it failed.
// `index` is the data set's place in the batch, which its anchors are named
// by; bootstrap columns appear with `bootstrap`.
std::string data_set_section(const DataSetFit& fit, std::size_t index, bool bootstrap,
                             const FigureOptions& figure_options);

}  // namespace tarnek
