#pragma once
// How a factorisation or an inversion of a packed symmetric matrix ended.

namespace tarnek {

enum class FactorisationStatus {
    success,  // zero pivots are no fault: they show in the nullity
    order_below_one,
    not_positive_semidefinite,  // a clearly negative pivot, or a remainder in a zero pivot's column
};

// The status as an integer fault code: 0 success, 1 order below 1, 2 not
// positive semi-definite. A minimiser that cannot invert its covariance ends
// with this code, which the console run's warning shows.
int fault_code(FactorisationStatus status);

}  // namespace tarnek
