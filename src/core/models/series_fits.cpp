/*
 * Fits the total production to the 12C series by least squares for a given (B, K), in two passes
 * over the data. The first gathers sums over the 12C observations and solves for the total; the
 * second needs that solution to form the residuals. The 13C residuals depend on the curve alone,
 * and other carbon types are left out of both passes.
 */
#include "core/models/series_fits.hpp"

#include <cstddef>

namespace tarnek {

ConstantTotalFit fit_constant_total(std::span<const Observation> data, double b, double k) {
    ConstantTotalFit fit;
    double sum_rate = 0.0;
    double sum_f = 0.0;
    for (const Observation& o : data) {
        if (o.carbon_type != carbon12) continue;
        fit.n12 = fit.n12 + 1;
        sum_rate = sum_rate + o.rate;
        sum_f = sum_f + michaelis_menten(b, k, o.conc);
    }
    // With no 12C observation this is 0/0; no residual then uses it.
    fit.a_hat = (sum_rate + sum_f) / static_cast<double>(fit.n12);

    for (const Observation& o : data) {
        const double f = michaelis_menten(b, k, o.conc);
        if (o.carbon_type == carbon12) {
            // The model's 12C rate is the total less f, so f is added back. Values of rate + f of
            // 5 and 7 give a_hat 6, residuals -1 and 1, and s12 = 2.
            const double r = (o.rate - fit.a_hat) + f;
            fit.s12 = fit.s12 + r * r;
        } else if (o.carbon_type == carbon13) {
            const double r = o.rate - f;
            fit.s13 = fit.s13 + r * r;
        }
    }
    return fit;
}

LinearTotalFit fit_linear_total(std::span<const Observation> data, double b, double k) {
    LinearTotalFit fit;
    double sum_y = 0.0;
    double sum_f = 0.0;
    double sum_x = 0.0;
    double sum_xx = 0.0;
    double sum_fx = 0.0;
    double sum_yx = 0.0;
    for (const Observation& o : data) {
        if (o.carbon_type != carbon12) continue;
        const double f = michaelis_menten(b, k, o.conc);
        fit.n12 = fit.n12 + 1;
        sum_y = sum_y + o.rate;
        sum_f = sum_f + f;
        sum_x = sum_x + o.conc;
        sum_xx = sum_xx + o.conc * o.conc;
        sum_fx = sum_fx + f * o.conc;
        sum_yx = sum_yx + o.rate * o.conc;
    }
    const double n12 = static_cast<double>(fit.n12);
    // With no 12C observation these means are 0/0, but only 12C residuals use the resulting line,
    // so both sums stay valid.
    const double m_y = sum_y / n12;
    const double m_f = sum_f / n12;
    const double m_x = sum_x / n12;
    const double m_xx = sum_xx / n12;
    const double m_fx = sum_fx / n12;
    const double m_yx = sum_yx / n12;

    // Least-squares line of rate + f on conc; no guard when every 12C
    // concentration is the same and the denominator vanishes.
    fit.slope = ((m_yx + m_fx) - m_y * m_x - m_f * m_x) / (m_xx - m_x * m_x);
    // Puts the line through the mean point. For conc 1 and 3 with rate + f of 2 and 6, the slope
    // is (10 - 8) / (5 - 4) = 2 and the intercept 4 - 2 * 2 = 0.
    fit.intercept = (m_y + m_f) - fit.slope * m_x;

    for (const Observation& o : data) {
        const double f = michaelis_menten(b, k, o.conc);
        if (o.carbon_type == carbon12) {
            const double r = ((o.rate - fit.intercept) - fit.slope * o.conc) + f;
            fit.s12 = fit.s12 + r * r;
        } else if (o.carbon_type == carbon13) {
            const double r = o.rate - f;
            fit.s13 = fit.s13 + r * r;
        }
    }
    return fit;
}

}  // namespace tarnek
