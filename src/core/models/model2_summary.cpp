#include "core/models/model2_summary.hpp"

#include "core/faults/checked_math.hpp"

namespace tarnek {

// Not the objective's closed-form fit: the summary accumulates y + m term by
// term (the objective sums the rates and the curve separately), so its A may
// differ from the objective's in the last place.
Model2Summary summarise_model2(std::span<const Observation> data, double b, double k) {
    Model2Summary s;
    double sum = 0.0;
    for (const Observation& o : data) {
        if (o.carbon_type == carbon12) {
            s.n12 += 1;
            sum += o.rate + michaelis_menten(b, k, o.conc);
        }
    }
    s.a = sum / s.n12;
    for (const Observation& o : data) {
        const double m = michaelis_menten(b, k, o.conc);
        if (o.carbon_type == carbon12) {
            const double r = o.rate - s.a + m;
            s.s12 += r * r;
        } else if (o.carbon_type == carbon13) {
            const double r = o.rate - m;
            s.s13 += r * r;
        }
    }
    s.v12 = s.s12 / s.n12;
    s.v13 = s.s13 / (static_cast<int>(data.size()) - s.n12);
    return s;
}

Percentage acetoclastic_percentage(double a, double b, std::span<const double> covariance, FaultReporter& faults) {
    const double var_a = covariance[0];
    const double cov_ab = covariance[1];
    const double var_b = covariance[2];
    const double a4 = ((a * a) * a) * a;
    const double var_ratio = b * b * var_a / a4 + var_b / (a * a) - 2.0 * b * cov_ab / (a * a * a);
    return Percentage{(b / a) * 100.0, 100.0 * checked_sqrt(var_ratio, faults)};
}

}  // namespace tarnek
