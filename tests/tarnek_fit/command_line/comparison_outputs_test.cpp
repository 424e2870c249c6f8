// --compare end to end: the comparisons in the JSON, JSON Lines, the text
// report and their CSV, and the options that need --compare.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/command_run.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/workbook/xlsx_reading.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::ReadCell;
using testing::ReadSheet;
using testing::ReadValue;
using testing::ReadWorkbook;

// Runs the fitting program as a child process on small files derived from the example data and
// reads its outputs back. Each run gets a temporary directory that holds its inputs and outputs,
// so a test must read what it needs before that directory goes out of scope. The JSON serves as
// the reference: the other formats are checked against its values or against literal text, and the
// JSON itself is checked for its arithmetic. The helpers find sheets and columns by name and
// compare numbers within the rounding of each format.
const std::string fit_binary = TARNEK_FIT_BINARY;

// The example's observations dealt in turn to `samples` samples (a, b,
// ...), written to `file`.
void write_samples(const fs::path& file, int samples) {
    // The three fields stay text throughout, so the numbers reach the CSV exactly as the example
    // spells them. Reading stops at the first incomplete triple.
    std::istringstream example(read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.dat"));
    std::string csv = "sample,conc,rate,type\n", conc, rate, type;
    for (int i = 0; example >> conc >> rate >> type; ++i) {
        // With two samples, observations 0, 2, 4 go to a and 1, 3, 5 to b. The count must be at
        // least 1 for the remainder to exist and at most 26 for the names to stay letters.
        csv += static_cast<char>('a' + i % samples);
        csv += ",";
        csv += conc;
        csv += ",";
        csv += rate;
        csv += ",";
        csv += type;
        csv += "\n";
    }
    write_file(file, csv);
}

// The example split into two samples, its observations alternately, and a
// file that fails.
void write_family(const fs::path& dir) {
    write_samples(dir / "two.csv", 2);
    write_file(dir / "bad.dat", "0.1 0.9 12\n");
}

TEST(ComparisonOutputs, EveryOutputCarriesTheComparisons) {
    TempDir dir;
    write_family(dir.path());
    // The CSV comes first on the command line, so its two samples are data sets 0 and 1 in the
    // JSON, which the log-likelihood sum further down relies on.
    const CommandRun run = run_command(
        fit_binary,
        {"--compare", "--json", "r.json", "--jsonl", "r.jsonl", "--comparisons-csv", "c.csv", "two.csv", "bad.dat"},
        dir.path());
    EXPECT_EQ(run.exit_status, 1) << run.err;  // bad.dat failed
    const Json document = Json::parse(read_file(dir.path() / "r.json"));
    const Json& comparisons = document["comparisons"];
    // Fatal, because the loop below indexes three entries. Without --share the hypotheses are K, P
    // and curve, in this order.
    ASSERT_EQ(comparisons.size(), 3u);
    const char* hypotheses[] = {"K", "P", "curve"};
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& c = comparisons[i];
        SCOPED_TRACE(hypotheses[i]);
        EXPECT_EQ(c["family"], "all");
        EXPECT_EQ(c["hypothesis"], hypotheses[i]);
        EXPECT_EQ(c["data_sets"], (Json{"two.csv:a", "two.csv:b"}));
        EXPECT_EQ(c["end"], "compared");
        // Sharing one quantity between two data sets removes one free parameter, so K and P have 1
        // degree of freedom, while a shared curve removes three.
        EXPECT_EQ(c["df"], i == 2 ? 3 : 1);
        // The statistic is twice the gap between the separate and the shared fits.
        const double separate = c["logLik_separate"], shared = c["logLik_shared"], statistic = c["statistic"];
        EXPECT_NEAR(statistic, 2.0 * (separate - shared), 1e-12);
        // The shared fit is a constrained case of the separate ones, so its likelihood cannot be
        // the higher.
        EXPECT_GE(statistic, 0.0);
        // The failed data set is left out with a word.
        EXPECT_NE(c["warnings"].dump().find("bad.dat"), std::string::npos) << c["warnings"].dump();
    }
    // The separate fits are the data sets' own.
    const double own = document["data_sets"][0]["models"]["model2"]["logLik"].get<double>() +
                       document["data_sets"][1]["models"]["model2"]["logLik"].get<double>();
    // The tolerance scales with the sum, since the rounding of adding two log-likelihoods grows
    // with their size.
    EXPECT_NEAR(comparisons[0]["logLik_separate"].get<double>(), own, 1e-12 * std::abs(own));

    std::istringstream lines(read_file(dir.path() / "r.jsonl"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    // The comparisons are one object on the last line, after the data sets' lines. The nested
    // braces make a JSON object with one key, not an array.
    EXPECT_EQ(Json::parse(last), (Json{{"comparisons", comparisons}}));

    const std::string csv = read_file(dir.path() / "c.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "family,hypothesis,data_sets,end,term,estimate,conf_low,conf_high,logLik_separate,logLik_shared,"
              "statistic,df,p_value,p_value_bootstrap,warnings");
    // Data set names are joined by semicolons, which keeps the list in one CSV field without
    // quotes. The second K is the term, here the same as the hypothesis.
    EXPECT_NE(csv.find("\nall,K,two.csv:a;two.csv:b,compared,K,"), std::string::npos) << csv;
    EXPECT_NE(run.out.find("\nComparisons\n\n  Family all (2 data sets: two.csv:a, two.csv:b)\n  Shared K: K "),
              std::string::npos)
        << run.out;
}

std::string general(double x) {
    // Six significant digits with sign, point and exponent take at most 13 characters, so 32 bytes
    // leave room.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
    return buffer;
}

void expect_number(const Json& expected, const ReadCell& cell) {
    // Stops this helper before std::get would throw on a text or empty cell; the calling test goes
    // on.
    ASSERT_TRUE(std::holds_alternative<double>(cell.value)) << expected;
    // The workbook's library writes 16 significant digits.
    const double x = expected.get<double>();
    // Rounding to 16 digits moves a value by at most 5e-16 of its size, which 1e-15 covers. An
    // expected zero must match exactly.
    EXPECT_NEAR(x, std::get<double>(cell.value), 1e-15 * std::abs(x));
}

// The result refers into the workbook, which must outlive it. A missing sheet throws and so ends
// the test.
const ReadSheet& sheet_named(const ReadWorkbook& book, const std::string& name) {
    for (const ReadSheet& sheet : book.sheets)
        if (sheet.name == name) return sheet;
    throw std::runtime_error("no sheet " + name);
}

// The column under `heading` in the sheet's first row.
std::size_t column_of(const ReadSheet& sheet, const std::string& heading) {
    // An empty sheet throws at the bounds-checked access, before the unchecked one in the body.
    // With duplicate headings the first wins.
    for (std::size_t c = 0; c < sheet.rows.at(0).size(); ++c)
        if (sheet.rows[0][c].value == ReadValue{heading}) return c;
    throw std::runtime_error("no column " + heading);
}

// A family of three samples with the pairwise tests: the workbook's
// Comparisons and Pairwise sheets and the HTML report's section hold the
// JSON's numbers, and a second run on other threads writes both files byte
// for byte the same.
TEST(ComparisonOutputs, TheWorkbookAndTheReportCarryTheComparisons) {
    std::vector<std::map<std::string, std::string>> runs;
    Json comparisons;
    for (const char* threads : {"1", "3"}) {
        TempDir dir;
        write_samples(dir.path() / "three.csv", 3);
        // Started through env so that both runs see the same fixed SOURCE_DATE_EPOCH; otherwise a
        // time stamp could make their files differ.
        const CommandRun run = run_command(
            "/usr/bin/env",
            {"SOURCE_DATE_EPOCH=1767312000", fit_binary, "--quiet", "--threads", threads, "--compare", "--pairwise",
             "--share", "A,K,P,curve", "--json", "r.json", "--xlsx", "r.xlsx", "--html", "r.html", "three.csv"},
            dir.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
        // The bytes are copied out here because the directory lasts for one turn of the loop.
        runs.push_back({{"r.xlsx", read_file(dir.path() / "r.xlsx")}, {"r.html", read_file(dir.path() / "r.html")}});
        // The second run needs no reading of its own: the byte comparison at the end extends the
        // first run's checks to it.
        if (!comparisons.is_null()) continue;
        comparisons = Json::parse(read_file(dir.path() / "r.json"))["comparisons"];
        ASSERT_EQ(comparisons.size(), 4u);
        const ReadWorkbook book = read_workbook(dir.path() / "r.xlsx");
        const ReadSheet& sheet = sheet_named(book, "Comparisons");
        // One heading row and one row per comparison, so comparison i is at row i + 1.
        ASSERT_EQ(sheet.rows.size(), 1 + comparisons.size());
        for (std::size_t i = 0; i < comparisons.size(); ++i) {
            const Json& c = comparisons[i];
            SCOPED_TRACE(c["hypothesis"].get<std::string>());
            ASSERT_EQ(c["end"], "compared");
            const std::vector<ReadCell>& row = sheet.rows[i + 1];
            EXPECT_EQ(row[0].value, ReadValue{"all"});
            EXPECT_EQ(row[2].value, ReadValue{"three.csv:a; three.csv:b; three.csv:c"});
            EXPECT_EQ(row[4].value, ReadValue{"compared"});
            expect_number(c["logLik_separate"], row[column_of(sheet, "Log-likelihood, separate fits")]);
            expect_number(c["logLik_shared"], row[column_of(sheet, "Log-likelihood, shared fit")]);
            expect_number(c["statistic"], row[column_of(sheet, "Likelihood-ratio statistic")]);
            expect_number(c["df"], row[column_of(sheet, "Degrees of freedom")]);
            expect_number(c["p_value"], row[column_of(sheet, "P-value")]);
            for (const Json& e : c["shared"]) {
                const std::string term = e["term"];
                const std::string title = term == "A"   ? "Shared A, total production"
                                          : term == "B" ? "Shared B, maximal acetoclastic rate"
                                          : term == "K" ? "Shared K, Michaelis\u2013Menten constant"
                                                        : "Shared P = 100B/A (%)";
                const std::string bounds = "Shared " + term + ", 95 % profile interval: ";
                const std::string unit = term == "P" ? " (%)" : "";
                // An estimate or bound that is not a number in the JSON is skipped, and its cell
                // is not checked.
                if (e["estimate"].is_number()) expect_number(e["estimate"], row[column_of(sheet, title)]);
                if (e["conf_low"].is_number())
                    expect_number(e["conf_low"], row[column_of(sheet, bounds + "lower bound" + unit)]);
                if (e["conf_high"].is_number())
                    expect_number(e["conf_high"], row[column_of(sheet, bounds + "upper bound" + unit)]);
            }
        }
        // Each pair's test of each hypothesis, in the JSON's order.
        const ReadSheet& pairs = sheet_named(book, "Pairwise");
        // Runs on across the hypotheses: four with three pairs each fill rows 1 to 12, so it ends
        // at 13, the sheet's size with its heading.
        std::size_t r = 1;
        const std::string html = runs.back().at("r.html");
        const std::size_t section = html.find("<section class=\"comparisons\" id=\"comparisons\">");
        ASSERT_NE(section, std::string::npos);
        // Cut to the section, so that an equal number elsewhere in the report cannot satisfy the
        // searches.
        const std::string shown = html.substr(section, html.find("</section>", section) - section);
        for (const Json& c : comparisons) {
            // The report shows the statistic and the P-value to six digits.
            EXPECT_NE(shown.find("<td class=\"num\">" + general(c["statistic"]) + "</td>"), std::string::npos)
                << c["statistic"];
            // Three samples make three pairs: a with b, a with c and b with c.
            ASSERT_EQ(c["pairwise"].size(), 3u);
            for (const Json& t : c["pairwise"]) {
                ASSERT_LT(r, pairs.rows.size());
                const std::vector<ReadCell>& row = pairs.rows[r++];
                EXPECT_EQ(row[2].value, ReadValue{t["data_set_1"].get<std::string>()});
                EXPECT_EQ(row[3].value, ReadValue{t["data_set_2"].get<std::string>()});
                expect_number(t["statistic"], row[4]);
                expect_number(t["df"], row[5]);
                expect_number(t["p_value"], row[6]);
                expect_number(t["p_value_holm"], row[7]);
                // The closing row tag ties the Holm-adjusted P-value to the last cell of a row.
                EXPECT_NE(shown.find("<td class=\"num\">" + general(t["p_value_holm"]) + "</td></tr>"),
                          std::string::npos)
                    << t["p_value_holm"];
            }
        }
        EXPECT_EQ(r, pairs.rows.size());
    }
    // Compared as a plain truth value, so a failure does not print two whole binary files.
    EXPECT_TRUE(runs[0].at("r.xlsx") == runs[1].at("r.xlsx")) << "the workbooks differ";
    EXPECT_TRUE(runs[0].at("r.html") == runs[1].at("r.html")) << "the reports differ";
}

TEST(ComparisonOutputs, OptionsOfTheComparisonsNeedCompare) {
    // An unknown hypothesis is reported with the whole list as given, a repeated one by its own
    // name.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--share", "K", "x.dat"}, "--share: needs --compare or --compare-by"},
        {{"--pairwise", "x.dat"}, "--pairwise: needs --compare or --compare-by"},
        {{"--comparisons-csv", "c.csv", "x.dat"}, "--comparisons-csv: needs --compare or --compare-by"},
        {{"--compare", "--share", "K,Q", "x.dat"},
         "--share: expected a list of A, B, K, P and curve separated by commas, found 'K,Q'"},
        {{"--compare", "--share", "P,K,P", "x.dat"}, "--share: the hypothesis P is listed twice"},
    };
    // The directory stays empty: x.dat does not exist, so these messages show that the options are
    // checked before the input is read.
    TempDir dir;
    for (const auto& c : cases) {
        const CommandRun run = run_command(fit_binary, c.args, dir.path());
        EXPECT_EQ(run.exit_status, 2);
        // The whole of standard error must match, so an additional warning would fail the case
        // too.
        EXPECT_EQ(run.err, c.message + "\nRun with --help for more information.\n");
    }
}

}  // namespace
}  // namespace tarnek::testing
