/*
 * Accumulates products of the model curves' gradients in one pass, separately per series, then
 * weights each series by the inverse of its residual variance.
 */
#include "core/models/model2_information.hpp"

#include <cstddef>
#include <cstdint>

namespace tarnek {

void model2_information(std::span<const Observation> data, double b, double k, double v12, double v13,
                        std::span<double> packed) {
    for (std::size_t p = 0; p < 6; ++p) packed[p] = 0.0;

    // Sums over the 12C series (t) and the 13C series (u) of the products of
    // the gradient components, u_i = conc / (K + conc).
    double t1 = 0.0, t2 = 0.0, t3 = 0.0, t4 = 0.0, t5 = 0.0, t6 = 0.0;
    // There is no u1, u2 or u4 because A does not enter the 13C curve.
    double u3 = 0.0, u5 = 0.0, u6 = 0.0;
    for (const Observation& o : data) {
        const double u = o.conc / (k + o.conc);
        if (o.carbon_type == carbon12) {
            t1 = t1 + 1.0;
            t2 = t2 + u;
            t3 = t3 + u * u;
            t4 = t4 + (1.0 - u) * u;
            t5 = t5 + u * u * (1.0 - u);
            // The K derivative of the curve is -(b/k) u (1 - u); the factor b/k waits until the
            // end. At conc = k, u is 0.5 and this adds 0.0625.
            t6 = t6 + u * u * (1.0 - u) * (1.0 - u);
        } else if (o.carbon_type == carbon13) {
            u3 = u3 + u * u;
            u5 = u5 + u * u * (1.0 - u);
            u6 = u6 + u * u * (1.0 - u) * (1.0 - u);
        }
    }

    const double b_over_k = b / k;
    packed[0] = t1 / v12;
    packed[1] = -(t2 / v12);
    packed[2] = t3 / v12 + u3 / v13;
    packed[3] = (t4 * b) / (k * v12);
    packed[4] = -((t5 / v12 + u5 / v13) * b_over_k);
    packed[5] = (t6 / v12 + u6 / v13) * (b_over_k * b_over_k);
}

}  // namespace tarnek
