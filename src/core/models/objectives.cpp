#include "core/models/objectives.hpp"

#include "core/faults/checked_math.hpp"
#include "core/models/series_fits.hpp"

namespace tarnek {

namespace {

// Every observation that is not 12C counts in the 13C term, whatever its type.
// ln S12 is taken before ln S13, so their faults come in that order.
double separate_variances_value(std::int32_t n_obs, std::int32_t n12, double s12, double s13, FaultReporter& faults) {
    const double log_s12 = checked_log(s12, faults);
    const double log_s13 = checked_log(s13, faults);
    return (static_cast<double>(n12) * log_s12 + static_cast<double>(n_obs - n12) * log_s13) * 0.5;
}

}  // namespace

void objective_model1(std::span<const Observation> data, FaultReporter& faults, std::span<const double> params,
                      double& value) {
    const ConstantTotalFit fit = fit_constant_total(data, params[0], params[1]);
    value = checked_log(fit.s12 + fit.s13, faults) * (static_cast<double>(data.size()) * 0.5);
}

void objective_model2(std::span<const Observation> data, FaultReporter& faults, std::span<const double> params,
                      double& value) {
    const ConstantTotalFit fit = fit_constant_total(data, params[0], params[1]);
    value = separate_variances_value(static_cast<std::int32_t>(data.size()), fit.n12, fit.s12, fit.s13, faults);
}

void objective_model3(std::span<const Observation> data, FaultReporter& faults, std::span<const double> params,
                      double& value) {
    const LinearTotalFit fit = fit_linear_total(data, params[0], params[1]);
    value = separate_variances_value(static_cast<std::int32_t>(data.size()), fit.n12, fit.s12, fit.s13, faults);
}

}  // namespace tarnek
