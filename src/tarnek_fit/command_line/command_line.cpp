/*
 * Turns the arguments into a CommandLine, or into a message and an exit status to leave with.
 * CLI11 fills local variables and the fields of one CommandLine through references and callbacks,
 * with small readers for the values that are lists or pairs. Rules that span several options are
 * checked after parsing but inside the same try block, so that they end as usage errors just as a
 * malformed value does. Only then are the paths copied into their optional fields and the settings
 * derived from other options filled in, which is why those assignments stand last.
 */
#include "tarnek_fit/command_line/command_line.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include <CLI/CLI.hpp>

#include "tarnek_fit/command_line/output_paths.hpp"
#include "tarnek_fit/command_line/version.hpp"

namespace tarnek {

namespace {

constexpr const char* description =
    "NAME\n"
    "  tarnek-fit - fit linked Michaelis-Menten models to many data sets of CH4 production\n"
    "\n"
    "DESCRIPTION\n"
    "  Each FILE is an observation file (three numbers per observation: concentration, rate\n"
    "  and carbon type 12 or 13), or a CSV file or an .xlsx workbook whose first row names\n"
    "  its columns (conc, rate, type and optionally sample: one data set per sample; other\n"
    "  columns are not used, and an empty cell or NA leaves its observation out). '-' reads\n"
    "  standard input.\n"
    "  For each data set the three models are fitted by maximum likelihood from a start\n"
    "  found on a grid of K; model 2's estimates of A, B, K and P = 100B/A are reported with\n"
    "  standard errors and profile-likelihood intervals, with the likelihood-ratio tests of\n"
    "  equal variances and of a constant total, and the runs and Shapiro-Wilk tests of the\n"
    "  residuals. Data sets are analysed in parallel; every output is the same whatever the\n"
    "  number of threads.\n";

// Scripts may rely on these statuses. Parsing itself yields only 2, for a usage error, and 0, when
// it leaves with the help or the version; status 1 belongs to the run.
constexpr const char* footer =
    "OUTPUT\n"
    "  A text report of each data set on standard output (unless --quiet). --json, --jsonl,\n"
    "  --csv, --xlsx, --html and --plots write the same results for programs, spreadsheets\n"
    "  and people, --curves-csv the fitted curves for plotting them elsewhere; each file is\n"
    "  written as the data sets are done, whole or not at all. Data sets that fail are\n"
    "  reported with their reason in every output and on standard error.\n"
    "\n"
    "EXIT STATUS\n"
    "  0  every data set was analysed\n"
    "  1  a data set could not be read or fitted (it is reported with its reason), or an\n"
    "     output file could not be written\n"
    "  2  usage error: an unknown option, or an option value that cannot be read or used\n"
    "\n"
    "EXAMPLES\n"
    "  tarnek-fit examples/ch4mm.dat\n"
    "  tarnek-fit --csv results.csv --json results.json --quiet season/*.csv\n"
    "  tarnek-fit --bootstrap 999 --html report.html --plots figures season.csv";

// The value of --start: two numbers B,K, spaces allowed around either. Read
// as doubles directly, so that the start is the nearest double to each.
std::optional<UserStart> read_start(const std::string& text) {
    // Extraction skips white space, which is what allows " 1.5 , 20 ". The last read must fail for
    // the value to be accepted: in "1,2,3" it finds ",3" left over and the text is refused, as is
    // "1;2" for its separator.
    std::istringstream in(text);
    UserStart start;
    char comma = 0;
    std::string rest;
    if (!(in >> start.b >> comma >> start.k) || comma != ',' || (in >> rest)) return std::nullopt;
    return start;
}

// "K,P,curve": the hypotheses of --share; none when the text is not that.
std::optional<std::vector<Hypothesis>> read_hypotheses(const std::string& text) {
    std::vector<Hypothesis> out;
    std::size_t from = 0;
    // The bound includes text.size() so that an empty last item is seen: "K," gives "K" and then,
    // with from at 2, an empty item that has to match a name like any other. After the final item
    // from is size + 1, which ends the loop; "K,P,curve" has 9 characters and stops at 10.
    while (from <= text.size()) {
        // Without a further comma find() gives npos, and the minimum turns that into the end of
        // the text.
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const auto known =
            std::find_if(all_hypotheses.begin(), all_hypotheses.end(), [&](Hypothesis h) { return name(h) == item; });
        if (known == all_hypotheses.end()) return std::nullopt;
        // Repeats are kept, unlike in read_figure_formats(): "K,K" gives two entries. The finished
        // list is judged by comparison.invalid_option() after parsing.
        out.push_back(*known);
        from = comma + 1;
    }
    return out;
}

// The option that sets each choice of FitOptions.
std::string option_name(FitOption option) {
    // There is no default case, so a compiler that warns of unhandled enumerators points here when
    // FitOption grows. A value outside the list falls through to an empty name.
    switch (option) {
        case FitOption::start:
            return "--start";
        case FitOption::level:
            return "--level";
        case FitOption::bootstrap:
            return "--bootstrap";
    }
    return {};
}

// "svg,pdf": each format once, in the order given; none when the text is
// not that.
std::optional<std::vector<FigureFormat>> read_figure_formats(const std::string& text) {
    std::vector<FigureFormat> out;
    std::size_t from = 0;
    // The same splitting as in read_hypotheses(), so an empty text or a trailing comma yields an
    // empty item, which is looked up like the others.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::optional<FigureFormat> format = figure_format_named(text.substr(from, comma - from));
        if (!format) return std::nullopt;
        // The first mention fixes the place and later ones are ignored: "svg,pdf,svg" gives svg,
        // then pdf.
        if (std::find(out.begin(), out.end(), *format) == out.end()) out.push_back(*format);
        from = comma + 1;
    }
    return out;
}

// "conc=Substrate,rate=CH4": each of the columns read under the user's own
// name; none when the text is not that.
std::optional<std::vector<ColumnAlias>> read_columns(const std::string& text) {
    std::vector<ColumnAlias> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        // Commas are split off before the equals sign is looked for, so a header that itself holds
        // a comma cannot be given this way.
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string pair = text.substr(from, comma - from);
        // The first equals sign divides the pair, so the header may hold more of them: "conc=a=b"
        // names the column conc and the header "a=b".
        const std::size_t equals = pair.find('=');
        // Refuses a pair without an equals sign and one with nothing after it: in "conc=" the sign
        // is at 4 and the size is 5.
        if (equals == std::string::npos || equals + 1 == pair.size()) return std::nullopt;
        ColumnAlias alias{pair.substr(0, equals), pair.substr(equals + 1)};
        // alias.column is a std::string, so this compares the characters and not the pointers.
        const bool known = std::any_of(std::begin(aliased_columns), std::end(aliased_columns),
                                       [&](const char* c) { return alias.column == c; });
        if (!known) return std::nullopt;
        out.push_back(std::move(alias));
        from = comma + 1;
    }
    return out;
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
    CLI::App app{description, "tarnek-fit"};
    app.footer(footer);
    app.get_formatter()->column_width(28);

