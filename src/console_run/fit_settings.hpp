#pragma once
// The settings every fit of the run passes to the minimiser.

namespace tarnek {

struct FitSettings {
    static constexpr double step = 1.0E-4;  // initial step of B and of K
    static constexpr int n_params = 2;
    static constexpr int n_cov = n_params * (n_params + 1) / 2;
    static constexpr int max_evals = 50000;
    static constexpr int print_every = 1;  // a progress record for every evaluation
    static constexpr double stop_tol = 1.0E-6;
    static constexpr int check_every = 10;
    static constexpr int fit_quadratic = 1;
    static constexpr double min_rise = 1.0E-6;
};

}  // namespace tarnek
