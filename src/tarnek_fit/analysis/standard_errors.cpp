#include "tarnek_fit/analysis/standard_errors.hpp"

#include <cmath>

#include "core/faults/checked_math.hpp"
#include "core/models/model2_covariance.hpp"
#include "core/models/model2_summary.hpp"
#include "core/numeric/symmetric_inverse.hpp"

namespace tarnek {

namespace {

// Packed lower triangle, row by row: (i, j) with j <= i.
constexpr std::size_t packed(std::size_t i, std::size_t j) {
    return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i;
}

// The negative Hessian of the log-likelihood of model 2 in
// (A, B, K, sigma2_12, sigma2_13) at the given point, packed (order 5).
std::array<double, 15> observed_information(std::span<const Observation> data, double b, double k, double a, double v12,
                                            double v13) {
    // Per series: sum of dmu dmu' and of e d2mu, and of e dmu, in (A, B, K).
    std::array<double, 6> outer12{}, outer13{}, curv12{}, curv13{};
    std::array<double, 3> score12{}, score13{};
    for (const Observation& o : data) {
        const double denom = k + o.conc;
        const double df_db = o.conc / denom;
        const double f = b * df_db;
        const double df_dk = -f / denom;
        const double d2f_dbdk = -df_db / denom;
        const double d2f_dk2 = 2.0 * f / (denom * denom);
        const bool is12 = o.carbon_type == carbon12;
        // The 12C mean is A - f, the 13C mean f.
        const std::array<double, 3> dmu =
            is12 ? std::array<double, 3>{1.0, -df_db, -df_dk} : std::array<double, 3>{0.0, df_db, df_dk};
        const double sign = is12 ? -1.0 : 1.0;
        const std::array<double, 6> d2mu{0.0, 0.0, 0.0, 0.0, sign * d2f_dbdk, sign * d2f_dk2};
        const double e = is12 ? o.rate - (a - f) : o.rate - f;
        std::array<double, 6>& outer = is12 ? outer12 : outer13;
        std::array<double, 6>& curv = is12 ? curv12 : curv13;
        std::array<double, 3>& score = is12 ? score12 : score13;
        for (std::size_t i = 0; i < 3; ++i) {
            score[i] += e * dmu[i];
            for (std::size_t j = 0; j <= i; ++j) {
                outer[packed(i, j)] += dmu[i] * dmu[j];
                curv[packed(i, j)] += e * d2mu[packed(i, j)];
            }
        }
    }
    double n12 = 0.0, n13 = 0.0;
    for (const Observation& o : data) (o.carbon_type == carbon12 ? n12 : n13) += 1.0;

    // l = -N/2 ln(2 pi v) - S/(2v) per series, S = sum e^2:
    // -d2l/dtheta2 = (sum dmu dmu' - sum e d2mu)/v; -d2l/dtheta dv = sum e dmu / v^2;
    // -d2l/dv2 = -N/(2v^2) + S/v^3, which is N/(2v^2) at v = S/N.
    std::array<double, 15> info{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            const std::size_t p = packed(i, j);
            info[p] = (outer12[p] - curv12[p]) / v12 + (outer13[p] - curv13[p]) / v13;
        }
        info[packed(3, i)] = score12[i] / (v12 * v12);
        info[packed(4, i)] = score13[i] / (v13 * v13);
    }
    info[packed(3, 3)] = n12 / (2.0 * v12 * v12);
    info[packed(4, 4)] = n13 / (2.0 * v13 * v13);
    info[packed(4, 3)] = 0.0;
    return info;
}

PerTerm<double> errors_from(std::span<const double> packed_covariance, double a, double b, FaultReporter& faults) {
    const Percentage p = acetoclastic_percentage(a, b, packed_covariance, faults);
    return {checked_sqrt(packed_covariance[packed(0, 0)], faults),
            checked_sqrt(packed_covariance[packed(1, 1)], faults),
            checked_sqrt(packed_covariance[packed(2, 2)], faults), p.standard_error};
}

}  // namespace

Model2Errors model2_errors(std::span<const Observation> data, double a, double b, double k, double v12, double v13,
                           FaultReporter& faults) {
    Model2Errors errors;

    const Model2Covariance held = model2_covariance(data, b, k, v12, v13);
    if (held.nullity == 0 && held.status == FactorisationStatus::success) {
        std::array<double, 9>& covariance = errors.covariance.emplace();
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) covariance[i * 3 + j] = held.covariance[packed(i, j)];
        errors.std_error = errors_from(held.covariance, a, b, faults);
    }

    const std::array<double, 15> info = observed_information(data, b, k, a, v12, v13);
    std::array<double, 15> inverse{};
    std::array<double, 5> work{};
    const FactorisationResult inverted = symmetric_inverse(info, 5, inverse, work);
    if (inverted.nullity == 0 && inverted.status == FactorisationStatus::success) {
        errors.std_error_observed = errors_from(inverse, a, b, faults);
    }
    return errors;
}

}  // namespace tarnek
