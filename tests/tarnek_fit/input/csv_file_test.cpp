// CSV files: the header, samples as data sets, and what cannot be read.

#include "tarnek_fit/input/csv_file.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_set_checks.hpp"

namespace tarnek {
namespace {

using testing::ExpectedSet;

// Also the name expected of the data set when there is no sample column; with one, the sample
// follows after a colon.
const std::string file_name = "data.csv";

// An expected set lists its name, its observations as concentration, rate and type, and the line
// on which each observation's record begins.
struct GoodCase {
    const char* what;
    std::string contents;
    std::vector<ExpectedSet> sets;
};

TEST(CsvFile, ReadsRowsIntoDataSets) {
    const GoodCase cases[] = {
        {"without a sample column, one data set named after the file",
         "conc,rate,type\n0.1,0.9,12\n0.2,0.8,13\n",
         {{"data.csv", {{0.1, 0.9, 12}, {0.2, 0.8, 13}}, {2, 3}}}},
        {"names in any case and order, long forms, blanks around fields",
         "Carbon_Type , RATE,\tConcentration\n 12 , 0.9 , 0.1\n",
         {{"data.csv", {{0.1, 0.9, 12}}, {2}}}},
        {"samples in the order they first appear; quoted names with commas and quotes",
         "sample,conc,rate,type\n\"B, \"\"x\"\"\",1,2,12\nA,3,4,13\n \"B, \"\"x\"\"\" ,5,6,12\n",
         {{"data.csv:B, \"x\"", {{1, 2, 12}, {5, 6, 12}}, {2, 4}}, {"data.csv:A", {{3, 4, 13}}, {3}}}},
        {"quoted fields hold delimiters and line breaks; the observation is on the line its record begins",
         "sample;note;conc;rate;type\n\"A\";\"first\nsecond; third\";0,1;0,9;12\n\"A\";\"\";0,2;0,8;13\n",
         {{"data.csv:A", {{0.1, 0.9, 12}, {0.2, 0.8, 13}}, {2, 4}}}},
        {"sample names are kept as written, UTF-8 included",
         "conc,rate,type,SAMPLE\n1,2,12,Moor\xC3\xA9 1\n",
         {{"data.csv:Moor\xC3\xA9 1", {{1, 2, 12}}, {2}}}},
        {"CR LF line ends, blank lines skipped, no line end at the last",
         "\r\nconc,rate,type\r\n\r\n1,2,12\r\n  \r\n3,4,13",
         {{"data.csv", {{1, 2, 12}, {3, 4, 13}}, {4, 6}}}},
        {"numbers as the free-form reader reads them, quoted ones too",
         "\"conc\",\"rate\",\"type\"\n8.4d-01,-1.5e+00,+14\n\"2.\",\".5\",\"0012\"\n",
         {{"data.csv", {{0.84, -1.5, 14}, {2, 0.5, 12}}, {2, 3}}}},
    };
    // The trace puts the case's description into the failure message, as the helper's own checks
    // cannot tell which case they are in.
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::expect_sets(read_csv_file(file_name, c.contents), c.sets);
    }
}

// The last field may be left out of a case, which then expects the error on the data set named
// after the file itself. Cases whose error belongs to one sample give that sample's data set
// instead.
struct BadCase {
    const char* what;
    std::string contents;
    std::string error;
    std::string failed_set = file_name;  // the data set the error fails
};

// The tail of the message for a missing column, kept once because several cases expect it word for
// word.
const std::string accepted =
    " (accepted: conc or concentration, rate, type or carbon_type, and optionally sample, in any case, each with its "
    "unit in parentheses or brackets if wanted)";

// Errors begin with the file, then the line and the column as far as they apply: a bad field has
// both, a wrong number of fields or a missing column has the line alone, and a file with no
// observations has neither.
TEST(CsvFile, NamesWhatCannotBeRead) {
    const std::string header = "conc,rate,type\n";
    const std::string sample_header = "sample,conc,rate,type\n";
    const BadCase cases[] = {
        {"a word for the rate", header + "1,2,12\n1, abc ,12\n", "data.csv:3:4: expected a number, found 'abc'"},
        {"columns are characters, not bytes", sample_header + "\"\xC2\xB5g\", 1x,2,12\n",
         "data.csv:2:7: expected a number, found '1x'", "data.csv:\xC2\xB5g"},
        {"a number with more after it", header + "1 2,3,12\n", "data.csv:2:1: expected a number, found '1 2'"},
        {"a number too large", header + "1e400,2,12\n", "data.csv:2:1: number too large, found '1e400'"},
        {"an exponent too large", header + "1,2e99999,12\n", "data.csv:2:3: exponent too large, found '2e99999'"},
        {"a negative concentration", header + "1,2,12\n-0.5,2,12\n",
         "data.csv:3:1: a concentration cannot be negative, found '-0.5'"},
        {"a type with a point", header + "1,2,12.0\n", "data.csv:2:5: expected an integer carbon type, found '12.0'"},
        {"an empty type", header + "1,2,\n", "data.csv:2:5: expected an integer carbon type, found an empty field"},
        {"a type too large", header + "1,2,3000000000\n", "data.csv:2:5: carbon type too large, found '3000000000'"},
        {"the first bad field of a row is named", header + "x,y,z\n", "data.csv:2:1: expected a number, found 'x'"},
        {"a missing column", "conc,type\n1,12\n", "data.csv:1: missing column 'rate'" + accepted},
        {"missing columns are named in the order conc, rate, type", "sample\nA\n",
         "data.csv:1: missing column 'conc'" + accepted},
        {"a repeated column, under another name", "conc,rate,type,Concentration\n",
         "data.csv:1:16: repeated column 'Concentration'"},
        {"a repeated column, by its unit", "conc (mM),rate,type,conc [uM]\n",
         "data.csv:1:21: repeated column 'conc [uM]'"},
        {"an empty column name before others", "conc,,rate,type\n", "data.csv:1:6: empty column name"},
        {"the header on a later line", "\n\nconc,rate\n", "data.csv:3: missing column 'type'" + accepted},
        {"too few fields", header + "1,2,12\n1,2\n", "data.csv:3: expected 3 fields, found 2"},
        {"too many fields", header + "1,2,12,\n", "data.csv:2: expected 3 fields, found 4"},
        {"a line of endless commas", header + std::string(100000, ',') + "\n",
         "data.csv:2: expected 3 fields, found 100001"},
        {"a quote never closed fails the file: every row after it is inside",
         sample_header + "B,1,2,12\n\"A,1,2,12\nC,1,2,12\n", "data.csv:3:1: unterminated quoted field"},
        {"a lone quote", sample_header + "A,1,2,\"\n", "data.csv:2:7: unterminated quoted field"},
        {"an error after a line break in a quoted field names its own line",
         "sample,note,conc,rate,type\nA,\"one\r\ntwo, \"\"three\"\"\",1, x ,12\n",
         "data.csv:3:20: expected a number, found 'x'", "data.csv:A"},
        {"text after a closing quote", sample_header + "\"A\" x,1,2,12\n", "data.csv:2:5: text after a closing quote",
         "data.csv:"},
        {"an empty sample name", sample_header + "A,1,2,12\n \"\" ,1,2,12\n", "data.csv:3:2: empty sample name",
         "data.csv:"},
        {"a header alone", header, "data.csv: no observations"},
        {"a header with an empty field at its end alone", "conc,rate,type,\n", "data.csv: no observations"},
        {"a header with samples alone", sample_header + "\r\n \r\n", "data.csv: no observations"},
        {"only missing values", header + "NA,1,12\n", "data.csv: no observations"},
        {"nothing at all", "", "data.csv: no observations"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<InputDataSet> sets = read_csv_file(file_name, c.contents);
        // Searched by name, since good samples may stand beside the failed one, as A does in the
        // case of the empty sample name.
        const auto failed =
            std::find_if(sets.begin(), sets.end(), [&](const InputDataSet& s) { return s.name == c.failed_set; });
        // Ends the test if the set is not there, as the iterator is dereferenced next.
        ASSERT_NE(failed, sets.end());
        EXPECT_EQ(failed->error, c.error);
        EXPECT_TRUE(failed->observations.empty());
    }
}

// A bad row fails its own sample's data set; the others are read as usual.
TEST(CsvFile, ABadRowCostsOnlyItsOwnSample) {
    const std::vector<InputDataSet> sets =
        read_csv_file(file_name, "sample,conc,rate,type\nA,1,2,12\nB,1,x,12\nA,3,4,13\nB,5,6,13\n,7,8,12\n");
    ASSERT_EQ(sets.size(), 3u);
    testing::expect_set(sets[0], {"data.csv:A", {{1, 2, 12}, {3, 4, 13}}, {2, 4}});
    EXPECT_EQ(sets[1].name, "data.csv:B");
    EXPECT_EQ(sets[1].error, "data.csv:3:5: expected a number, found 'x'");
    EXPECT_EQ(sets[2].name, "data.csv:");
    EXPECT_EQ(sets[2].error, "data.csv:6:1: empty sample name");
}

// The user's own names of the columns, beside the usual names of the others;
// a decimal comma asked for in a comma file's quoted fields.
TEST(CsvFile, ReadsTheUsersOwnNamesAndDecimalCommas) {
    InputOptions options;
    // Each pair gives the usual name and then the user's. The header shows three ways to match:
    // VIAL in another case, substrate with a unit after it, and CH4 (nmol) with its parentheses as
    // part of the name. As conc now means Substrate, the column headed conc is an ordinary unused
    // one, and its 7 must not turn up as a concentration.
    options.columns = {{"conc", "Substrate"}, {"rate", "CH4 (nmol)"}, {"sample", "vial"}};
    const std::vector<InputDataSet> sets =
        read_csv_file(file_name, "VIAL,substrate (mM),CH4 (nmol),type,conc\nv1,0.1,0.9,12,7\n", options);
    ASSERT_EQ(sets.size(), 1u);
    testing::expect_set(sets[0], {"data.csv:v1", {{0.1, 0.9, 12}}, {2}});
    EXPECT_EQ(sets[0].warnings, std::vector<std::string>{"the column 'conc' is not used"});
    EXPECT_EQ(sets[0].conc_unit, "mM");
    // Renamed, the usual name is missing as the column's name.
    options.columns = {{"type", "Isotope"}};
    EXPECT_EQ(read_csv_file(file_name, "conc,rate,type\n1,2,12\n", options)[0].error,
              "data.csv:1: missing column 'type'" + accepted);
    // In a file delimited by commas a decimal comma has to be quoted, or "0,5" would be split into
    // two fields.
    InputOptions comma;
    comma.decimal_comma = true;
    testing::expect_sets(read_csv_file(file_name, "conc,rate,type\n\"0,5\",\"1,25\",13\n", comma),
                         {{"data.csv", {{0.5, 1.25, 13}}, {2}}});
}

// Names are made safe where they are read: bytes that are not UTF-8 become
// U+FFFD, control characters escapes, so that no output receives them raw.
TEST(CsvFile, SampleNamesAreMadeSafe) {
    // The literals are split because a hex escape takes in every hex digit that follows: \x07b and
    // \x9B2 would each be read as one longer escape. The three names cover a lone byte that is not
    // UTF-8, control characters below 0x20, and U+009B, a control character that is correctly
    // encoded and so would pass a check of the encoding alone.
    const std::vector<InputDataSet> sets = read_csv_file(file_name,
                                                         "sample,conc,rate,type\ncaf\xE9,1,2,12\n\"a\x1b]0;title\x07"
                                                         "b\",1,2,12\nc\xC2\x9B"
                                                         "2J,1,2,12\n");
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "data.csv:caf\xEF\xBF\xBD");
    // The escape is ordinary text in the name: a backslash, an x and two digits. The doubled
    // backslash here is C++ spelling.
    EXPECT_EQ(sets[1].name, "data.csv:a\\x1B]0;title\\x07b");
    EXPECT_EQ(sets[2].name, "data.csv:c\\u009B2J");
    // Changing a name is no failure; the data set is still read.
    for (const InputDataSet& set : sets) EXPECT_EQ(set.error, "");
}

// The warnings are compared as a whole list, so an empty one asserts that the reader gave none.
struct NotedCase {
    const char* what;
    std::string contents;
    ExpectedSet set;
    std::vector<std::string> warnings;
};

// Spreadsheets' exports: columns not used, units, missing values, other
// delimiters and decimal commas, empty rows.
TEST(CsvFile, ReadsSpreadsheetExports) {
    const NotedCase cases[] = {
        {"columns not used are named once",
         "date,conc,Vial,rate,type\n2026-01-02,0.1,v1,0.9,12\n",
         {"data.csv", {{0.1, 0.9, 12}}, {2}},
         {"the columns 'date', 'Vial' are not used"}},
        {"units in parentheses or brackets",
         "conc (mM),rate [nmol g-1 h-1],type\n0.1,0.9,12\n",
         {"data.csv", {{0.1, 0.9, 12}}, {2}},
         {}},
        {"missing values are left out, their lines named",
         "conc,rate,type\n0.1,0.9,12\nNA,1,12\n0.2,,13\n0.3,NaN,13\n.,1,12\n-,1,12\n0.4,nan,13\n0.5,0.5,13\n",
         {"data.csv", {{0.1, 0.9, 12}, {0.5, 0.5, 13}}, {2, 9}},
         {"6 observations with a missing concentration or rate are left out (lines 3, 4, 5, 6, 7, 8)"}},
        {"rows of empty fields are skipped, and empty fields ending the header",
         "conc,rate,type,,\n0.1,0.9,12,,\n,,,,\n0.2,0.8,13\n",
         {"data.csv", {{0.1, 0.9, 12}, {0.2, 0.8, 13}}, {2, 4}},
         {}},
        {"semicolons with decimal commas",
         "conc;rate;type\n0,1;0,9;12\n\"0,2\";8,5e-1;13\n",
         {"data.csv", {{0.1, 0.9, 12}, {0.2, 0.85, 13}}, {2, 3}},
         {}},
        {"tabs with decimal commas, blanks around fields",
         "conc\trate\ttype\n 0,1 \t0.9\t12\n",
         {"data.csv", {{0.1, 0.9, 12}}, {2}},
         {}},
    };
    for (const NotedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<InputDataSet> sets = read_csv_file(file_name, c.contents);
        // More than one set would mean that a column not used had split the rows; the count is
        // also needed before the first is indexed.
        ASSERT_EQ(sets.size(), 1u);
        testing::expect_set(sets[0], c.set);
        EXPECT_EQ(sets[0].warnings, c.warnings);
    }
    // Read again because the table above has no place for units. Parentheses and brackets are both
    // stripped, while the blanks inside the unit are kept.
    const std::vector<InputDataSet> units =
        read_csv_file(file_name, "conc (mM),rate [nmol g-1 h-1],type\n0.1,0.9,12\n");
    EXPECT_EQ(units[0].conc_unit, "mM");
    EXPECT_EQ(units[0].rate_unit, "nmol g-1 h-1");
}

}  // namespace
}  // namespace tarnek
