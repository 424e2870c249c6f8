#pragma once
// A batch of data sets analysed in process, for the Python module and the
// R package, as the command analyses it, and its outputs as the command
// writes them: every number comes from the same functions on the same
// options.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/compared_families.hpp"
#include "tarnek_fit/command_line/batch.hpp"
#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/results/comparison_options.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// What a comparison needs besides the analysis's options; its level,
// intervals, bootstrap and seed are the analysis's, as on the command line.
struct ComparisonRequest {
    std::vector<Hypothesis> hypotheses{Hypothesis::K, Hypothesis::P, Hypothesis::curve};
    bool pairwise = false;
    std::vector<ComparedFamily> families;
};

struct ModuleRequest {
    FitOptions options;
    int threads = 0;  // 0: all cores
    std::optional<ComparisonRequest> comparison;
};

// The request's choices that the command would refuse: the option's name
// (as the module's argument) and the command's reason.
struct RequestError {
    std::string argument;
    std::string reason;
};
std::optional<RequestError> request_error(const ModuleRequest& request);

// The hypothesis of a name as --share reads it ("A", "B", "K", "P",
// "curve"); none for any other.
std::optional<Hypothesis> hypothesis_named(const std::string& text);

struct ModuleFit {
    ModuleRequest request;
    std::vector<DataSetFit> fits;  // in input order
    std::vector<Comparison> comparisons;
};

// Analyses every input on the batch the command runs (the request checked
// first: see request_error), then compares each family. `progress` is told
// of each data set done, from the batch's threads; an exception it throws
// stops the batch and leaves this function.
ModuleFit run_module_fit(const std::vector<InputDataSet>& inputs, const ModuleRequest& request,
                         const ProgressCallback& progress = {});

// The document `--json` writes, and what `--curves-csv` writes, of the
// fit: formatted when asked for, since they cost a good part of what the
// analysis does.
std::string module_json(const ModuleFit& fit);
std::string module_curves_csv(const ModuleFit& fit);
// The header and the rows of one data set (its place in the batch) alone.
std::string module_curves_csv(const ModuleFit& fit, std::size_t data_set);

}  // namespace tarnek
