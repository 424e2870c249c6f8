#include "tarnek_fit/analysis/limit_standard_errors.hpp"

#include "core/faults/checked_math.hpp"
#include "core/models/model2_summary.hpp"
#include "core/numeric/symmetric_inverse.hpp"
#include "tarnek_fit/results/fitted_curve.hpp"

namespace tarnek {

namespace {

// Packed lower triangle, row by row: (i, j) with j <= i.
constexpr std::size_t packed(std::size_t i, std::size_t j) {
    return i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i;
}

// The information of (A, b, v12, v13), packed (order 4). The means are
// linear in (A, b), so the observed information of (A, b) has no curvature
// terms: it is sum g g' / v either way. With the variances free it adds
// -d2l/dtheta dv = sum e g / v^2 for each series and -d2l/dv2 = N / (2 v^2)
// at v = S / N.
struct Information {
    std::array<double, 3> held{};  // of (A, b)
    std::array<double, 10> full{};
};

Information information(std::span<const Observation> data, KLimit limit, double a, double b, double v12, double v13) {
    std::array<double, 3> outer12{}, outer13{};
    std::array<double, 2> score12{}, score13{};
    double n12 = 0.0, n13 = 0.0;
    for (const Observation& o : data) {
        const double u = limit_shape(limit, o.conc);
        const bool is12 = o.carbon_type == carbon12;
        // The 12C mean is A - b u, the 13C mean b u.
        const std::array<double, 2> g = is12 ? std::array<double, 2>{1.0, -u} : std::array<double, 2>{0.0, u};
        const double e = is12 ? o.rate - (a - b * u) : o.rate - b * u;
        std::array<double, 3>& outer = is12 ? outer12 : outer13;
        std::array<double, 2>& score = is12 ? score12 : score13;
        (is12 ? n12 : n13) += 1.0;
        for (std::size_t i = 0; i < 2; ++i) {
            score[i] += e * g[i];
            for (std::size_t j = 0; j <= i; ++j) outer[packed(i, j)] += g[i] * g[j];
        }
    }
    Information info;
    for (std::size_t p = 0; p < 3; ++p) {
        info.held[p] = outer12[p] / v12 + outer13[p] / v13;
        info.full[p] = info.held[p];
    }
    for (std::size_t i = 0; i < 2; ++i) {
        info.full[packed(2, i)] = score12[i] / (v12 * v12);
        info.full[packed(3, i)] = score13[i] / (v13 * v13);
    }
    info.full[packed(2, 2)] = n12 / (2.0 * v12 * v12);
    info.full[packed(3, 3)] = n13 / (2.0 * v13 * v13);
    info.full[packed(3, 2)] = 0.0;
    return info;
}

// `covariance` packed, (A, b) first.
LimitErrors errors_from(std::span<const double> covariance, KLimit limit, double a, double b, FaultReporter& faults) {
    LimitErrors errors;
    errors.a = checked_sqrt(covariance[packed(0, 0)], faults);
    errors.b = checked_sqrt(covariance[packed(1, 1)], faults);
    if (limit == KLimit::zero) errors.p = acetoclastic_percentage(a, b, covariance, faults).standard_error;
    return errors;
}

bool inverted(const FactorisationResult& result) {
    return result.nullity == 0 && result.status == FactorisationStatus::success;
}

}  // namespace

LimitModelErrors limit_model_errors(std::span<const Observation> data, KLimit limit, double a, double b, double v12,
                                    double v13, FaultReporter& faults) {
    const Information info = information(data, limit, a, b, v12, v13);
    LimitModelErrors errors;

    std::array<double, 3> held{};
    std::array<double, 2> work2{};
    if (inverted(symmetric_inverse(info.held, 2, held, work2))) {
        errors.covariance =
            std::array<double, 4>{held[packed(0, 0)], held[packed(0, 1)], held[packed(1, 0)], held[packed(1, 1)]};
        errors.held = errors_from(held, limit, a, b, faults);
    }

    std::array<double, 10> full{};
    std::array<double, 4> work4{};
    if (inverted(symmetric_inverse(info.full, 4, full, work4)))
        errors.observed = errors_from(full, limit, a, b, faults);
    return errors;
}

}  // namespace tarnek
