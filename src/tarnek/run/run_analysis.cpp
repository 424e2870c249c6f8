/*
 * Drives the whole analysis: it opens the files, loads and lists the observations, asks for
 * starting values, fits three models and reports on them. RunValues carries the data, the starting
 * values and the fit results between these steps. Each fit goes through fit_model, which differs
 * from call to call in the objective, the model number and the place for the minimum. The closing
 * report stops the run, so nothing can follow it.
 */
#include "tarnek/run/run_analysis.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/minimiser/minimise.hpp"
#include "core/models/objectives.hpp"
#include "tarnek/minimiser_report/formatted_report.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run/fit_settings.hpp"
#include "tarnek/run/lr_tests.hpp"
#include "tarnek/run/model2_report.hpp"
#include "tarnek/run/observations.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace tarnek {

namespace {

constexpr const char* banner_format =
    "(1x,'**********   TARNEK   **********',/,/,                 "
    "1x,'A program to fit linked equations of Michaelis-Menten type',/,"
    "1x,'to data on methane production',/,/,/)";

constexpr const char* guidance_format =
    "(1x,'The fitting procedure requires the user to supply ',   /,"
    "1x,'starting values for the numerical method.',/,/,             "
    "1x,'Please see the relevant document on the website for',/,       "
    "1x,'guidance on choosing these.',/,/,                             "
    "1x,'For the test data try starting values of 0.15 (B) and 0.05 (K)')";

constexpr const char* prompt_b_format = "(1x,'Please enter starting value for B  ',/)";
constexpr const char* prompt_k_format = "(/,1x,'Please enter starting value for K  ',/)";

constexpr const char* starting_values_format =
    "(/,1x,'Starting value for B = ',f15.6,/,                    "
    "1x,'Starting value for K = ',f15.6,/)";

using ModelObjective = void (*)(std::span<const Observation>, FaultReporter&, std::span<const double>, double&);

// The values that live from one step of the run to the next.
struct RunValues {
    ObservationSet data;
    double start_b = 0.0;
    double start_k = 0.0;
    // Overwritten by each fit, so it holds the point of the latest one, with B first and K second.
    std::array<double, fit_n_params> params{};
    double f1 = 0.0;
    double f2 = 0.0;
    double f3 = 0.0;
    // Fault code of the latest fit; 0 means no warning.
    int ifault = 0;
};

// Fits one model from the keyboard's starting values; a non-zero fault code
// gives a warning on the screen and the run goes on.
void fit_model(RunTime& rt, RunValues& run, int model, ModelObjective model_objective, double& f_min) {
    // Each fit starts from the values the user typed, not from the point where the previous fit
    // ended.
    const std::array<double, fit_n_params> start = {run.start_b, run.start_k};
    const std::array<double, fit_n_params> step = {fit_initial_step, fit_initial_step};
    const std::span<const Observation> data = run.data.view();
    // Adapts the model function to the minimiser's two-argument call by binding the data and the
    // fault reporter. It holds a reference to rt and a view into run.data, so both must outlive
    // the minimisation.
    const Objective objective = [&rt, data, model_objective](std::span<const double> point, double& value) {
        model_objective(data, rt, point, value);
    };
    // The minimiser's progress goes to the report channel, apart from the screen and the log.
    ChannelSink report_sink(rt.channels(), report_channel);
    FormattedMinimiserReport report(MinimiserReport{rt.writer(), report_sink});
    const MinimiserResult result = minimise(objective, start, step, fit_settings, &report);
    std::copy(result.point.begin(), result.point.end(), run.params.begin());
    f_min = result.minimum;
    run.ifault = fault_code(result.end);
    if (run.ifault != 0) {
        // The model number is the index into the warning texts. Entry 0 is null, so model must be
        // 1, 2 or 3.
        rt.write_formatted(screen, fit_warning_formats[static_cast<std::size_t>(model)], {run.ifault});
    }
}

}  // namespace

void run_analysis(RunTime& rt) {
    RunValues run;

    // The channels are opened before anything is read or written, since the banner already goes to
    // the log.
    rt.open_channel(observation_channel, "ch4mm.dat");
    rt.open_channel(report_channel, "output.txt");
    rt.open_channel(residual_channel, "resids.dat");
    rt.open_channel(log_channel, "logfile.txt");

    rt.write_formatted(screen, banner_format);
    rt.write_formatted(log_channel, banner_format);

    read_observations(rt, run.data);
    echo_observations(rt, run.data);

    rt.write_formatted(screen, guidance_format);
    rt.write_formatted(screen, prompt_b_format);
    // Unlike the observation read, this one passes false for the end-of-file outcome and ignores
    // the result.
    rt.read_free_form(keyboard, {run.start_b}, false);
    rt.write_formatted(screen, prompt_k_format);
    rt.read_free_form(keyboard, {run.start_k}, false);
    rt.write_formatted(log_channel, starting_values_format, {run.start_b, run.start_k});

    // Model 2 is fitted last on purpose: report_model2 takes B and K from run.params, which would
    // hold another model's point if the order changed. The minima have their own fields and do not
    // depend on the order.
    fit_model(rt, run, 1, objective_model1, run.f1);
    fit_model(rt, run, 3, objective_model3, run.f3);
    fit_model(rt, run, 2, objective_model2, run.f2);

    // Must precede report_model2, which never returns.
    report_lr_tests(rt, run.f1, run.f2, run.f3);
    report_model2(rt, run.data.view(), run.params[0], run.params[1]);
}

}  // namespace tarnek
