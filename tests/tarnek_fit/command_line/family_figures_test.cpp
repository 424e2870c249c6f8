// The figures of a compared family, written by tarnek-fit as a process: the
// documentation's own, byte for byte; their names beside the data sets'; in
// every format.

#include <algorithm>
#include <cstdio>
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

const std::string fit_binary = TARNEK_FIT_BINARY;
const fs::path source = TARNEK_SOURCE_DIR;

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string three_digits(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", x);
    return text;
}

// The example's two replicates compared, as the README shows them (made by
// docs/make-family-figures.sh); the caption's numbers are the JSON's.
TEST(FamilyFigureOutputs, TheExampleFamilyIsTheDocumentationsFigures) {
    TempDir dir;
    write_file(dir.path() / "ch4mm-replicates.csv", read_file(source / "examples" / "ch4mm-replicates.csv"));
    const CommandRun run = run_command(
        fit_binary, {"--quiet", "--compare", "--plots", "figures", "--json", "r.json", "ch4mm-replicates.csv"},
        dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir.path() / "figures" / "family-all-forest.svg"),
              read_file(source / "docs" / "ch4mm-replicates-forest.svg"));
    EXPECT_EQ(read_file(dir.path() / "figures" / "family-all-curves.svg"),
              read_file(source / "docs" / "ch4mm-replicates-curves.svg"));
    const std::string forest = read_file(dir.path() / "figures" / "family-all-forest.svg");
    const nlohmann::json document = nlohmann::json::parse(read_file(dir.path() / "r.json"));
    int checked = 0;
    for (const nlohmann::json& c : document["comparisons"]) {
        const std::string hypothesis = c["hypothesis"];
        if (hypothesis == "curve") continue;
        ++checked;
        std::string line = ">Shared ";
        line += hypothesis;
        line += ": statistic ";
        line += three_digits(c["statistic"]);
        line += ", df ";
        line += std::to_string(c["df"].get<int>());
        line += ", P-value ";
        line += three_digits(c["p_value"]);
        line += "</text>";
        EXPECT_NE(forest.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(checked, 2);  // P and K
}

// A data set named as a family's figure keeps its name; the family's two
// figures move on together. Without --compare, or without --plots, there
// are none.
TEST(FamilyFigureOutputs, NamesBesideTheDataSetsAndOnlyWhenAskedFor) {
    TempDir dir;
    const std::string example = read_file(source / "examples" / "ch4mm.dat");
    write_file(dir.path() / "family-all-forest", example);
    write_file(dir.path() / "b.dat", example);
    const CommandRun run = run_command(
        fit_binary,
        {"--quiet", "--no-intervals", "--compare", "--share", "K", "--plots", "figures", "family-all-forest", "b.dat"},
        dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(files_in(dir.path() / "figures"),
              (std::vector<std::string>{"b.dat.svg", "family-all-2-curves.svg", "family-all-2-forest.svg",
                                        "family-all-forest.svg"}));
    EXPECT_NE(read_file(dir.path() / "figures" / "family-all-forest.svg").find("<title>Fit of family-all-forest"),
              std::string::npos);
    const std::string forest = read_file(dir.path() / "figures" / "family-all-2-forest.svg");
    EXPECT_NE(forest.find("<title>Comparison of family all</title>"), std::string::npos);
    // P was not among the hypotheses: its shared row says so.
    EXPECT_NE(forest.find(">Shared P: not tested</text>"), std::string::npos) << forest;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--quiet", "--no-intervals", "--plots", "alone", "b.dat"},
          std::vector<std::string>{"--no-intervals", "--compare", "--json", "r.json", "b.dat", "family-all-forest"}}) {
        const CommandRun other = run_command(fit_binary, args, dir.path());
        EXPECT_EQ(other.exit_status, 0) << other.err;
    }
    EXPECT_EQ(files_in(dir.path() / "alone"), (std::vector<std::string>{"b.dat.svg"}));
}

// With --compare-by, every family has its own two figures, named by its
// value, each drawn from its own data sets and comparisons.
TEST(FamilyFigureOutputs, EveryFamilyOfAColumnHasItsFigures) {
    TempDir dir;
    std::istringstream replicates(read_file(source / "examples" / "ch4mm-replicates.csv"));
    std::string csv = "sample,site,conc,rate,type\n", line;
    std::getline(replicates, line);
    while (std::getline(replicates, line)) {
        const std::string sample = line.substr(0, line.find(','));
        const std::string rest = line.substr(line.find(','));
        csv += sample + ",north" + rest + "\n";
        csv += sample + "-2,Teich S\u00fcd" + rest + "\n";
    }
    write_file(dir.path() / "sites.csv", csv);
    const CommandRun run = run_command(
        fit_binary, {"--quiet", "--no-intervals", "--compare-by", "site", "--plots", "figures", "sites.csv"},
        dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> families;
    for (const std::string& name : files_in(dir.path() / "figures"))
        if (name.starts_with("family-")) families.push_back(name);
    EXPECT_EQ(families,
              (std::vector<std::string>{"family-Teich_S\u00fcd-curves.svg", "family-Teich_S\u00fcd-forest.svg",
                                        "family-north-curves.svg", "family-north-forest.svg"}));
    const std::string north = read_file(dir.path() / "figures" / "family-north-forest.svg");
    const std::string south = read_file(dir.path() / "figures" / "family-Teich_S\u00fcd-forest.svg");
    EXPECT_NE(north.find(">sites.csv:first</text>"), std::string::npos);
    EXPECT_EQ(north.find("first-2"), std::string::npos);
    EXPECT_NE(south.find(">sites.csv:first-2</text>"), std::string::npos);
    EXPECT_NE(south.find("<title>Comparison of family Teich S\u00fcd</title>"), std::string::npos);
    // The same observations in both: the same tests.
    EXPECT_NE(north.find(">Shared K: statistic 3.81, df 1, P-value 0.0508</text>"), std::string::npos) << north;
    EXPECT_NE(south.find(">Shared K: statistic 3.81, df 1, P-value 0.0508</text>"), std::string::npos) << south;
}

// PDF and PNG of the family's figures as of the data sets': the PNG at the
// resolution asked for, 252 points wide, the PDF a page of that width.
TEST(FamilyFigureOutputs, EveryFigureFormat) {
    ASSERT_TRUE(fs::exists("/usr/bin/pdfinfo")) << "install poppler-utils";
    TempDir dir;
    write_file(dir.path() / "ch4mm-replicates.csv", read_file(source / "examples" / "ch4mm-replicates.csv"));
    const CommandRun run = run_command(fit_binary,
                                       {"--quiet", "--compare", "--no-intervals", "--plots", "figures",
                                        "--figure-format", "pdf,png", "--dpi", "144", "ch4mm-replicates.csv"},
                                       dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    for (const std::string stem : {"family-all-forest", "family-all-curves"}) {
        SCOPED_TRACE(stem);
        const std::string png = read_file(dir.path() / "figures" / (stem + ".png"));
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // The header's width, big-endian: 252 points at 2 pixels a point.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
        EXPECT_EQ(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), 504);
        const CommandRun info =
            run_command("/usr/bin/pdfinfo", {(dir.path() / "figures" / (stem + ".pdf")).string()}, dir.path());
        ASSERT_EQ(info.exit_status, 0) << info.err;
        EXPECT_NE(info.out.find("Page size:       252 x "), std::string::npos) << info.out;
    }
}

}  // namespace
}  // namespace tarnek::testing
