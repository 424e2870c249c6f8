/*
 * Maps each way a minimiser run can end to an integer; several ends share a number, so the code
 * alone does not tell them apart.
 */
#include "core/minimiser/minimiser_end.hpp"

#include "core/numeric/factorisation_status.hpp"

namespace tarnek {

int fault_code(MinimiserEnd end) {
    switch (end) {
        case MinimiserEnd::converged:
            return 0;
        case MinimiserEnd::nothing_varied:
            return 0;
        case MinimiserEnd::evaluation_limit_passed:
            return 1;
        case MinimiserEnd::curvature_not_positive_semidefinite:
            return 2;
        case MinimiserEnd::vertex_not_pushed_out:
            return 2;
        case MinimiserEnd::covariance_not_positive_semidefinite:
            // Resolves to the overload for FactorisationStatus, not to this function again, so the
            // number follows that mapping.
            return fault_code(FactorisationStatus::not_positive_semidefinite);
        case MinimiserEnd::invalid_parameter_count:
            return 3;
        case MinimiserEnd::check_every_below_one:
            return 4;
    }
    return 0;  // not reached
}

}  // namespace tarnek