    CommandLine line;
    // Paths are read into plain strings and copied to the optional fields after parsing. An empty
    // string stands for an option not given, so an empty path on the command line asks for no
    // output.
    std::string json, csv;
    app.add_option("FILE", line.files, "observation files, CSV files or .xlsx workbooks; '-' is standard input")
        ->required()
        ->type_name("");
    // The callback runs within app.parse(), so the error it throws reaches the catch block below.
    // The captured line must therefore stay in place until parsing is over.
    app.add_option_function<std::string>(
           "--start",
           [&line](const std::string& text) {
               line.options.start = read_start(text);
               if (!line.options.start)
                   throw CLI::ValidationError("--start", "expected two numbers B,K, found '" + text + "'");
           },
           "start every search at B,K instead of the best point of the grid")
        ->type_name("B,K");
    app.add_option("--json", json, "write every result as JSON to PATH ('-': standard output)")->type_name("PATH");
    std::string jsonl;
    app.add_option("--jsonl", jsonl,
                   "write JSON Lines to PATH: a first line with the version and the options, then one line per data "
                   "set ('-': standard output)")
        ->type_name("PATH");
    app.add_option("--csv", csv, "write one CSV row per data set to PATH ('-': standard output)")->type_name("PATH");
    // No range check is attached here: line.options.invalid_option() judges the value after
    // parsing, and option_name() puts the error under this option's name.
    app.add_option("--level", line.options.level, "confidence level of the intervals, between 0 and 1")
        ->type_name("P")
        ->capture_default_str();
    // The flag is the negative of the field it sets, so it is kept apart and turned round once
    // parsing has succeeded.
    bool no_intervals = false;
    app.add_flag("--no-intervals", no_intervals,
                 "leave out the profile-likelihood intervals (Wald intervals only), for speed");
    app.add_option("--bootstrap", line.options.bootstrap,
                   "parametric-bootstrap P-values of both tests from R replicates, and percentile intervals (0: "
                   "none; 999 is usual; at most " +
                       std::to_string(FitOptions::max_bootstrap) + ")")
        ->type_name("R")
        ->capture_default_str();
    app.add_option("--seed", line.options.seed,
                   "seed of the bootstrap's random streams; the same seed gives the same results whatever the "
                   "threads or the batch")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                std::uint64_t seed = 0;
                // The number read here serves only the check; CLI11 converts the text again for
                // the field. "-1" fails because an unsigned from_chars takes no sign, "12x"
                // because the end is not reached, and 18446744073709551616 because it is one above
                // the largest value.
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
                // To CLI11 an empty string from a validator means that the value is accepted;
                // other text is the error.
                if (error == std::errc{} && end == text.data() + text.size() && !text.empty()) return "";
                return "expected a whole number from 0 to " +
                       std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", found '" + text + "'";
            },
            "", "seed"))
        ->capture_default_str();
    std::string xlsx, html, plots;
    app.add_option("--xlsx", xlsx,
                   "write a workbook (sheets Summary, Estimates, Tests, Residuals, Diagnostics, About) to PATH")
        ->type_name("PATH");
    // The option is kept so that --html-all can name it in needs(), which makes --html-all without
    // --html a usage error. plots_option below serves the same end.
    CLI::Option* html_option =
        app.add_option("--html", html, "write a self-contained HTML report of every data set to PATH")
            ->type_name("PATH");
    app.add_flag("--html-all", line.html_all,
                 "in an HTML report of more than 200 data sets, the sections of every data set, not only those "
                 "failed or warned")
        ->needs(html_option);
    std::string curves_csv;
    app.add_option("--curves-csv", curves_csv,
                   "write model 2's fitted curves with their pointwise confidence bands on a fine grid of "
                   "concentrations as CSV to PATH ('-': standard output)")
        ->type_name("PATH");
    CLI::Option* plots_option =
        app.add_option("--plots", plots,
                       "write each data set's figure (NAME.svg) and profiles (NAME-profile.svg), and with "
                       "--compare or --compare-by each family's forest plot and fitted curves "
                       "(family-NAME-forest.svg, family-NAME-curves.svg), into DIR, created if need be, in each "
                       "format of --figure-format")
            ->type_name("DIR");
    // default_str() only sets what the help shows. The default in force is the initial value of
    // figure_formats in CommandLine, and the two must be changed together.
    app.add_option_function<std::string>(
           "--figure-format",
           [&line](const std::string& text) {
               const std::optional<std::vector<FigureFormat>> formats = read_figure_formats(text);
               if (!formats)
                   throw CLI::ValidationError(
                       "--figure-format",
                       "expected svg, pdf or png, several separated by commas, found '" + text + "'");
               line.figure_formats = *formats;
           },
           "the formats of the figures --plots writes, any of svg, pdf and png separated by commas: NAME.svg, "
           "NAME.pdf, NAME.png")
        ->type_name("LIST")
        ->default_str("svg")
        ->needs(plots_option);
    app.add_option("--dpi", line.dpi, "the resolution of PNG figures in pixels to the inch")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(RenderOptions::min_dpi, RenderOptions::max_dpi))
        ->needs(plots_option);
    app.add_option("--x-label", line.figures.x_label, "the figures' concentration axis title")
        ->type_name("TEXT")
        ->capture_default_str();
    app.add_option("--y-label", line.figures.y_label, "the figures' rate axis title")
        ->type_name("TEXT")
        ->capture_default_str();
    app.add_flag("--compare", line.compare,
                 "compare every data set of the run: for each hypothesis of --share, the fit with it shared "
                 "against the separate fits (a likelihood-ratio test)");
    // Held locally until the checks below, which must still be able to tell --compare-by from
    // --compare.
    std::string compare_by;
    app.add_option("--compare-by", compare_by,
                   "compare the data sets in families, as --compare does all of them: those whose rows share a "
                   "value of the CSV or sheet column COLUMN form one, named by the value")
        ->type_name("COLUMN");
    // As with --figure-format, the default string is for the help alone; without the option,
    // comparison.hypotheses keeps its own initial value.
    app.add_option_function<std::string>(
           "--share",
           [&line](const std::string& text) {
               const std::optional<std::vector<Hypothesis>> hypotheses = read_hypotheses(text);
               if (!hypotheses)
                   throw CLI::ValidationError("--share",
                                              "expected a list of A, B, K, P and curve separated by "
                                              "commas, found '" +
                                                  text + "'");
               line.comparison.hypotheses = *hypotheses;
           },
           "the hypotheses --compare and --compare-by test, each a parameter shared by the data sets or the whole "
           "curve (A, B and K): any of A, B, K, P and curve")
        ->type_name("LIST")
        ->default_str("K,P,curve");
    app.add_flag("--pairwise", line.comparison.pairwise,
                 "with more than two data sets in a family, the tests between every pair too, with Holm's "
                 "adjusted P-values");
    std::string comparisons_csv;
    app.add_option("--comparisons-csv", comparisons_csv,
                   "write the comparisons, one row per hypothesis, as CSV to PATH ('-': standard output)")
        ->type_name("PATH");
    app.add_flag("--log-x", line.figures.log_x,
                 "a logarithmic concentration axis (zero concentrations at a marked 0 left of a break)");
    app.add_flag("-q,--quiet", line.quiet, "no text report on standard output");
    // Not given, the threads are all the cores: no number to show as the default.
    app.add_option("-j,--threads", line.threads, "analyse on N threads (all cores when not given)")
        ->type_name("N")
        ->check(CLI::Range(1, 4096));
    app.add_option_function<std::string>(
           "--columns",
           [&line](const std::string& text) {
               const std::optional<std::vector<ColumnAlias>> columns = read_columns(text);
               if (!columns)
                   throw CLI::ValidationError("--columns",
                                              "expected COLUMN=NAME,... with COLUMN one of conc, rate, "
                                              "type and sample, found '" +
                                                  text + "'");
               line.input.columns = *columns;
           },
           "a CSV file's own names of the columns, such as conc=Substrate,rate=CH4,type=Isotope,sample=Vial")
        ->type_name("COLUMN=NAME,...");
    app.add_flag("--decimal-comma", line.input.decimal_comma,
                 "read a decimal comma in numbers written as text (done already in a CSV file whose delimiter is a "
                 "semicolon or a tab)");
    app.add_option("--sheet", line.input.sheet, "the sheet of a workbook (.xlsx) to read (the first when not given)")
        ->type_name("NAME");
    // The largest limit that can be given is 2 to the power 40, that is 1099511627776 bytes;
    // --max-observations has the same bounds.
    app.add_option("--max-line", line.input.max_line, "refuse an input with a line longer than BYTES")
        ->type_name("BYTES")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 40));
    app.add_option("--max-observations", line.input.max_observations, "refuse a data set of more than N observations")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 40));
    // CLI11 handles this flag, like the help, by throwing from parse(), so both skip the checks
    // below and leave through the catch block with status 0.
    app.set_version_flag("--version", std::string("tarnek-fit ") + std::string(fit_version()));

    ParsedCommandLine parsed;
    try {
        app.parse(argc, argv);
        // The analysis' own check of its options, reported as the option's usage error.
        if (const std::optional<InvalidFitOption> invalid = line.options.invalid_option())
            throw CLI::ValidationError(option_name(invalid->option), invalid->reason);
        // The outputs given, each with its option's name for the messages. The list serves three
        // checks: conflicts between paths, --quiet with nothing to write, and an output on
        // standard output.
        std::vector<NamedOutput> outputs;
        for (const auto& [option, path] :
             {std::pair{"--json", &json}, std::pair{"--jsonl", &jsonl}, std::pair{"--csv", &csv},
              std::pair{"--comparisons-csv", &comparisons_csv}, std::pair{"--xlsx", &xlsx}, std::pair{"--html", &html},
              std::pair{"--curves-csv", &curves_csv}, std::pair{"--plots", &plots}}) {
            if (!path->empty()) outputs.push_back({option, *path});
        }
        if (const std::optional<OutputConflict> conflict = find_output_conflict(outputs, line.files))
            throw CLI::ValidationError(conflict->option, conflict->reason);
        // This must come before quiet is set for an output on "-", so that it judges the user's
        // own flag. --plots counts as an output, so --quiet with figures alone is accepted.
        if (line.quiet && outputs.empty())
            throw CLI::ValidationError("--quiet", "nothing would be written: give an output such as --json or --csv");
        // The count, not the text, tells whether the option was given, so that an empty column
        // name can be refused instead of passing for an absent option.
        const bool by_column = app.count("--compare-by") > 0;
        // Has to precede the assignment of line.compare below, after which the two options could
        // no longer be told apart.
        if (by_column && line.compare)
            throw CLI::ValidationError("--compare-by", "not with --compare, which puts every data set in one family");
        if (by_column && compare_by.empty()) throw CLI::ValidationError("--compare-by", "expected a column name");
        // --share is told by its count because the hypotheses have a value even when it is absent.
        // The other two are off or empty unless given.
        for (const auto& [option, given] :
             {std::pair{"--share", app.count("--share") > 0}, std::pair{"--pairwise", line.comparison.pairwise},
              std::pair{"--comparisons-csv", !comparisons_csv.empty()}}) {
            if (given && !line.compare && !by_column)
                throw CLI::ValidationError(option, "needs --compare or --compare-by");
        }
        if (by_column) {
            // From here on compare is true for both options, and compare_by alone tells families
            // by column from one family of everything. family_column has the input reader keep
            // that column's values.
            line.compare = true;
            line.compare_by = compare_by;
            line.input.family_column = compare_by;
        }
        // Only a complaint about the hypotheses is taken up here. The comparison's level,
        // bootstrap and seed are still at their defaults at this point and are copied after the
        // try block from options that have been checked.
        if (const std::optional<InvalidComparisonOption> invalid = line.comparison.invalid_option();
            invalid && invalid->option == ComparisonOption::hypotheses)
            throw CLI::ValidationError("--share", invalid->reason);
        // Standard output holds one output, which the text report would spoil.
        if (std::any_of(outputs.begin(), outputs.end(), [](const NamedOutput& o) { return o.path == "-"; }))
            line.quiet = true;
    } catch (const CLI::ParseError& e) {
        // Help and the version leave with 0, every usage error with 2; CLI11
        // adds the pointer to --help itself.
        std::ostringstream out, err;
        // CLI11 has a code of its own for each kind of error, such as 105 for a failed validation;
        // all but 0 become 2. The text goes to the string streams, so nothing is printed here, and
        // command_line stays empty to tell the caller to leave.
        parsed.exit_status = app.exit(e, out, err) == 0 ? 0 : 2;
        parsed.message = parsed.exit_status == 0 ? out.str() : err.str();
        return parsed;
    }
    // Set before the comparison's copy of it and before profile_curves, which both read it below.
    line.options.intervals = !no_intervals;
    if (!json.empty()) line.json = json;
    if (!jsonl.empty()) line.jsonl = jsonl;
    if (!comparisons_csv.empty()) line.comparisons_csv = comparisons_csv;
    // The comparisons take the analysis's settings, so that one --level, --bootstrap, --seed or
    // --no-intervals governs both.
    line.comparison.level = line.options.level;
    line.comparison.intervals = line.options.intervals;
    line.comparison.bootstrap = line.options.bootstrap;
    line.comparison.seed = line.options.seed;
    if (!csv.empty()) line.csv = csv;
    if (!xlsx.empty()) line.xlsx = xlsx;
    // html and plots must be in place before profile_curves is decided below: the curves are kept
    // only when there are intervals and one of these two outputs to draw them.
    if (!html.empty()) line.html = html;
    if (!plots.empty()) line.plots = plots;
    if (!curves_csv.empty()) line.curves_csv = curves_csv;
    // The bands are drawn at the level of the intervals.
    line.figures.level = line.options.level;
    // The figures draw the profiles the intervals leave behind.
    line.options.profile_curves = line.options.intervals && (line.html || line.plots);
    // line is given away here, so whatever depends on it has to be settled above.
    parsed.command_line = std::move(line);
    return parsed;
}

}  // namespace tarnek
