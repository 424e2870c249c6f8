/*
 * Assembles the information matrix in the result's own array, then inverts it there.
 */
#include "core/models/model2_covariance.hpp"

#include "core/models/model2_information.hpp"
#include "core/numeric/symmetric_inverse.hpp"

namespace tarnek {

Model2Covariance model2_covariance(std::span<const Observation> data, double b, double k, double v12, double v13) {
    Model2Covariance result;
    model2_information(data, b, k, v12, v13, result.covariance);
    std::array<double, 3> work{};
    // Input and output are one array, so after a failed inversion the information matrix is no
    // longer available.
    const FactorisationResult inverted = symmetric_inverse(result.covariance, 3, result.covariance, work);
    result.nullity = inverted.nullity;
    result.status = inverted.status;
    return result;
}

}  // namespace tarnek
