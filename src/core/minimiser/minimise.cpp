#include "core/minimiser/minimise.hpp"

#include <cstddef>
#include <limits>

#include "core/minimiser/minimiser_observer.hpp"
#include "core/minimiser/quadratic_surface.hpp"
#include "core/minimiser/simplex.hpp"
#include "core/minimiser/simplex_search.hpp"

namespace tarnek {

MinimiserResult minimise(const Objective& objective, std::span<const double> start,
                         std::span<const double> step, int n_params,
                         const MinimiserSettings& settings, MinimiserObserver* observer) {
    // The start is announced before any check, so it is heard even for a call
    // that then fails.
    if (observer != nullptr && settings.print_every > 0) observer->search_begins(settings.print_every);

    MinimiserResult result;
    const bool size_fits = n_params >= 1 && n_params <= max_params &&
                           static_cast<std::size_t>(n_params) <= start.size() &&
                           static_cast<std::size_t>(n_params) <= step.size();
    if (!size_fits) result.fault_code = 3;
    if (settings.check_every < 1) result.fault_code = 4;
    if (result.fault_code != 0) {
        result.point.assign(start.begin(), start.end());
        result.minimum = std::numeric_limits<double>::quiet_NaN();
        return result;
    }

    const auto size = static_cast<std::size_t>(n_params);
    result.point.assign(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(size));
    Simplex simplex(result.point, step.first(size));
    if (simplex.n_varied == 0) {
        objective(result.point, result.minimum);
        result.evaluations = 1;
        return result;
    }

    MinimiserObserver* const reporting = settings.print_every >= 0 ? observer : nullptr;
    const SearchSettings search{settings.max_evals, settings.print_every, settings.stop_tol,
                                settings.check_every};
    const SearchOutcome outcome =
        simplex_search(simplex, result.point, result.minimum, search, objective, reporting);
    result.evaluations = outcome.evaluations;
    if (outcome.end == SearchEnd::limit_passed) {
        result.fault_code = 1;
        return result;
    }
    if (!settings.fit_quadratic) return result;

    fit_quadratic_surface(simplex, settings.min_rise, objective, result, reporting);
    return result;
}

}  // namespace tarnek
