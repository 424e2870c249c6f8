#include "core/numeric/normal_tail.hpp"

#include <cmath>

namespace tarnek {

// Two rational approximations of the tail area beyond |z|: one up to 1.28, one
// from there to the cut-off 12.7, beyond which the tail and the density are 0.
// The density factor 0.398942280385 is deliberately not 1/sqrt(2 pi) to full
// precision; the reported density carries that difference.
NormalTail normal_tail(double z, const NormalTail& before) {
    NormalTail areas = before;
    double& p = areas.p;
    double& q = areas.q;
    double& pdf = areas.pdf;
    const double a = std::abs(z);
    if (a > 12.7) {
        q = 0.0;
        pdf = 0.0;
    } else {
        const double y = 0.5 * z * z;
        pdf = 0.398942280385 * std::exp(-y);
        if (a <= 1.28) {
            q = 0.5 -
                a * (0.398942280444 - 0.399903438504 * y /
                                          (y + 5.75885480458 -
                                           29.8213557808 / (y + 2.62433121679 + 48.6959930692 / (y + 5.92885724438))));
        } else {
            q = pdf / (a - 3.8052E-8 +
                       1.00000615302 /
                           (a + 3.98064794E-4 +
                            1.98615381364 / (a - 0.151679116635 +
                                             5.29330324926 / (a + 4.8385912808 -
                                                              15.1508972451 / (a + 0.742380924027 +
                                                                               30.789933034 / (a + 3.99019417011))))));
        }
    }
    // q now holds the area beyond |z|. A not-a-number z takes neither branch,
    // so p keeps whatever it held.
    if (z >= 0.0) {
        p = 1.0 - q;
    } else if (z < 0.0) {
        p = q;
        q = 1.0 - p;
    }
    return areas;
}

}  // namespace tarnek
