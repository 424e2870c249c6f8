// The column whose value names each data set's family: read from CSV files,
// workbook sheets and streamed files by the table's rules, with a data set
// whose rows disagree, or name none, failing alone.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include "data_set_checks.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace tarnek {
namespace {

// A data set as read: its name, family and error (empty when read).
struct Told {
    // The input's name, followed by ":" and the sample when the input has a sample column:
    // "data.csv:a" for sample a, plain "data.csv" without one.
    std::string name;
    // Empty when the rows disagree or one of them names no family. An error does not imply an
    // empty family: a set that failed on a bad number still carries the family its rows agreed on.
    std::optional<std::string> family;
    std::string error;
};

// Compares name, family and error only, in order; observations, lines and warnings go unchecked
// here. The size assertion guards the indexing of both vectors, and on failure it leaves this
// helper but not the calling test.
void expect_told(const std::vector<InputDataSet>& got, const std::vector<Told>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_EQ(got[i].family, expected[i].family);
        EXPECT_EQ(got[i].error, expected[i].error);
    }
}

// Leaves the other options at their defaults. The name given need not match the header's case:
// "SITE" finds "Site (plot)", and "Plot" finds "plot".
InputOptions by_column(const std::string& column) {
    InputOptions options;
    options.family_column = column;
    return options;
}

// One text, the column asked for, and the sets expected from it in the order their samples first
// appear.
struct FamilyCase {
    const char* what;
    std::string column;
    std::string contents;
    std::vector<Told> sets;
};

TEST(FamilyColumn, EachDataSetTakesTheFamilyItsRowsName) {
    const FamilyCase cases[] = {
        {"by sample, each sample's value; a quoted value keeps its comma",
         "site",
         "site,sample,conc,rate,type\nnorth,a,1,2,12\n\"south, lower\",b,1,2,12\nnorth,a,2,3,13\n",
         {{"data.csv:a", "north", ""}, {"data.csv:b", "south, lower", ""}}},
        {"the column named in any case, with a unit, anywhere in the header",
         "SITE",
         "conc,rate,Site (plot),type\n1,2,P1,12\n2,3,P1,13\n",
         {{"data.csv", "P1", ""}}},
        {"a column read as well may name the families too",
         "sample",
         "sample,conc,rate,type\na,1,2,12\nb,1,2,12\n",
         {{"data.csv:a", "a", ""}, {"data.csv:b", "b", ""}}},
        {"a row left out for a missing rate still names its family",
         "site",
         "site,sample,conc,rate,type\nx,a,1,2,12\ny,a,2,NA,13\nx,b,1,2,12\n",
         {{"data.csv:a", std::nullopt,
           "data.csv:3:1: 'y' in column 'site' differs from 'x' on line 2: the rows of a data set name one family"},
          {"data.csv:b", "x", ""}}},
        {"an empty value fails its data set alone",
         "site",
         "site,sample,conc,rate,type\nx,a,1,2,12\n,a,2,3,13\nx,b,1,2,12\n",
         {{"data.csv:a", std::nullopt, "data.csv:3:1: empty family name in column 'site'"}, {"data.csv:b", "x", ""}}},
        {"a data set failed by a value keeps the family its rows named",
         "site",
         "site,sample,conc,rate,type\nx,a,1,2,12\nx,a,oops,3,13\n",
         {{"data.csv:a", "x", "data.csv:3:5: expected a number, found 'oops'"}}},
        {"a value is made safe as a name, compared as written",
         "site",
         "site,conc,rate,type\nbad\x01,1,2,12\n",
         {{"data.csv", "bad\\x01", ""}}},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is passed in directly, so no file is written; "data.csv" serves only as the
        // prefix of set names and messages.
        expect_told(read_data_sets("data.csv", c.contents, by_column(c.column)), c.sets);
    }
}

TEST(FamilyColumn, TheColumnIsUsedNotLeftAsUnused) {
    const std::vector<InputDataSet> sets =
        read_data_sets("data.csv", "site,note,conc,rate,type\nx,n,1,2,12\n", by_column("site"));
    // Stops the test before sets[0] is indexed if nothing came back.
    ASSERT_EQ(sets.size(), 1u);
    // The whole list is compared, so a warning that also mentioned 'site', or a second one, would
    // fail here.
    EXPECT_EQ(sets[0].warnings, std::vector<std::string>{"the column 'note' is not used"});
    // Without the families asked for, the column is one not used.
    EXPECT_EQ(read_data_sets("data.csv", "site,conc,rate,type\nx,1,2,12\n")[0].warnings,
              std::vector<std::string>{"the column 'site' is not used"});
    // Nullopt without an error: no family was asked for, which differs from a family that could
    // not be told.
    EXPECT_EQ(read_data_sets("data.csv", "site,conc,rate,type\nx,1,2,12\n")[0].family, std::nullopt);
}

