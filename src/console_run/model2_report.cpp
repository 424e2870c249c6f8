/*
 * Ends a Model II run: from the fitted B and K it works out A and the residual variances, writes
 * the residuals, and prints the estimates with their standard errors and the percentage 100B/A.
 * The 12C rates are modelled as A - m and the 13C rates as m, where m = B c / (K + c). The summary
 * must come first, because its A feeds the residuals and its variances feed the covariance, from
 * which the standard errors are then read.
 */
#include "console_run/model2_report.hpp"

#include "console_run/channels.hpp"
#include "models/model2_covariance.hpp"
#include "runtime/run_time.hpp"

namespace tarnek {

namespace {

constexpr const char* residual_format = "(1x,3f8.4,i4)";

// The literals join into one format. It takes eight values in order: estimate and standard error
// for A, B and K, then the 12C and 13C variances.
constexpr const char* results_format =
    "(/,/,1x,'**** Results from fitting Model II ****',/,/,      "
    "1x,'Parameter    Estimate    Standard error',/,/,                 "
    "1x,'   A     ',f12.4,f15.4,/,                                     "
    "1x,'   B     ',f12.4,f15.4,/,                                     "
    "1x,'   K     ',f12.4,f15.4,/,/,                                   "
    "1x,' Residual variance for 12C data is ',f18.8,/                  "
    "1x,' Residual variance for 13C data is ',f18.8,/,/,/)";

constexpr const char* percentage_format =
    "(/,/,1x,'Percentage of contribution of acetoclastic',/,     "
    "1x,'methanogenesis to total methane production is 100B/A',/,      "
    "1x,'This has value ',f6.1,'% and standard error ',f6.1,'%')";

double michaelis_menten(double b, double k, double c) { return b * c / (k + c); }

// An observation whose carbon type is neither 12 nor 13 gets no record.
void write_residuals(RunTime& rt, const ObservationSet& data, double a, double b, double k) {
    for (int i = 0; i < data.n_obs; ++i) {
        const Observation& o = data.obs[static_cast<std::size_t>(i)];
        const double m = michaelis_menten(b, k, o.conc);
        if (o.carbon_type == 12) {
            rt.write_formatted(residual_channel, residual_format,
                               {o.rate - a + m, o.conc, o.rate, o.carbon_type});
        } else if (o.carbon_type == 13) {
            rt.write_formatted(residual_channel, residual_format,
                               {o.rate - m, o.conc, o.rate, o.carbon_type});
        }
    }
    rt.close_channel(residual_channel);
}

}  // namespace

// Not the objective's closed-form fit: the report accumulates y + m term by
// term (the objective sums the rates and the curve separately), so its A may
// differ from the objective's in the last place.
Model2Summary summarise_model2(const ObservationSet& data, double b, double k) {
    Model2Summary s;
    double sum = 0.0;
    for (int i = 0; i < data.n_obs; ++i) {
        const Observation& o = data.obs[static_cast<std::size_t>(i)];
        if (o.carbon_type == 12) {
            s.n12 += 1;
            sum += o.rate + michaelis_menten(b, k, o.conc);
        }
    }
    // For a curve A - m the least-squares A is the mean of y + m: rates 5 and 4 with m of 1 and 2
    // give (6 + 6) / 2 = 6.
    s.a = sum / s.n12;
    // A second pass is needed because the 12C residuals use the finished A.
    for (int i = 0; i < data.n_obs; ++i) {
        const Observation& o = data.obs[static_cast<std::size_t>(i)];
        const double m = michaelis_menten(b, k, o.conc);
        if (o.carbon_type == 12) {
            const double r = o.rate - s.a + m;
            s.s12 += r * r;
        } else if (o.carbon_type == 13) {
            const double r = o.rate - m;
            s.s13 += r * r;
        }
    }
    s.v12 = s.s12 / s.n12;
    // The divisor counts every observation that is not 12C, so it equals the 13C count only if the
    // set holds no other type.
    s.v13 = s.s13 / (data.n_obs - s.n12);
    return s;
}

Percentage acetoclastic_percentage(RunTime& rt, double a, double b,
                                   std::span<const double> covariance) {
    // The covariance is a packed lower triangle, row by row: var(A), cov(A, B), var(B), and then
    // the row of K, which is not needed here.
    const double var_a = covariance[0];
    const double cov_ab = covariance[1];
    const double var_b = covariance[2];
    const double a4 = ((a * a) * a) * a;
    // With a = 2, b = 1, var_a = 0.04, var_b = 0.01 and no covariance this is 0.0025 + 0.0025 =
    // 0.005, so 50% is given a standard error of about 7.1%.
    const double var_ratio =
        b * b * var_a / a4 + var_b / (a * a) - 2.0 * b * cov_ab / (a * a * a);
    return Percentage{(b / a) * 100.0, 100.0 * rt.checked_sqrt(var_ratio)};
}

void report_model2(RunTime& rt, const ObservationSet& data, double b, double k,
                   std::span<double> covariance) {
    const Model2Summary s = summarise_model2(data, b, k);
    write_residuals(rt, data, s.a, b, k);
    model2_covariance(rt, data, covariance, b, k, s.v12, s.v13);

    // Every value of a report is computed before its first line is written, so
    // that the screen and the log show the same values.
    const double se_a = rt.checked_sqrt(covariance[0]);
    // The diagonal of the packed matrix lies at 0, 2 and 5.
    const double se_b = rt.checked_sqrt(covariance[2]);
    const double se_k = rt.checked_sqrt(covariance[5]);
    rt.write_formatted(screen, results_format, {s.a, se_a, b, se_b, k, se_k, s.v12, s.v13});
    rt.write_formatted(log_channel, results_format, {s.a, se_a, b, se_b, k, se_k, s.v12, s.v13});

    const Percentage pct = acetoclastic_percentage(rt, s.a, b, covariance);
    rt.write_formatted(screen, percentage_format, {pct.value, pct.standard_error});
    rt.write_formatted(log_channel, percentage_format, {pct.value, pct.standard_error});

    // Both log records must be written before this close.
    rt.close_channel(log_channel);
    rt.pause_run("");
    rt.stop_run("");
}

}  // namespace tarnek
