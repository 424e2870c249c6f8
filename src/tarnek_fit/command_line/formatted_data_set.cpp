/*
 * Builds the pieces of one data set for the outputs the command line asks for, and leaves the
 * others empty. Figures are the exception: they are written to disk here, and only their errors
 * are handed back. A failed fit goes through the same steps and also gets a failure message.
 */
#include "tarnek_fit/command_line/formatted_data_set.hpp"

#include <filesystem>

#include "tarnek_fit/command_line/figure_writing.hpp"
#include "tarnek_fit/figures/fit_figure.hpp"
#include "tarnek_fit/figures/profile_figure.hpp"
#include "tarnek_fit/reports/csv_report.hpp"
#include "tarnek_fit/reports/curves_csv.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "tarnek_fit/reports/text_report.hpp"

namespace tarnek {

FormattedDataSet format_data_set(const DataSetFit& fit, std::size_t index, const std::string& figure_stem,
                                 const FormatOptions& options) {
    // `options.line` is null by default and must be set before the call.
    const CommandLine& line = *options.line;
    FormattedDataSet out;
    if (!line.quiet) out.text = format_text_report(fit);
    if (line.json) out.json = json_data_set(fit, line.options, true);
    if (line.jsonl) out.jsonl = json_line(fit, line.options);
    if (line.csv) out.csv = csv_row(fit);
    if (line.curves_csv) {
        const CurveTableOptions table{line.options.level, line.figures.log_x, CurveTableOptions::default_points};
        out.curves = curves_csv_rows(fit, table);
    }
    if (line.plots) {
        const std::string base = (std::filesystem::path(*line.plots) / figure_stem).string();
        const std::string figure = fit_figure_svg(fit, line.figures);
        // An empty SVG means there is nothing to draw: no file is written and no error is added.
        if (!figure.empty()) write_figure(base, figure, "Fit of " + fit.name, line, options.date, out.figure_errors);
        const std::string profiles = profile_figure_svg(fit);
        if (!profiles.empty()) {
            write_figure(base + "-profile", profiles, "Profile likelihood of " + fit.name, line, options.date,
                         out.figure_errors);
        }
    }
    if (line.html) out.html = html_data_set_part(fit, index, line.options.bootstrap > 0, line.figures);
    if (line.xlsx) out.workbook = workbook_rows(fit);
    if (fit.failed()) {
        // A reading error names its file and line already.
        const std::string& error = *fit.error;
        // For a data set "a.dat", the error "a.dat:3: bad number" stays as it is, while "too few
        // points" becomes "a.dat: too few points".
        out.failure = error.starts_with(fit.name + ":") ? error : fit.name + ": " + error;
    }
    return out;
}

}  // namespace tarnek
