// Observation files read with the console program's free-form reader.

#include "tarnek_fit/input/observation_file.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_set_checks.hpp"
#include "support/fake_console.hpp"
#include "support/process_run.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedSet;

// Holds the free-form observation reader to three measures: literal observations, the values the
// console program's run-time object reads from the same bytes, and exact error texts. The text
// goes to the reader as a string, so the file name is a label that returns as the data set's name
// and as the start of each message. Good and bad inputs are tables run in a loop, each case traced
// by its description. The comparison with the console program works on real files, since that path
// opens a channel on disk.
const std::string file_name = "ch4mm.dat";

struct GoodCase {
    const char* what;
    std::string contents;
    std::vector<Observation> observations;
    std::vector<int> lines;
};

TEST(ObservationFile, ReadsEveryLayoutTheFreeFormReaderTakes) {
    const GoodCase cases[] = {
        {"blanks, tabs, commas and Fortran exponents",
         " 0.005   0.9786  12\n8.4d-01,\t1.5E+00 , 13\n",
         {{0.005, 0.9786, 12}, {0.84, 1.5, 13}},
         {1, 2}},
        {"an observation spanning lines, past an empty one",
         "0.1\n0.2\n\n12\n0.3 0.4 13\n",
         {{0.1, 0.2, 12}, {0.3, 0.4, 13}},
         {1, 5}},
        {"blank lines first; CR LF, lone CR and no line end at the last",
         "\n  \r\n1 2 12\r\n3 4 13\r5 6 14",
         {{1, 2, 12}, {3, 4, 13}, {5, 6, 14}},
         {3, 4, 5}},
        {"a comma or a slash may end the line after the third value",
         "1 2 12,\n3 4 13 / a note\n",
         {{1, 2, 12}, {3, 4, 13}},
         {1, 2}},
        {"an empty entry and a slash leave zeros; a repeat count fills two values",
         "1,,12\n2*5 13\n7 /\n",
         {{1, 0, 12}, {5, 5, 13}, {7, 0, 0}},
         {1, 2, 3}},
        {"a line beginning with Ctrl-Z ends the file", "1 2 12\n\x1a\n3 4 13\n", {{1, 2, 12}}, {1}},
        {"a type of any value is kept", "1 2 -3\n", {{1, 2, -3}}, {1}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::expect_set(read_observation_file(file_name, c.contents),
                            ExpectedSet{file_name, c.observations, c.lines});
    }
}

TEST(ObservationFile, HasNoCapOnTheNumberOfObservations) {
    std::string contents;
    // Each observation's concentration is its own line number, so the last value and the last line
    // must both equal the count.
    constexpr int count = 5000;
    for (int i = 1; i <= count; ++i) contents += std::to_string(i) + " 0.5 12\n";
    const InputDataSet set = read_observation_file(file_name, contents);
    ASSERT_EQ(set.observations.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(set.observations.back().conc, count);
    EXPECT_EQ(set.lines.back(), count);
}

// The console program's own path: a channel of the run-time object, read one
// observation at a time until the end of the file.
std::vector<Observation> read_as_the_console_program(const fs::path& file) {
    // Declared before the run-time object, which is built on it, and so destroyed after it.
    testing::FakeConsole console;
    RunTime rt(console);
    constexpr int channel = 7;
    rt.open_channel(channel, file.string());
    std::vector<Observation> out;
    for (;;) {
        // A new object for each read, so that nothing of the previous observation can remain in a
        // field the read does not set.
        Observation o;
        // A true result is the only way out of the loop, and it comes before the observation is
        // stored: whatever the last read left is dropped.
        if (rt.read_free_form(channel, {o.conc, o.rate, o.carbon_type}, true)) break;
        out.push_back(o);
    }
    return out;
}

TEST(ObservationFile, GivesTheValuesTheConsoleProgramReads) {
    std::vector<fs::path> files = {fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.dat"};
    for (const auto& run : fs::directory_iterator(fs::path(TARNEK_TEST_DATA) / "runs")) {
        if (fs::exists(run.path() / "ch4mm.dat")) files.push_back(run.path() / "ch4mm.dat");
    }
    // The example alone makes one file, so at least one recorded run must have been found as well.
    ASSERT_GE(files.size(), 2u);

    // Beside the recorded files, one with every awkward layout at once.
    testing::TempDir dir;
    // It has to exist on disk because the console program's path opens it by name, while the
    // reader under test is given its bytes.
    const fs::path awkward = dir.path() / "awkward.dat";
    // No expected values are written down: both readers must agree. The first observation is 1.5,
    // 0.0025, 12; two empty entries and a 13 on the next line make the second. The long decimal is
    // 1 + 2^-53, exactly halfway between two doubles, so it shows whether both round a tie alike.
    testing::write_file(awkward,
                        "  1.5D0,\t2.5e-3 12\r\n,,\r\n13\r2*0.25\n\n14 / rest\n-0 +.5 0012\n"
                        "1.00000000000000011102230246251565404236316680908203125 1 1\n"
                        "4*\n1 2 3\n7 8 9\x1a\x1a");
    files.push_back(awkward);

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const InputDataSet set = read_observation_file(file_name, testing::read_file(file));
        EXPECT_EQ(set.error, "");
        testing::expect_observations(set.observations, read_as_the_console_program(file));
    }
}

struct BadCase {
    const char* what;
    std::string contents;
    // The whole message, compared exactly. It starts with name, line and column when one field is
    // at fault, with name and line for an observation, and with the name alone for the file.
    std::string error;
};

TEST(ObservationFile, NamesTheLineAndColumnOfWhatCannotBeRead) {
    // Columns count from 1: in the second case the tab is 1, the blank 2, 1.5 takes 3 to 5, the
    // comma 6, the blank 7, so x7y is at 8. An observation cut off by the end of the file is
    // reported at the line where it began, not where the text stops. The NUL case passes its
    // length, 7, because a string built from the bare literal would end at the zero byte.
    const BadCase cases[] = {
        {"a word for the rate", "1 2 12\n0.5 abc 12\n", "ch4mm.dat:2:5: expected a number, found 'abc'"},
        {"columns count tabs and blanks as one each", "\t 1.5, x7y 12\n",
         "ch4mm.dat:1:8: expected a number, found 'x7y'"},
        {"a field ends at a slash", "1 2x/ 12\n", "ch4mm.dat:1:3: expected a number, found '2x'"},
        {"a type with a point", "1 2 12.5\n", "ch4mm.dat:1:5: expected an integer carbon type, found '12.5'"},
        {"a type on a later line", "1\n2\n  bad\n", "ch4mm.dat:3:3: expected an integer carbon type, found 'bad'"},
        {"a type too large", "1 2 99999999999\n", "ch4mm.dat:1:5: carbon type too large, found '99999999999'"},
        {"an exponent too large", "1e99999 2 12\n", "ch4mm.dat:1:1: exponent too large, found '1e99999'"},
        {"a number too large", "1 1d400 12\n", "ch4mm.dat:1:3: number too large, found '1d400'"},
        {"a repeat count of zero", "0*1 2 12\n", "ch4mm.dat:1:1: repeat count of zero, found '0*1'"},
        {"a repeated real reaching the type", "3*1.5\n",
         "ch4mm.dat:1:1: a repeated number cannot be the carbon type, found '3*1.5'"},
        {"a long field is shortened", "1 " + std::string(30, 'x') + " 12\n",
         "ch4mm.dat:1:3: expected a number, found 'xxxxxxxxxxxxxxxxxxxx...'"},
        {"a NUL byte is shown escaped", std::string("1 \0 12\n", 7), "ch4mm.dat:1:3: expected a number, found '\\x00'"},
        {"a byte that is not UTF-8 is shown escaped", "1 2 \xff\n",
         "ch4mm.dat:1:5: expected an integer carbon type, found '\\xFF'"},
        {"values left over on a line: tarnek-fit is stricter than the console program", "1 2 12 99 98\n3 4 13\n",
         "ch4mm.dat:1:8: more than the three values of an observation on the line, found '99'"},
        {"a file joined onto one line", "1 2 12 3 4 13\n",
         "ch4mm.dat:1:8: more than the three values of an observation on the line, found '3'"},
        {"a negative concentration", "1 2 12\n -0.5 2 12\n",
         "ch4mm.dat:2: a concentration cannot be negative, found '-0.5'"},
        {"the end of the file after two values", "1 2 12\n3 4\n",
         "ch4mm.dat:2: incomplete observation at the end of the file"},
        {"the end of the file inside an observation spanning lines", "1 2 12\n\n3\n\n4\n",
         "ch4mm.dat:3: incomplete observation at the end of the file"},
        {"an empty file", "", "ch4mm.dat: no observations"},
        {"blank lines only", "  \n\t\r\n", "ch4mm.dat: no observations"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The braces make a list of one data set, the form in which the check takes its input.
        testing::expect_failure({read_observation_file(file_name, c.contents)}, file_name, c.error);
    }
}

}  // namespace
}  // namespace tarnek
