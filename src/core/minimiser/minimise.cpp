#include "core/minimiser/minimise.hpp"

#include <cstddef>
#include <limits>

#include "core/minimiser/minimiser_observer.hpp"
#include "core/minimiser/quadratic_surface.hpp"
#include "core/minimiser/simplex.hpp"
#include "core/minimiser/simplex_search.hpp"

namespace tarnek {

namespace {

// A call refused before any evaluation: the start comes back, without a value.
MinimiserResult refused(std::span<const double> start, MinimiserEnd why) {
    MinimiserResult result;
    result.point.assign(start.begin(), start.end());
    result.minimum = std::numeric_limits<double>::quiet_NaN();
    result.end = why;
    return result;
}

}  // namespace

MinimiserResult minimise(const Objective& objective, std::span<const double> start, std::span<const double> step,
                         const MinimiserSettings& settings, MinimiserObserver* observer) {
    // The start is announced before any check, so it is heard even for a call
    // that then fails.
    if (observer != nullptr && settings.print_every > 0) observer->search_begins(settings.print_every);

    // A bad check_every is the fault reported when the parameters are bad too.
    if (settings.check_every < 1) return refused(start, MinimiserEnd::check_every_below_one);
    const bool size_fits =
        !start.empty() && start.size() <= static_cast<std::size_t>(max_params) && step.size() == start.size();
    if (!size_fits) return refused(start, MinimiserEnd::invalid_parameter_count);

    MinimiserResult result;
    result.point.assign(start.begin(), start.end());
    Simplex simplex(result.point, step);
    if (simplex.n_varied == 0) {
        objective(result.point, result.minimum);
        result.evaluations = 1;
        result.end = MinimiserEnd::nothing_varied;
        return result;
    }

    MinimiserObserver* const reporting = settings.print_every >= 0 ? observer : nullptr;
    const SearchSettings search{settings.max_evals, settings.print_every, settings.stop_tol, settings.check_every};
    const SearchOutcome outcome = simplex_search(simplex, result.point, result.minimum, search, objective, reporting);
    result.evaluations = outcome.evaluations;
    if (outcome.end == SearchEnd::limit_passed) {
        result.end = MinimiserEnd::evaluation_limit_passed;
        return result;
    }
    result.end = MinimiserEnd::converged;
    if (!settings.fit_quadratic) return result;

    fit_quadratic_surface(simplex, settings.min_rise, objective, result, reporting);
    return result;
}

}  // namespace tarnek
