// --compare end to end: the comparisons in the JSON, JSON Lines, the text
// report and their CSV, and the options that need --compare.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/command_run.hpp"
#include "support/process_run.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const std::string fit_binary = TARNEK_FIT_BINARY;

// The example split into two samples, its observations alternately, and a
// file that fails.
void write_family(const fs::path& dir) {
    std::istringstream example(read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.dat"));
    std::string csv = "sample,conc,rate,type\n", conc, rate, type;
    for (int i = 0; example >> conc >> rate >> type; ++i)
        csv += (i % 2 ? "b," : "a,") + conc + "," + rate + "," + type + "\n";
    write_file(dir / "two.csv", csv);
    write_file(dir / "bad.dat", "0.1 0.9 12\n");
}

TEST(ComparisonOutputs, EveryOutputCarriesTheComparisons) {
    TempDir dir;
    write_family(dir.path());
    const CommandRun run = run_command(
        fit_binary,
        {"--compare", "--json", "r.json", "--jsonl", "r.jsonl", "--comparisons-csv", "c.csv", "two.csv", "bad.dat"},
        dir.path());
    EXPECT_EQ(run.exit_status, 1) << run.err;  // bad.dat failed
    const Json document = Json::parse(read_file(dir.path() / "r.json"));
    const Json& comparisons = document["comparisons"];
    ASSERT_EQ(comparisons.size(), 3u);
    const char* hypotheses[] = {"K", "P", "curve"};
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& c = comparisons[i];
        SCOPED_TRACE(hypotheses[i]);
        EXPECT_EQ(c["family"], "all");
        EXPECT_EQ(c["hypothesis"], hypotheses[i]);
        EXPECT_EQ(c["data_sets"], (Json{"two.csv:a", "two.csv:b"}));
        EXPECT_EQ(c["end"], "compared");
        EXPECT_EQ(c["df"], i == 2 ? 3 : 1);
        // The statistic is twice the gap between the separate and the shared fits.
        const double separate = c["logLik_separate"], shared = c["logLik_shared"], statistic = c["statistic"];
        EXPECT_NEAR(statistic, 2.0 * (separate - shared), 1e-12);
        EXPECT_GE(statistic, 0.0);
        // The failed data set is left out with a word.
        EXPECT_NE(c["warnings"].dump().find("bad.dat"), std::string::npos) << c["warnings"].dump();
    }
    // The separate fits are the data sets' own.
    const double own = document["data_sets"][0]["models"]["model2"]["logLik"].get<double>() +
                       document["data_sets"][1]["models"]["model2"]["logLik"].get<double>();
    EXPECT_NEAR(comparisons[0]["logLik_separate"].get<double>(), own, 1e-12 * std::abs(own));

    std::istringstream lines(read_file(dir.path() / "r.jsonl"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    EXPECT_EQ(Json::parse(last), (Json{{"comparisons", comparisons}}));

    const std::string csv = read_file(dir.path() / "c.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "family,hypothesis,data_sets,end,term,estimate,conf_low,conf_high,logLik_separate,logLik_shared,"
              "statistic,df,p_value,p_value_bootstrap,warnings");
    EXPECT_NE(csv.find("\nall,K,two.csv:a;two.csv:b,compared,K,"), std::string::npos) << csv;
    EXPECT_NE(run.out.find("\nComparisons\n\n  Family all (2 data sets: two.csv:a, two.csv:b)\n  Shared K: K "),
              std::string::npos)
        << run.out;
}

TEST(ComparisonOutputs, OptionsOfTheComparisonsNeedCompare) {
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
    TempDir dir;
    for (const auto& c : cases) {
        const CommandRun run = run_command(fit_binary, c.args, dir.path());
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, c.message + "\nRun with --help for more information.\n");
    }
}

}  // namespace
}  // namespace tarnek::testing
