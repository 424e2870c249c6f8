/*
 * Checks the counts, runs the simplex search and, once it converges, hands the final simplex to
 * the quadratic surface fit if one is asked for. Both stages work on the same simplex, `point` and
 * `f_min`, so the fit starts from what the search left.
 */
#include "minimiser/minimise.hpp"

#include <cstddef>

#include "minimiser/quadratic_surface.hpp"
#include "minimiser/report_records.hpp"
#include "minimiser/simplex.hpp"
#include "minimiser/simplex_search.hpp"

namespace tarnek {

void minimise(std::span<double> params, std::span<const double> step, int n_params, int n_cov,
              double& f_min, int max_evals, int print_every, double stop_tol, int check_every,
              int fit_quadratic, double min_rise, std::span<double> cov_packed,
              const Objective& objective, int& ifault, const MinimiserReport& report) {
    // The header comes before any check, so it is written even for a call
    // that then fails.
    if (print_every > 0) write_progress_header(report, print_every);

    ifault = 0;
    if (n_params < 1) ifault = 3;
    // The later test wins: n_params 0 with check_every 0 gives 4, not 3.
    if (check_every < 1) ifault = 4;
    if (ifault != 0) return;

    // A negative n_params would become a huge size here, so the checks must come first.
    const auto size = static_cast<std::size_t>(n_params);
    const std::span<double> point = params.first(size);
    Simplex simplex(point, step.first(size));
    // With no parameter to vary, f_min is the value at the start and ifault stays 0.
    if (simplex.n_varied == 0) {
        objective(point, f_min);
        return;
    }

    const SearchSettings search{max_evals, print_every, stop_tol, check_every};
    if (simplex_search(simplex, point, f_min, search, objective, report) == SearchEnd::limit_passed) {
        ifault = 1;
        return;
    }
    if (fit_quadratic <= 0) return;

    const SurfaceSettings surface{n_cov, print_every, min_rise};
    fit_quadratic_surface(simplex, point, f_min, cov_packed, surface, objective, ifault, report);
}

}  // namespace tarnek
