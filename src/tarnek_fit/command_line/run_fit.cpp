#include "tarnek_fit/command_line/run_fit.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/text_io/write_all.hpp"
#include "tarnek_fit/command_line/batch.hpp"
#include "tarnek_fit/command_line/command_line.hpp"
#include "tarnek_fit/command_line/figure_files.hpp"
#include "tarnek_fit/command_line/output_date.hpp"
#include "tarnek_fit/command_line/progress_bar.hpp"
#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/figure_rendering/figure_rendering.hpp"
#include "tarnek_fit/figures/fit_figure.hpp"
#include "tarnek_fit/figures/profile_figure.hpp"
#include "tarnek_fit/html/html_report.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/read_input.hpp"
#include "tarnek_fit/reports/atomic_file.hpp"
#include "tarnek_fit/reports/csv_report.hpp"
#include "tarnek_fit/reports/curves_csv.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "tarnek_fit/reports/temporary_files.hpp"
#include "tarnek_fit/reports/text_report.hpp"
#include "tarnek_fit/workbook/workbook.hpp"

namespace tarnek {

namespace {

void write_fd(int fd, const std::string& text) { (void)write_all(fd, text); }

// Writes one output; says why on standard error when it cannot.
bool write_output(const std::string& path, const std::string& contents) {
    const std::optional<std::string> error = write_file_atomically(path, contents);
    if (error) write_fd(STDERR_FILENO, "tarnek-fit: " + *error + "\n");
    return !error;
}

// One figure at `stem` in each format, each file whole or not at all.
bool write_figure(const std::string& stem, const std::string& svg, const std::string& title, const CommandLine& line,
                  std::int64_t date) {
    bool written = true;
    const RenderOptions render{line.dpi, date, title, "tarnek-fit " + std::string(fit_version())};
    for (const FigureFormat format : line.figure_formats) {
        const std::string path = stem + "." + std::string(name(format));
        const RenderedFigure figure = render_figure(svg, format, render);
        if (figure.error) {
            write_fd(STDERR_FILENO, "tarnek-fit: " + path + ": cannot render: " + *figure.error + "\n");
            written = false;
            continue;
        }
        written = write_output(path, figure.bytes) && written;
    }
    return written;
}

// Each data set's figures into `dir`, under names made safe.
bool write_figures(const std::string& dir, const std::vector<DataSetFit>& fits, const CommandLine& line) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        write_fd(STDERR_FILENO, "tarnek-fit: " + dir + ": cannot create the directory: " + error.message() + "\n");
        return false;
    }
    // One date for every PDF of the run.
    const std::int64_t date = output_date_from_environment();
    const std::vector<std::string> stems = figure_file_stems(fits);
    bool written = true;
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const std::string base = (std::filesystem::path(dir) / stems[i]).string();
        const std::string figure = fit_figure_svg(fits[i], line.figures);
        if (!figure.empty()) written = write_figure(base, figure, "Fit of " + fits[i].name, line, date) && written;
        const std::string profiles = profile_figure_svg(fits[i]);
        if (!profiles.empty())
            written = write_figure(base + "-profile", profiles, "Profile likelihood of " + fits[i].name, line, date) &&
                      written;
    }
    return written;
}

// What the workbook's About sheet says of this run.
WorkbookRun workbook_run(const CommandLine& line) {
    WorkbookRun run{
        std::string(fit_version()), output_date_from_environment(), {}, line.options, line.input.decimal_comma, {}};
    for (const std::string& file : line.files) run.input_files.push_back(safe_name(file));
    for (const ColumnAlias& alias : line.input.columns) {
        run.column_names.push_back(alias.column + "=" + safe_name(alias.header));
    }
    return run;
}

}  // namespace

int run_fit(int argc, const char* const* argv) {
    const ParsedCommandLine parsed = parse_command_line(argc, argv);
    if (!parsed.command_line) {
        write_fd(parsed.exit_status == 0 ? STDOUT_FILENO : STDERR_FILENO, parsed.message);
        return parsed.exit_status;
    }
    const CommandLine& line = *parsed.command_line;
    // A reader of standard output that goes away is a failed write, said as
    // such, not a death by SIGPIPE; an interrupted run leaves no temporaries.
    std::signal(SIGPIPE, SIG_IGN);
    remove_temporary_files_on_signals();

    std::vector<InputDataSet> inputs;
    for (const std::string& file : line.files) {
        std::vector<InputDataSet> read = read_input_file(file, line.input);
        std::move(read.begin(), read.end(), std::back_inserter(inputs));
    }

    std::vector<DataSetFit> fits;
    {
        ProgressBar bar(inputs.size());
        fits = analyse_batch(inputs, line.options, line.threads,
                             [&bar](std::size_t done, std::size_t) { bar.update(done); });
    }

    bool written = true;
    if (!line.quiet) {
        std::string text;
        for (std::size_t i = 0; i < fits.size(); ++i) {
            if (i > 0) text += text_report_separator();
            text += format_text_report(fits[i]);
        }
        written = write_output("-", text);
    }
    if (line.json) written = write_output(*line.json, format_json(fits, line.options, fit_version())) && written;
    if (line.csv) written = write_output(*line.csv, format_csv(fits)) && written;
    if (line.xlsx) {
        const std::optional<std::string> error = write_workbook(*line.xlsx, fits, workbook_run(line));
        if (error) write_fd(STDERR_FILENO, "tarnek-fit: " + *error + "\n");
        written = !error && written;
    }
    if (line.html)
        written = write_output(*line.html, html_report(fits, line.options, fit_version(), line.figures)) && written;
    if (line.curves_csv) {
        const CurveTableOptions table{line.options.level, line.figures.log_x, CurveTableOptions::default_points};
        written = write_output(*line.curves_csv, format_curves_csv(fits, table)) && written;
    }
    if (line.plots) written = write_figures(*line.plots, fits, line) && written;

    // A reading error names its file and line already.
    for (const DataSetFit& fit : fits) {
        if (!fit.failed()) continue;
        const std::string& error = *fit.error;
        const bool named = error.starts_with(fit.name + ":");
        write_fd(STDERR_FILENO, "tarnek-fit: " + (named ? error : fit.name + ": " + error) + "\n");
    }
    const bool any_failed = std::any_of(fits.begin(), fits.end(), [](const DataSetFit& f) { return f.failed(); });
    return any_failed || !written ? 1 : 0;
}

}  // namespace tarnek
