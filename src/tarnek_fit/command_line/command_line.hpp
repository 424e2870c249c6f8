#pragma once
// tarnek-fit's command line: what to read, how to analyse it, where to write.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/figure_rendering/figure_format.hpp"
#include "tarnek_fit/figure_rendering/figure_rendering.hpp"
#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/results/comparison_options.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

struct CommandLine {
    std::vector<std::string> files;  // "-" is standard input
    FitOptions options;
    std::optional<std::string> json;   // path, or "-" for standard output
    std::optional<std::string> jsonl;  // JSON Lines: a line of the version and options, then a line a data set
    std::optional<std::string> csv;
    std::optional<std::string> xlsx;        // the workbook
    std::optional<std::string> html;        // the report
    bool html_all = false;                  // every data set's section, however many
    std::optional<std::string> plots;       // the directory of the figures
    std::optional<std::string> curves_csv;  // model 2's curves on a fine grid; "-" for standard output
    FigureOptions figures;                  // its level is the analysis's
    // The formats the figures are written in, each once, in the order given.
    std::vector<FigureFormat> figure_formats{FigureFormat::svg};
    int dpi = RenderOptions::default_dpi;  // of PNG figures
    bool quiet = false;                    // no text report on standard output
    int threads = 0;                       // 0: all cores
    InputOptions input;                    // how the inputs are read: limits, column names, decimal commas
    // Comparisons between data sets (--compare or --compare-by): with
    // compare_by, one family of the data sets of each value of that column
    // (input.family_column reads it); without, every data set of the run in
    // one family.
    bool compare = false;
    std::optional<std::string> compare_by;
    ComparisonOptions comparison;                // its level, bootstrap and seed are the analysis's
    std::optional<std::string> comparisons_csv;  // one row per family and hypothesis
};

// What parsing decided: run with `command_line`, or leave at once with
// `exit_status`, having written `message` (help, the version or a usage error)
// to standard output (status 0) or standard error.
struct ParsedCommandLine {
    std::optional<CommandLine> command_line;
    int exit_status = 0;
    std::string message;
};

ParsedCommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace tarnek
