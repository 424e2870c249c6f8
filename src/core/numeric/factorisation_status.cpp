/*
 * Translates a factorisation status into its integer code.
 */
#include "core/numeric/factorisation_status.hpp"

namespace tarnek {

int fault_code(FactorisationStatus status) {
    // Without a default label, compilers can warn about an enumerator lacking a case.
    switch (status) {
        case FactorisationStatus::success:
            return 0;
        case FactorisationStatus::order_below_one:
            return 1;
        case FactorisationStatus::not_positive_semidefinite:
            return 2;
    }
    return 2;  // not reached
}

}  // namespace tarnek
