#pragma once
// The matrices the surface fit derives from its covariance: the information
// matrix (the covariance's generalised inverse) and the correlation matrix.

#include <span>
#include <vector>

#include "core/numeric/factorisation_status.hpp"

namespace tarnek {

struct InformationMatrices {
    std::vector<double> information;
    std::vector<double> correlation;
    FactorisationStatus status = FactorisationStatus::success;  // of inverting the covariance
};

// `covariance` is packed of order `order`. The information matrix is formed in
// `storage` (which must hold the packed size of `order`): on a fault it is
// what the inversion leaves there.
InformationMatrices information_matrices(std::span<const double> covariance, int order, std::vector<double> storage);

}  // namespace tarnek
