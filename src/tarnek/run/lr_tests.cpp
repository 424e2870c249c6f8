/*
 * Doubles the drop in the fitted minimum from model 1 to 2 and from model 2 to 3, and turns each
 * into a P-value.
 */
#include "tarnek/run/lr_tests.hpp"

#include "core/numeric/normal_tail.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace tarnek {

namespace {

constexpr const char* lr_tests_format =
    "(/,/,1x,'**** Likelihood ratio tests ****',/,               "
    "1x,'Test for equal residual variances:',/,                        "
    "1x,'likelihood ratio statistic = ',f15.4,' P-value = ',f8.4,/,/,  "
    "1x,'Test for non-constant total methane production:',/,           "
    "1x,'likelihood ratio statistic = ',f15.4,' P-value = ',f8.4,/)";

}  // namespace

// A chi-square variable with one degree of freedom is a squared standard normal, so both normal
// tails beyond sqrt(s) count: s = 3.84 gives z = 1.96 and P about 0.05.
double chi_square1_p_value(RunTime& rt, double s) {
    const double z = rt.checked_sqrt(s);
    return 2.0 * normal_tail(z).q;
}

void report_lr_tests(RunTime& rt, double f1, double f2, double f3) {
    const double s1 = (f1 - f2) * 2.0;
    const double s2 = (f2 - f3) * 2.0;
    // Both square roots come before any output, so a domain fault is raised ahead of the report.
    const double p1 = chi_square1_p_value(rt, s1);
    const double p2 = chi_square1_p_value(rt, s2);
    rt.write_formatted(screen, lr_tests_format, {s1, p1, s2, p2});
    rt.write_formatted(log_channel, lr_tests_format, {s1, p1, s2, p2});
    rt.pause_run("");
}

}  // namespace tarnek
