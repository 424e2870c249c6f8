// --compare-by COLUMN end to end: a family of each value of a column, in
// every output, each family compared as --compare compares its data sets
// alone; what fails, and the options that cannot go together.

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
// Three sites: north with samples a and b (the example split in two), south
// with c and d (the example with other rates), east with e alone. The
// samples come a, c, b, d, e, so that the families are not contiguous.
const fs::path recorded = fs::path(TARNEK_TEST_DATA) / "fit" / "compare_by";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string copied_sites(const fs::path& dir) {
    fs::copy_file(recorded / "sites.csv", dir / "sites.csv");
    return "sites.csv";
}

TEST(CompareBy, EveryOutputCarriesEveryFamilyInTheOrderItCame) {
    TempDir dir;
    const std::string sites = copied_sites(dir.path());
    const CommandRun run = run_command(
        fit_binary, {"--compare-by", "site", "--comparisons-csv", "comparisons.csv", "--jsonl", "r.jsonl", sites},
        dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir.path() / "comparisons.csv"), read_file(recorded / "comparisons.csv"));
    EXPECT_EQ(run.out, read_file(recorded / "stdout.txt"));
    // The JSON document's comparisons are JSON Lines' last line.
    const CommandRun json =
        run_command(fit_binary, {"--compare-by", "site", "--json", "r.json", "-q", sites}, dir.path());
    EXPECT_EQ(json.exit_status, 0) << json.err;
    const std::string document = read_file(dir.path() / "r.json");
    ASSERT_NE(document.find("\"comparisons\""), std::string::npos);
    const std::vector<std::string> jsonl = lines_of(read_file(dir.path() / "r.jsonl"));
    ASSERT_FALSE(jsonl.empty());
    EXPECT_EQ(Json::parse(jsonl.back()), (Json{{"comparisons", Json::parse(document)["comparisons"]}}));
}

// Each family's comparisons are those of --compare on a file of its data
// sets alone (named the same, in another directory), but for its name.
TEST(CompareBy, AFamilyIsComparedAsItsDataSetsAloneAre) {
    TempDir dir;
    const std::string sites = copied_sites(dir.path());
    const CommandRun run = run_command(
        fit_binary, {"--compare-by", "site", "--pairwise", "--comparisons-csv", "c.csv", "-q", sites}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::vector<std::string> by_site = lines_of(read_file(dir.path() / "c.csv"));
    const std::vector<std::string> rows = lines_of(read_file(recorded / "sites.csv"));
    std::vector<std::string> expected{by_site.front()};
    for (const std::string site : {"north", "south", "east"}) {
        TempDir alone;
        std::string csv = rows.front() + "\n";
        for (const std::string& row : rows)
            if (row.starts_with(site + ",")) csv += row + "\n";
        write_file(alone.path() / "sites.csv", csv);
        const CommandRun compared = run_command(
            fit_binary, {"--compare", "--pairwise", "--comparisons-csv", "c.csv", "-q", "sites.csv"}, alone.path());
        ASSERT_EQ(compared.exit_status, 0) << compared.err;
        const std::vector<std::string> own = lines_of(read_file(alone.path() / "c.csv"));
        ASSERT_EQ(own.size(), 4u) << site;
        for (std::size_t i = 1; i < own.size(); ++i) {
            ASSERT_TRUE(own[i].starts_with("all,"));
            expected.push_back(site + own[i].substr(3));
        }
    }
    EXPECT_EQ(by_site, expected);
}

TEST(CompareBy, TheOutputsAreTheSameBytesOnAnyThreads) {
    TempDir dir;
    const std::string sites = copied_sites(dir.path());
    for (const std::string threads : {"1", "4"}) {
        const CommandRun run = run_command(fit_binary,
                                           {"--compare-by", "site", "--bootstrap", "19", "--threads", threads, "--json",
                                            "r" + threads + ".json", "-q", sites},
                                           dir.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
    }
    EXPECT_EQ(read_file(dir.path() / "r1.json"), read_file(dir.path() / "r4.json"));
}

// A data set whose rows name two families fails alone, and so does a file
// without the column, whole: the others are compared.
TEST(CompareBy, WhatCannotNameItsFamilyFailsAndTheRestIsCompared) {
    TempDir dir;
    // Sample b's rows begin on line 34; its fifth, line 38, says south.
    std::vector<std::string> rows = lines_of(read_file(recorded / "sites.csv"));
    ASSERT_TRUE(rows[33].starts_with("north,b,") && rows[37].starts_with("north,b,"));
    rows[37].replace(0, 5, "south");
    std::string csv;
    for (const std::string& row : rows) csv += row + "\n";
    write_file(dir.path() / "sites.csv", csv);
    write_file(dir.path() / "plain.csv", "conc,rate,type\n0.1,0.9,12\n");
    write_file(dir.path() / "plain.dat", "0.1 0.9 12\n");
    const CommandRun run = run_command(
        fit_binary, {"--compare-by", "site", "--comparisons-csv", "c.csv", "-q", "sites.csv", "plain.csv", "plain.dat"},
        dir.path());
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err,
              "tarnek-fit: sites.csv:b: sites.csv:38:1: 'south' in column 'site' differs from 'north' on line 34: the "
              "rows of a data set name one family\n"
              "tarnek-fit: plain.csv:1: missing column 'site', whose values name the families compared\n"
              "tarnek-fit: plain.dat: missing column 'site', whose values name the families compared (an "
              "observation file has no header)\n");
    const std::vector<std::string> compared = lines_of(read_file(dir.path() / "c.csv"));
    ASSERT_EQ(compared.size(), 10u);
    // North is left with a alone; b is in no family, so no family notes it.
    EXPECT_TRUE(compared[1].starts_with("north,K,sites.csv:a,too_few_data_sets,")) << compared[1];
    EXPECT_TRUE(compared[4].starts_with("south,K,sites.csv:c;sites.csv:d,compared,")) << compared[4];
    EXPECT_TRUE(compared[9].starts_with("east,curve,sites.csv:e,too_few_data_sets,")) << compared[9];
}

TEST(CompareBy, UsageErrorsComeBeforeAnythingIsRead) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--compare", "--compare-by", "site", "missing.csv"},
         "--compare-by: not with --compare, which puts every data set in one family"},
        {{"--compare-by", "", "missing.csv"}, "--compare-by: expected a column name"},
        {{"--pairwise", "missing.csv"}, "--pairwise: needs --compare or --compare-by"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const CommandRun run = run_command(fit_binary, c.args, dir.path());
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, c.message + "\nRun with --help for more information.\n");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace tarnek::testing
