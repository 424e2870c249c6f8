#pragma once
// The settings every fit of the run passes to the minimiser.

#include "core/minimiser/minimise.hpp"

namespace tarnek {

inline constexpr int fit_n_params = 2;              // B and K
inline constexpr double fit_initial_step = 1.0E-4;  // of B and of K

inline constexpr MinimiserSettings fit_settings{
    .max_evals = 50000,
    .print_every = 1,  // a progress record for every evaluation
    .stop_tol = 1.0E-6,
    .check_every = 10,
    .fit_quadratic = true,
    .min_rise = 1.0E-6,
};

}  // namespace tarnek
