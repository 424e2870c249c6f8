// The batch as a stream: JSON Lines beside the JSON document, and the
// progress bar's line.

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/command_run.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/command_line/progress_bar.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const std::string fit_binary = TARNEK_FIT_BINARY;

// Its first line the version and the options, then a line a data set, each
// the document's object for it; failed data sets too.
TEST(StreamedOutputs, JsonLinesHoldTheDocumentsDataSets) {
    TempDir dir;
    write_file(dir.path() / "ch4mm.csv", read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.csv"));
    write_file(dir.path() / "bad.dat", "0.1 0.9 12\n");
    const CommandRun run = run_command(
        fit_binary, {"--quiet", "--json", "all.json", "--jsonl", "all.jsonl", "ch4mm.csv", "bad.dat"}, dir.path());
    EXPECT_EQ(run.exit_status, 1) << run.err;
    const Json document = Json::parse(read_file(dir.path() / "all.json"));
    std::istringstream lines(read_file(dir.path() / "all.jsonl"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(Json::parse(line), (Json{{"version", document["version"]}, {"options", document["options"]}}));
    std::size_t i = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(i, document["data_sets"].size());
        EXPECT_EQ(Json::parse(line), document["data_sets"][i]) << i;
        ++i;
    }
    EXPECT_EQ(i, 2u);
}

TEST(StreamedOutputs, TheProgressLineSaysWhatIsDoneAndWhatIsLeft) {
    using std::chrono::seconds;
    const struct {
        std::size_t done;
        std::optional<double> share;
        long long elapsed;
        std::string line;
    } cases[] = {
        {4500, 0.45, 12, "[#############-----------------] 45% 4500 data sets, 0:12 elapsed, about 0:15 left"},
        {1, std::nullopt, 75, "1 data set, 1:15 elapsed"},
        {10, 0.0, 3, "[------------------------------] 0% 10 data sets, 0:03 elapsed"},
        {200000, 1.0, 3725, "[##############################] 100% 200000 data sets, 1:02:05 elapsed, about 0:00 left"},
    };
    for (const auto& c : cases) EXPECT_EQ(progress_line(c.done, c.share, seconds(c.elapsed)), c.line);
}

}  // namespace
}  // namespace tarnek::testing
