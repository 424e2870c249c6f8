/*
 * Turns the fitted B and K of Model II into the final report and ends the run. The summary
 * supplies A and the two residual variances, which feed the residual file, the covariance and the
 * printed tables. The residuals are written first, so they exist even when no standard errors can
 * be given. Each way out closes the log, pauses and stops.
 */
#include "tarnek/run/model2_report.hpp"

#include "core/models/model2_covariance.hpp"
#include "core/models/model2_summary.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace tarnek {

namespace {

constexpr const char* residual_format = "(1x,3f8.4,i4)";

constexpr const char* results_format =
    "(/,/,1x,'**** Results from fitting Model II ****',/,/,      "
    "1x,'Parameter    Estimate    Standard error',/,/,                 "
    "1x,'   A     ',f12.4,f15.4,/,                                     "
    "1x,'   B     ',f12.4,f15.4,/,                                     "
    "1x,'   K     ',f12.4,f15.4,/,/,                                   "
    "1x,' Residual variance for 12C data is ',f18.8,/                  "
    "1x,' Residual variance for 13C data is ',f18.8,/,/,/)";

constexpr const char* singular_format =
    "(1x,'Nullity is ',i2, ' which is not zero so information',/,"
    "1x,'matrix is singular and standard errors are not available.',/, "
    "1x,'This should only happen for ill-conditioned or, more likely',/,"
    "1x,'small datasets.  Too few points for one of the types of ',/, "
    "1x,'methane production will make data set small in this sense.',/,"
    "1x,'The program now stops.')";

// A fault of the factorisation with no zero pivot (a clearly negative pivot, or
// a not-a-number entry) leaves a partial factor, not a covariance.
constexpr const char* not_semi_definite_format =
    "(1x,'The information matrix is not positive semi-definite,',/,"
    "1x,'so standard errors are not available.',/,"
    "1x,'The program now stops.')";

constexpr const char* percentage_format =
    "(/,/,1x,'Percentage of contribution of acetoclastic',/,     "
    "1x,'methanogenesis to total methane production is 100B/A',/,      "
    "1x,'This has value ',f6.1,'% and standard error ',f6.1,'%')";

// Writes residual, concentration, rate and carbon type for each observation, in input order. An
// observation with any other carbon type gets no record.
void write_residuals(RunTime& rt, std::span<const Observation> data, double a, double b, double k) {
    for (const Observation& o : data) {
        // The model predicts m for carbon 13 and a - m for carbon 12, so the latter's residual is
        // rate - (a - m). With a = 0.5, m = 0.2 and rate 0.35 it is 0.05.
        const double m = michaelis_menten(b, k, o.conc);
        if (o.carbon_type == carbon12) {
            rt.write_formatted(residual_channel, residual_format, {o.rate - a + m, o.conc, o.rate, o.carbon_type});
        } else if (o.carbon_type == carbon13) {
            rt.write_formatted(residual_channel, residual_format, {o.rate - m, o.conc, o.rate, o.carbon_type});
        }
    }
    rt.close_channel(residual_channel);
}

// In an interactive run the answer N makes pause_run throw RunEnded, so stop_run is reached only
// after Y or when no question is asked.
[[noreturn]] void end_without_standard_errors(RunTime& rt) {
    rt.close_channel(log_channel);
    rt.pause_run("");
    rt.stop_run("");
}

}  // namespace

void report_model2(RunTime& rt, std::span<const Observation> data, double b, double k) {
    const Model2Summary s = summarise_model2(data, b, k);
    write_residuals(rt, data, s.a, b, k);
    const Model2Covariance estimated = model2_covariance(data, b, k, s.v12, s.v13);
    // Nullity is tested before the status, so a singular matrix gets its own message whatever the
    // status says. Neither branch returns, so the code below can rely on a complete covariance.
    if (estimated.nullity != 0) {
        rt.write_formatted(screen, singular_format, {static_cast<std::int32_t>(estimated.nullity)});
        end_without_standard_errors(rt);
    }
    if (estimated.status != FactorisationStatus::success) {
        rt.write_formatted(screen, not_semi_definite_format);
        end_without_standard_errors(rt);
    }
    // The symmetric matrix is packed as one triangle in the order A, B, K: AA, AB, BB, AK, BK, KK.
    // The variances therefore sit at 0, 2 and 5, and a different parameter order would change
    // these indices.
    const std::span<const double> covariance = estimated.covariance;

    // Every value of a report is computed before its first line is written, so
    // that the screen and the log show the same values.
    const double se_a = rt.checked_sqrt(covariance[0]);
    const double se_b = rt.checked_sqrt(covariance[2]);
    const double se_k = rt.checked_sqrt(covariance[5]);
    rt.write_formatted(screen, results_format, {s.a, se_a, b, se_b, k, se_k, s.v12, s.v13});
    rt.write_formatted(log_channel, results_format, {s.a, se_a, b, se_b, k, se_k, s.v12, s.v13});

    // Takes the whole packed covariance, not just the standard errors above. It is computed once,
    // so both outputs show the same figures.
    const Percentage pct = acetoclastic_percentage(s.a, b, covariance, rt);
    rt.write_formatted(screen, percentage_format, {pct.value, pct.standard_error});
    rt.write_formatted(log_channel, percentage_format, {pct.value, pct.standard_error});

    rt.close_channel(log_channel);
    rt.pause_run("");
    // pause_run may return, so this call is what keeps the promise of [[noreturn]].
    rt.stop_run("");
}

}  // namespace tarnek
