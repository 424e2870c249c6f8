// Files as labs' spreadsheets export them, kept as files: each is read into
// its data sets, with what was left out said.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_set_checks.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedSet;

const fs::path exports = fs::path(TARNEK_TEST_DATA) / "fit" / "csv";

TEST(LabExports, EachExportIsReadIntoItsDataSets) {
    InputOptions german;
    german.columns = {{"sample", "Probe"}, {"conc", "Konz."}, {"rate", "Rate"}};
    const struct {
        const char* file;
        InputOptions options;
        std::vector<ExpectedSet> sets;
        std::vector<std::vector<std::string>> warnings;
    } cases[] = {
        // A byte order mark, CR LF, semicolons and decimal commas, names of
        // its own, a missing rate and Excel's empty rows at the end.
        {"semicolon_decimal_comma.csv",
         german,
         {{"A", {{0.05, 0.92, 12}, {0.1, 0.11, 13}}, {2, 3}}, {"B", {{1.5, 0.8, 12}}, {5}}},
         {{"the column 'Datum' is not used"},
          {"the column 'Datum' is not used",
           "1 observation with a missing concentration or rate is left out (line 4)"}}},
        {"tab_separated.txt",
         {},
         {{"A", {{0.05, 0.92, 12}, {0.1, 0.11, 13}}, {2, 3}}, {"B", {{0.2, 0.6, 13}}, {5}}},
         {{"the column 'note' is not used"},
          {"the column 'note' is not used",
           "1 observation with a missing concentration or rate is left out (line 4)"}}},
        // Quoted notes and a sample name over two lines, quotes within.
        {"quoted_notes.csv",
         {},
         {{"A", {{0.05, 0.92, 12}, {0.1, 0.11, 13}}, {2, 4}}, {"B\\x0D\\x0A2", {{0.2, 0.7, 12}}, {5}}},
         {{"the column 'note' is not used"}, {"the column 'note' is not used"}}},
        {"excel_trailing.csv", {}, {{"", {{0.05, 0.92, 12}, {0.1, 0.11, 13}}, {2, 3}}}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (exports / c.file).string();
        std::vector<InputDataSet> sets = read_input_file(path, c.options);
        std::vector<ExpectedSet> expected = c.sets;
        for (ExpectedSet& e : expected) e.name = e.name.empty() ? path : path + ":" + e.name;
        testing::expect_sets(sets, expected);
        for (std::size_t i = 0; i < sets.size() && i < c.warnings.size(); ++i)
            EXPECT_EQ(sets[i].warnings, c.warnings[i]);
    }
}

}  // namespace
}  // namespace tarnek