// A fault in the header, or having none, is not tied to a sample. The first text holds samples a
// and b, yet one set named plain "data.csv" is expected, not one failure per sample.
TEST(FamilyColumn, AnInputWithoutTheColumnFailsWhole) {
    const struct {
        const char* what;
        std::string contents;
        std::string error;
    } cases[] = {
        {"a CSV file without it", "sample,conc,rate,type\na,1,2,12\nb,1,2,12\n",
         "data.csv:1: missing column 'site', whose values name the families compared"},
        {"a CSV file with it twice", "site,conc,Site,rate,type\na,1,a,2,12\n", "data.csv:1:11: repeated column 'Site'"},
        {"an observation file, which has no header", "0.1 0.9 12\n0.2 0.8 13\n",
         "data.csv: missing column 'site', whose values name the families compared (an observation file has no "
         "header)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Besides the message, this requires that the failed set holds no observations and no line
        // numbers. In the repeated-column case, 1:11 is where the second "Site" begins, after
        // "site,conc,".
        testing::expect_failure(read_data_sets("data.csv", c.contents, by_column("site")), "data.csv", c.error);
    }
}

// A file whose samples come together is streamed, one sample at a time: the
// families are the same as the whole file's.
TEST(FamilyColumn, AStreamedFileTellsTheSameFamilies) {
    const std::string contents =
        "site,sample,conc,rate,type\nx,a,1,2,12\nx,a,2,3,13\ny,b,1,2,12\nz,b,2,3,13\nx,c,1,2,12\n";
    testing::TempDir dir;
    const std::string file = (dir.path() / "sites.csv").string();
    testing::write_file(file, contents);
    const std::vector<Told> expected = {
        {file + ":a", "x", ""},
        {file + ":b", std::nullopt,
         file + ":5:1: 'z' in column 'site' differs from 'y' on line 4: the rows of a data set name one family"},
        {file + ":c", "x", ""}};
    expect_told(read_input_file(file, by_column("site")), expected);
    // The path is passed as the name here, so that set names and messages carry the same prefix as
    // those from the file and one expected list serves both readings.
    expect_told(read_data_sets(file, contents, by_column("site")), expected);
}

// In a sheet, a number cell names its family by its shortest text, as it
// names a sample; a text cell by its text; a row without the cell, none.
TEST(FamilyColumn, ASheetsCellsNameFamiliesAsTheirText) {
    testing::TempDir dir;
    const std::string file = (dir.path() / "sites.xlsx").string();
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    const char* header[] = {"sample", "conc", "rate", "type", "plot"};
    for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    // Sample A's rows agree on a number, B has a text cell, and C's second row lacks the cell, so
    // C alone must fail even though its first row names 2.5.
    const struct {
        const char* sample;
        double plot;  // < 0: a text cell "east"; 0: no cell
    } rows[] = {{"A", 2.5}, {"A", 2.5}, {"B", -1}, {"C", 2.5}, {"C", 0}};
    // The library counts rows and columns from 0, and row 0 holds the header, so data starts at r
    // + 1. The last entry, r = 4, lands in row index 5, which a sheet shows as row 6; with plot at
    // column index 4 its missing cell is E6, as the expected message says.
    for (lxw_row_t r = 0; r < 5; ++r) {
        worksheet_write_string(sheet, r + 1, 0, rows[r].sample, nullptr);
        worksheet_write_number(sheet, r + 1, 1, 0.1 * (r + 1), nullptr);
        worksheet_write_number(sheet, r + 1, 2, 0.5, nullptr);
        worksheet_write_number(sheet, r + 1, 3, 12, nullptr);
        if (rows[r].plot > 0) worksheet_write_number(sheet, r + 1, 4, rows[r].plot, nullptr);
        if (rows[r].plot < 0) worksheet_write_string(sheet, r + 1, 4, "east", nullptr);
    }
    // Closing is what writes the file, so it has to succeed before the reading below; it also
    // frees the workbook, after which book and sheet must not be used.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    // Asked for as "Plot" while the header says "plot": the match ignores case, and the message
    // shows the header's spelling.
    expect_told(read_input_file(file, by_column("Plot")),
                {{file + ":A", "2.5", ""},
                 {file + ":B", "east", ""},
                 {file + ":C", std::nullopt, file + ":Data!E6: empty family name in column 'plot'"}});
}

}  // namespace
}  // namespace tarnek
