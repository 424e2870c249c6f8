/*
 * Runs a batch in process and formats what it gave. The request goes through request_error first,
 * since run_module_fit does not check it; then the fits are made, and the comparisons from them.
 * The result carries its own copy of the request, from which the JSON and CSV functions later take
 * their options, so that the outputs match the analysis.
 */
#include "tarnek_fit/in_process/module_fit.hpp"

#include <algorithm>

#include <tbb/task_arena.h>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/command_line/batch.hpp"
#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/curves/curve_table.hpp"
#include "tarnek_fit/reports/comparison_report.hpp"
#include "tarnek_fit/reports/curves_csv.hpp"
#include "tarnek_fit/reports/json_report.hpp"

namespace tarnek {

namespace {

// The module's argument that sets each choice of FitOptions.
std::string argument_name(FitOption option) {
    switch (option) {
        case FitOption::start:
            return "start";
        case FitOption::level:
            return "level";
        case FitOption::bootstrap:
            return "bootstrap";
    }
    // Reached only by a value that is none of the enumerators; the argument's name is then empty.
    return {};
}

// The request must hold a comparison: callers test that before the call.
ComparisonOptions comparison_options(const ModuleRequest& request) {
    ComparisonOptions options;
    options.hypotheses = request.comparison->hypotheses;
    options.pairwise = request.comparison->pairwise;
    // As the command line sets them: the analysis's own.
    options.level = request.options.level;
    options.intervals = request.options.intervals;
    options.bootstrap = request.options.bootstrap;
    options.seed = request.options.seed;
    return options;
}

std::vector<Comparison> compare_requested(const std::vector<InputDataSet>& inputs, const std::vector<DataSetFit>& fits,
                                          const ModuleRequest& request) {
    std::vector<FamilyMembers> families;
    for (const ComparedFamily& family : request.comparison->families) {
        // The reference stays good through the inner loop, as `families` grows only at the next
        // family.
        FamilyMembers& members = families.emplace_back(FamilyMembers{family.name, {}});
        // A member is a position in the batch, used for both `fits` and `inputs`: the two must be
        // in the same order, and each position below their size.
        for (const std::size_t i : family.members)
            members.members.push_back(comparison_member(fits[i], inputs[i].observations));
    }
    return compare_families(families, comparison_options(request));
}

}  // namespace

// The JSON document as the command puts it together from its pieces.
std::string module_json(const ModuleFit& fit) {
    const ModuleRequest& request = fit.request;
    std::string out = json_document_head(request.options, fit_version());
    // The last argument is true for the first data set only.
    for (std::size_t i = 0; i < fit.fits.size(); ++i) out += json_data_set(fit.fits[i], request.options, i == 0);
    out += json_document_tail(!fit.fits.empty(),
                              request.comparison ? json_comparisons_member(fit.comparisons) : std::string());
    return out;
}

namespace {

CurveTableOptions curve_table_options(const ModuleFit& fit) {
    return CurveTableOptions{fit.request.options.level, false, CurveTableOptions::default_points};
}

}  // namespace

std::string module_curves_csv(const ModuleFit& fit) {
    const CurveTableOptions table = curve_table_options(fit);
    std::string out = curves_csv_header();
    for (const DataSetFit& data_set : fit.fits) out += curves_csv_rows(data_set, table);
    return out;
}

std::string module_curves_csv(const ModuleFit& fit, std::size_t data_set) {
    std::string out = curves_csv_header();
    // A position past the last data set gives the header alone, not an error.
    if (data_set < fit.fits.size()) out += curves_csv_rows(fit.fits[data_set], curve_table_options(fit));
    return out;
}

std::optional<Hypothesis> hypothesis_named(const std::string& text) {
    const auto known =
        std::find_if(all_hypotheses.begin(), all_hypotheses.end(), [&](Hypothesis h) { return name(h) == text; });
    if (known == all_hypotheses.end()) return std::nullopt;
    return *known;
}

std::optional<RequestError> request_error(const ModuleRequest& request) {
    // The analysis's options come first, so when both they and the comparison's are invalid,
    // theirs is the error told.
    if (const std::optional<InvalidFitOption> invalid = request.options.invalid_option())
        return RequestError{argument_name(invalid->option), invalid->reason};
    if (request.comparison) {
        // Level, intervals, bootstrap and seed were copied from options that have just passed, so
        // an error here is put down to the hypotheses, the "share" argument.
        if (const std::optional<InvalidComparisonOption> invalid = comparison_options(request).invalid_option())
            return RequestError{"share", invalid->reason};
    }
    return std::nullopt;
}

ModuleFit run_module_fit(const std::vector<InputDataSet>& inputs, const ModuleRequest& request,
                         const ProgressCallback& progress) {
    ModuleFit fit;
    fit.request = request;
    // Must come before the comparisons, whose members are built from these fits.
    fit.fits = analyse_batch(inputs, request.options, request.threads, progress);
    if (request.comparison) {
        // On the threads asked for, as the analysis.
        tbb::task_arena arena(request.threads > 0 ? request.threads : tbb::task_arena::automatic);
        // execute returns only when the work is done, so the captured references hold and `fit` is
        // complete on return. With `threads` 4 the arena has 4 slots; with 0 or less TBB chooses.
        arena.execute([&] { fit.comparisons = compare_requested(inputs, fit.fits, request); });
    }
    return fit;
}

}  // namespace tarnek
