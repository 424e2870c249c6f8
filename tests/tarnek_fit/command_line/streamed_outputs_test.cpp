// The batch as a stream: JSON Lines beside the JSON document, and the
// progress bar's line.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// A CSV file of `samples` samples, sixteen rows each, their rates along a
// saturating curve with a little noise; `returning` comes back once after
// the others when it is not negative.
std::string samples_csv(int samples, int returning = -1) {
    const double conc[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
    std::string text = "sample,conc,rate,type\n";
    const auto rows = [&](int i) {
        for (int j = 0; j < 8; ++j) {
            const double f = (0.1 + 0.001 * (i % 97)) * conc[j] / (0.02 + 0.0005 * (i % 61) + conc[j]);
            const double noise = 0.004 * std::sin(1.7 * (16 * i + j));
            for (const auto& [rate, type] : {std::pair(1.0 - f + noise, ",12\n"), std::pair(f - noise, ",13\n")}) {
                text.append("S").append(std::to_string(i)).append(",").append(std::to_string(conc[j]));
                text.append(",").append(std::to_string(rate)).append(type);
            }
        }
    };
    for (int i = 0; i < samples; ++i) rows(i);
    if (returning >= 0) rows(returning);
    return text;
}

// A file's samples are analysed while the first pass over it still runs, on
// the condition that it passes. When it does not (the samples interleave, a
// line is too long, a quote is never closed), every output is what reading
// the file whole gives: the same bytes as the file read from standard input,
// which has no first pass, but for the name.
TEST(StreamedOutputs, AFileTheFirstPassFailsGivesWhatReadingItWholeGives) {
    const std::string together = samples_csv(1500);
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"samples together", together},
        {"a sample that comes back at the end", samples_csv(1500, 3)},
        {"a line too long at the end", together + "S9,1,2,12," + std::string(300, 'n') + "\n"},
        {"a quote never closed at the end", together + "S9,1,2,\"12\n"},
    };
    const std::vector<std::string> outputs = {"o.json", "o.jsonl", "o.csv", "o.html"};
    const auto run_on = [&](const fs::path& dir, const std::string& input, const std::string& stdin_bytes) {
        std::vector<std::string> arguments = {"--threads", "8", "--no-intervals", "--max-line", "256"};
        for (const std::string& output : outputs) {
            arguments.push_back("--" + output.substr(2));
            arguments.push_back(output);
        }
        arguments.push_back(input);
        return run_command(fit_binary, arguments, dir, stdin_bytes);
    };
    const auto replaced = [](std::string text, std::string_view what, std::string_view by) {
        for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += by.size())
            text.replace(at, what.size(), by);
        return text;
    };
    const auto as_file = [&](const std::string& text) { return replaced(text, "stdin", "f.csv"); };
    // The report breaks a name at its dots, "f.<wbr>csv", but not in a message.
    const auto unbroken = [&](const std::string& text) { return replaced(text, "<wbr>", ""); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir streamed, whole;
        write_file(streamed.path() / "f.csv", c.contents);
        const CommandRun from_file = run_on(streamed.path(), "f.csv", "");
        const CommandRun from_stdin = run_on(whole.path(), "-", c.contents);
        EXPECT_EQ(from_file.exit_status, from_stdin.exit_status);
        EXPECT_EQ(from_file.out, as_file(from_stdin.out));
        EXPECT_EQ(from_file.err, as_file(from_stdin.err));
        for (const std::string& output : outputs) {
            SCOPED_TRACE(output);
            const std::string from_file_bytes = read_file(streamed.path() / output);
            const std::string from_stdin_bytes = as_file(read_file(whole.path() / output));
            if (output == "o.html") {
                EXPECT_EQ(unbroken(from_file_bytes), unbroken(from_stdin_bytes));
            } else {
                EXPECT_EQ(from_file_bytes, from_stdin_bytes);
            }
        }
    }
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
