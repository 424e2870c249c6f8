/*
 * Writes workbooks with write_workbook, reads them back and compares cells, formats, headings and
 * parts of the XML with what the batch should give. The fixture writes one batch for the tests
 * that look at different sides of the same workbook; the others write their own, to vary the
 * units, the date, the text or the place it goes to. Cell values are mostly compared by
 * expect_cell, which allows numbers a tiny rounding error. The expected values come from two
 * sides: literals here, and the JSON report of the same batch. A successful write returns
 * std::nullopt, a failed one the message.
 */
#include "tarnek_fit/workbook/workbook.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/process_run.hpp"
#include "tarnek_fit/reports/csv_report.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "workbook_fixture.hpp"
#include "xlsx_reading.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::ReadCell;
using testing::ReadSheet;
using testing::ReadWorkbook;
using testing::TempDir;

using Row = std::vector<testing::ReadValue>;
const testing::ReadValue blank{};

using testing::names_in;

// The library writes 16 significant digits; a double may need 17.
bool close_enough(double expected, double actual) { return std::abs(actual - expected) <= 1e-15 * std::abs(expected); }

// Two numbers may differ by 1e-15 of the expected one: 0.10000000000000009 is written with 16
// digits as 0.1000000000000001, which is 1e-17 off where 1e-16 is allowed. An expected zero leaves
// no room, so it must be met exactly. Other pairs are compared whole, kind included, so a number
// stored as text fails.
void expect_cell(const testing::ReadValue& expected, const testing::ReadValue& actual) {
    if (std::holds_alternative<double>(expected) && std::holds_alternative<double>(actual)) {
        EXPECT_TRUE(close_enough(std::get<double>(expected), std::get<double>(actual)))
            << std::get<double>(expected) << " read back as " << std::get<double>(actual);
    } else {
        EXPECT_EQ(expected, actual);
    }
}

// Maps a JSON value to the cell it should have become: null to a blank, text to text, a number to
// a double. Counts that are integers in the JSON are compared as doubles, the one kind of number a
// cell gives back.
void expect_cell(const Json& expected, const testing::ReadValue& actual) {
    if (expected.is_null()) {
        EXPECT_EQ(blank, actual);
    } else if (expected.is_string()) {
        expect_cell(testing::ReadValue{expected.get<std::string>()}, actual);
    } else {
        expect_cell(testing::ReadValue{expected.get<double>()}, actual);
    }
}

// A sheet without rows or a heading that is not text throws here, which fails the test that asked.
std::vector<std::string> headings_of(const ReadSheet& sheet) {
    std::vector<std::string> headings;
    for (const ReadCell& cell : sheet.rows.at(0)) {
        headings.push_back(std::get<std::string>(cell.value));
    }
    return headings;
}

// The report of an empty batch is taken to be its heading line alone, so the column names need no
// second list here. pop_back drops the line's end, which would otherwise stick to the last name.
// Splitting at plain commas holds as long as no name is quoted or has a comma in it.
std::vector<std::string> csv_headings() {
    std::string line = format_csv({});
    line.pop_back();
    std::vector<std::string> headings;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) headings.push_back(field);
    return headings;
}

// 2026-01-02T00:00:00Z.
constexpr std::int64_t second_of_january = 1767312000;

// The run that the expected literals belong to: the level 0.9 makes the "90 %" in the headings,
// and the two input files and two column names show how About lists more than one. The seed is
// 2^64 - 1; a double would turn it into 18446744073709551616, so it must be stored as text.
WorkbookRun test_run() {
    WorkbookRun run;
    run.version = "1.2.3";
    run.date = second_of_january;
    run.input_files = {"season/lab.csv", "ch4mm.dat"};
    run.options.level = 0.9;
    run.options.bootstrap = 200;
    run.options.seed = 18446744073709551615u;  // more digits than a cell's number keeps
    run.decimal_comma = true;
    run.column_names = {"conc=Substrate", "rate=CH4"};
    return run;
}

// The CSV's columns come first and in the CSV's order, which the comparison with the JSON relies
// on; the two units and the note follow. No heading names a unit, as the data sets of the batch do
// not share one.
const std::vector<std::string> summary_headings{"Data set",
                                                "Observations, 12C series",
                                                "Observations, 13C series",
                                                "Observations of other carbon types (left out)",
                                                "A, total production",
                                                "Standard error of A",
                                                "B, maximal acetoclastic rate",
                                                "Standard error of B",
                                                "K, Michaelis\u2013Menten constant",
                                                "Standard error of K",
                                                "P = 100B/A (%)",
                                                "Standard error of P (%)",
                                                "Residual variance, 12C series",
                                                "Residual variance, 13C series",
                                                "Test for equal residual variances: statistic",
                                                "Test for equal residual variances: P-value",
                                                "Test for constant total production: statistic",
                                                "Test for constant total production: P-value",
                                                "Log-likelihood, model 1",
                                                "Log-likelihood, model 2",
                                                "Log-likelihood, model 3",
                                                "AICc, model 1",
                                                "AICc, model 2",
                                                "AICc, model 3",
                                                "Warnings",
                                                "Error",
                                                "A, 90 % profile interval: lower bound",
                                                "A, 90 % profile interval: upper bound",
                                                "B, 90 % profile interval: lower bound",
                                                "B, 90 % profile interval: upper bound",
                                                "K, 90 % profile interval: lower bound",
                                                "K, 90 % profile interval: upper bound",
                                                "P, 90 % profile interval: lower bound (%)",
                                                "P, 90 % profile interval: upper bound (%)",
                                                "Test for equal residual variances: bootstrap P-value",
                                                "Test for constant total production: bootstrap P-value",
                                                "Concentration unit",
                                                "Rate unit",
                                                "Note"};

// The position counts as well as the text: the unit is column 16, counted from 0, and is read by
// that number in the test of shared units.
const std::vector<std::string> estimates_headings{"Data set",
                                                  "Term",
                                                  "Estimate",
                                                  "Standard error",
                                                  "Standard error, observed information",
                                                  "Profile interval (90 %): lower bound",
                                                  "Profile interval (90 %): upper bound",
                                                  "Interval method",
                                                  "Wald interval (90 %): lower bound",
                                                  "Wald interval (90 %): upper bound",
                                                  "Bootstrap percentile interval (90 %): lower bound",
                                                  "Bootstrap percentile interval (90 %): upper bound",
                                                  "Calibrated profile interval (90 %): lower bound",
                                                  "Calibrated profile interval (90 %): upper bound",
                                                  "Calibrated cut-off",
                                                  "Limit of K",
                                                  "Unit",
                                                  "Note"};

class WorkbookTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test's body from running, so the bodies may count on six
    // sheets.
    void SetUp() override {
        ASSERT_EQ(std::nullopt, write_workbook(file_, testing::workbook_batch(), test_run()));
        book_ = testing::read_workbook(file_);
        ASSERT_EQ(6u, book_.sheets.size());
    }

    const ReadSheet& sheet(std::size_t index) const { return book_.sheets.at(index); }

    // The order of these members matters: file_ is built from dir_, and members are initialised in
    // the order of their declaration. The directory is also destroyed last.
    TempDir dir_;
    fs::path file_ = dir_.path() / "book.xlsx";
    ReadWorkbook book_;
};

struct SheetLayout {
    const char* name;
    std::vector<std::string> headings;
    const char* pane;
};

// The headings in words, in the order of the old names; the sheets that came
// later after the first four.
TEST_F(WorkbookTest, SheetsWithBoldFrozenHeadingsAndAWidthForEachColumn) {
    // ySplit keeps the heading row in place and topLeftCell names the first cell that scrolls: A2
    // below one row, B2 where Summary keeps the data sets' names in place too.
    const char* const below = R"(<pane ySplit="1" topLeftCell="A2")";
    const SheetLayout layouts[] = {
        {"Summary", summary_headings, R"(<pane xSplit="1" ySplit="1" topLeftCell="B2")"},
        {"Estimates", estimates_headings, below},
        {"Tests",
         {"Data set", "Test", "Statistic", "Degrees of freedom", "P-value", "Bootstrap P-value",
          "Standard error of the bootstrap P-value", "Bootstrap replicates", "Failed bootstrap refits",
          "Bartlett-corrected statistic", "Bartlett-corrected P-value"},
         below},
        {"Residuals", {"Data set", "Concentration", "Rate", "Carbon type", "Fitted rate", "Residual"}, below},
        {"Diagnostics", {"Data set", "Series", "Test", "Statistic", "P-value"}, below},
        {"About", {"Item", "Value"}, below},
    };
    for (std::size_t i = 0; i < std::size(layouts); ++i) {
        const SheetLayout& layout = layouts[i];
        SCOPED_TRACE(layout.name);
        const ReadSheet& read = sheet(i);
        EXPECT_EQ(layout.name, read.name);
        EXPECT_EQ(layout.headings, headings_of(read));
        for (const ReadCell& cell : read.rows.at(0)) {
            EXPECT_TRUE(testing::bold_style(book_.styles_xml, cell.style));
        }
        // Text in the general format; every number in a format of its own.
        for (std::size_t r = 1; r < read.rows.size(); ++r) {
            for (const ReadCell& cell : read.rows[r]) {
                if (std::holds_alternative<double>(cell.value)) {
                    EXPECT_NE("", cell.number_format);
                    EXPECT_FALSE(testing::bold_style(book_.styles_xml, cell.style));
                } else {
                    EXPECT_EQ(0, cell.style);
                }
            }
        }
        EXPECT_NE(std::string::npos, read.xml.find(layout.pane));
        EXPECT_NE(std::string::npos, read.xml.find(R"(state="frozen")"));
        std::size_t widths = 0;
        // The space after "<col" keeps the enclosing "<cols>" from being counted. A single element
        // can span several columns in this format, so the equal count asks for one element per
        // column.
        for (std::size_t at = read.xml.find("<col "); at != std::string::npos; at = read.xml.find("<col ", at + 1)) {
            ++widths;
        }
        EXPECT_EQ(layout.headings.size(), widths);
    }
}

// Row 0 of the result is row 1 of the sheet, since the heading row is left out.
std::vector<Row> values_below_headings(const ReadSheet& sheet) {
    std::vector<Row> rows;
    for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
        Row& row = rows.emplace_back();
        for (const ReadCell& cell : sheet.rows[r]) row.push_back(cell.value);
    }
    return rows;
}

void expect_rows(const std::vector<Row>& expected, const ReadSheet& sheet) {
    SCOPED_TRACE(sheet.name);
    const std::vector<Row> actual = values_below_headings(sheet);
    // The sizes are asserted before the loops index both tables in step. An ASSERT returns from
    // this function alone; the caller goes on to its next sheet.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(expected[r].size(), actual[r].size()) << "row " << r;
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            expect_cell(expected[r][c], actual[r][c]);
        }
    }
}

TEST_F(WorkbookTest, ItemSheetsHoldARowPerDataSetAndItem) {
    const std::string first = "L\xC3\xA4gern, plot 1";
    const std::string third = "gamma <b> & \"c\"";
    const std::string profile = "profile";
    const std::string fourth = "delta";
    const std::string infinity = "infinity";
    const std::string rate = "nmol g-1 h-1";
    const std::string percent = "%";
    // A term at a limit of K has no estimate: a blank, and the reason beside it.
    const std::string at_infinity =
        " \u2192 \u221e: cannot be estimated; the likelihood is highest as K \u2192 \u221e, where the 13C curve is the "
        "line of slope B/K";
    // The rows follow the batch, then A, B, K, P and, where it was estimated, B/K. The failed data
    // set has none. Where one bound of an interval is missing, its cell is blank and the note says
    // which side is open. P's unit is a per cent sign even where the data set gives no units.
    expect_rows(
        {{first, "A", 12.345678901, 0.123456789, 0.2, 12.1, 12.6, profile, 12.10371, 12.587648, 12.05, 12.7, blank,
          blank, blank, blank, rate, blank},
         {first, "B", 0.4567, 0.01, 0.0125, blank, 0.48, profile, 0.4371, 0.4763, blank, blank, blank, blank, blank,
          blank, rate, "the profile interval is not bounded below"},
         {first, "K", 3.21, 0.5, 0.625, 2.4, 4.5, profile, 2.23, 4.19, 2.5, 4.4, 2.3, blank, 4.75, blank, "mM",
          "the calibrated interval is not bounded above"},
         {first, "P", 3.6993, 0.0812, blank, 3.5, 3.9, profile, 3.54, 3.86, 3.52, 3.88, blank, blank, blank, blank,
          percent, blank},
         {third, "A", 2.0, 0.25, 0.3, blank, blank, blank, 1.51, 2.49, blank, blank, blank, blank, blank, blank, blank,
          blank},
         {third, "B", 1e-300, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          blank, "the standard error cannot be formed (an edge of the model, or a singular information matrix)"},
         {third, "K", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          blank, "K cannot be estimated"},
         {third, "P", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          percent, "P cannot be estimated"},
         {fourth, "A", 1.0, 0.125, 0.128, blank, blank, blank, 0.755, 1.245, blank, blank, blank, blank, blank, blank,
          blank, blank},
         {fourth, "B", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          infinity, blank, "B" + at_infinity},
         {fourth, "K", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          infinity, blank, "K" + at_infinity},
         {fourth, "P", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          infinity, percent, "P" + at_infinity},
         {fourth, "B/K", 0.25, 0.0625, 0.0675, blank, blank, blank, 0.1275, 0.3725, blank, blank, blank, blank, blank,
          blank, blank, blank}},
        sheet(1));
    // The third data set's infinite statistic has no number in a cell and is a blank, while its
    // P-value of 0 stays a number. Without a bootstrap the two counts are 0, but the values that
    // it would have given are blanks.
    expect_rows({{first, "equal_variances", 2.45131, 1.0, 0.117432, 0.125, 0.0234, 200.0, 3.0, 2.2, 0.1378},
                 {first, "constant_total", 1.0, 1.0, 0.3173105078629141, 0.5, 0.0354, 200.0, 0.0, blank, blank},
                 {third, "equal_variances", blank, 1.0, 0.0, blank, blank, 0.0, 0.0, blank, blank},
                 {fourth, "equal_variances", 0.5, 1.0, 0.4795001221869535, blank, blank, 0.0, 0.0, blank, blank}},
                sheet(2));
    expect_rows({{first, 1.0, 2.5, 12.0, 2.4, 0.10000000000000009},
                 {first, 2.0, 3.75, 12.0, 3.8, -0.04999999999999982},
                 {first, 1.0, 0.125, 13.0, 0.13, -0.005000000000000004},
                 {third, 0.5, 1.25, 12.0, 1.2, 0.05},
                 {third, 0.5, 0.25, 13.0, blank, blank},
                 {fourth, 0.5, 0.75, 13.0, 0.125, 0.625}},
                sheet(3));
    const std::string runs = "Runs test of the residuals' signs";
    const std::string normality = "Shapiro\u2013Wilk test of normality";
    expect_rows({{first, "12C series", runs, 4.0, 0.6},
                 {first, "12C series", normality, 0.9123456789, 0.43},
                 {first, "13C series", runs, 3.0, 1.0},
                 {first, "13C series", normality, 0.88, 3.25e-7}},
                sheet(4));
}

TEST_F(WorkbookTest, FailedDataSetInTheSummaryWithItsError) {
    const std::vector<std::string> headings = headings_of(sheet(0));
    const std::vector<Row> rows = values_below_headings(sheet(0));
    ASSERT_EQ(4u, rows.size());
    const std::map<std::string, testing::ReadValue> present{{"Data set", "beta"},
                                                            {"Observations, 12C series", 2.0},
                                                            {"Observations, 13C series", 0.0},
                                                            {"Observations of other carbon types (left out)", 0.0},
                                                            {"Warnings", "the 13C series is empty"},
                                                            {"Error", "too few observations to fit model 1"}};
    // The columns not listed above must be blank, so a 0 written for a missing estimate fails. The
    // two counts of 0 are real numbers and must not be blanks. rows[1] is "beta", the second of
    // the batch.
    for (std::size_t c = 0; c < headings.size(); ++c) {
        SCOPED_TRACE(headings[c]);
        const auto it = present.find(headings[c]);
        EXPECT_EQ(it == present.end() ? blank : it->second, rows[1][c]);
    }
}

// Each data set's own units and what it cannot estimate, after the columns
// the CSV has.
TEST_F(WorkbookTest, SummaryEndsWithEachDataSetsUnitsAndANote) {
    const std::vector<Row> rows = values_below_headings(sheet(0));
    ASSERT_EQ(4u, rows.size());
    // The third data set's note names K and P but not B, whose 1e-300 counts as an estimate though
    // it has no standard error. The failed one gets no note; its reason is in the Error column.
    const std::vector<Row> ends{
        {"mM", "nmol g-1 h-1", blank},
        {blank, blank, blank},
        {blank, blank, "no estimate of K, P"},
        {blank, blank,
         "K \u2192 \u221e: B, K and P cannot be estimated; the likelihood is highest as K \u2192 \u221e, where the 13C "
         "curve is the line of slope B/K (estimated in Estimates)"},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ends[r], Row(rows[r].end() - 3, rows[r].end()));
    }
}

// The number format tests have a struct of the same name. Both are in unnamed namespaces, so the
// two stay separate types even when linked into one program.
struct FormatCase {
    std::size_t sheet;
    std::size_t row;  // counted from the heading row, 0
    std::string heading;
    std::string code;
};

// Each estimate and its interval to the precision of the row's standard
// error; other numbers to a few significant digits; a column with a number
// outside the fixed range wholly in scientific notation.
TEST_F(WorkbookTest, NumbersShowTheirPrecisionInOneNotationPerColumn) {
    // The place comes from the standard error's second digit: 0.0812 for P gives three decimals,
    // 3.699. Without an error the digits are counted from the number itself: 0.00123456789 to six
    // is 0.00123457, eight decimals. Row 6 of Estimates is B of the third data set, after four
    // rows of the first and one for A; row 13 is the last.
    const FormatCase cases[] = {
        // "Lägern" A: 12.345678901 with 0.123456789, shown "12.35" and "0.12".
        {0, 1, "A, total production", "0.00"},
        {0, 1, "Standard error of A", "0.00"},
        {0, 1, "A, 90 % profile interval: lower bound", "0.00"},
        {0, 1, "Standard error of B", "0.000"},  // 0.01 to two digits: "0.010"
        {0, 1, "P = 100B/A (%)", "0.000"},       // 3.6993 with 0.0812
        {0, 1, "Observations, 12C series", "0"},
        {0, 1, "Residual variance, 12C series", "0.00000000"},                    // 0.00123456789 to six digits
        {0, 1, "Log-likelihood, model 1", "0.0"},                                 // -10.5
        {0, 1, "Test for equal residual variances: P-value", "0.000000"},         // 0.117432 to six digits
        {0, 1, "Test for equal residual variances: bootstrap P-value", "0.000"},  // 0.125 with 0.0234
        // B's 1e-300 puts the whole Estimate column in scientific notation.
        {1, 1, "Estimate", "0.000E+00"},  // 12.345678901 with 0.123456789: "1.235E+01"
        {1, 6, "Estimate", "0E+00"},      // 1e-300, with no standard error: six digits, zeros dropped
        {1, 1, "Standard error", "0.00"},
        {1, 3, "Standard error", "0.00"},                       // 0.5: "0.50"
        {1, 3, "Calibrated cut-off", "0.00"},                   // 4.75 to four digits
        {1, 13, "Wald interval (90 %): lower bound", "0.000"},  // B/K, 0.1275 with 0.0625
        {2, 1, "Degrees of freedom", "0"},
        {2, 1, "Standard error of the bootstrap P-value", "0.000"},
        // 3.25e-7 puts the Diagnostics' P-values in scientific notation.
        {4, 1, "P-value", "0E+00"},       // 0.6 to six digits, zeros dropped
        {4, 4, "P-value", "0.00E+00"},    // 3.25e-7
        {4, 2, "Statistic", "0.000000"},  // 0.9123456789 to six digits
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sheet) + ", row " + std::to_string(c.row) + ", " + c.heading);
        const std::vector<std::string> headings = headings_of(sheet(c.sheet));
        const auto at = std::find(headings.begin(), headings.end(), c.heading);
        ASSERT_NE(headings.end(), at);
        const ReadCell& cell = sheet(c.sheet).rows.at(c.row).at(static_cast<std::size_t>(at - headings.begin()));
        EXPECT_TRUE(std::holds_alternative<double>(cell.value));
        EXPECT_EQ(c.code, cell.number_format);
    }
}

TEST_F(WorkbookTest, AboutTheRun) {
    // Input files take a row each, the column names share one. The seed is text, with its last
    // digit kept. No common unit can be named because the third and fourth data sets give none.
    expect_rows({{"Program", "tarnek-fit"},
                 {"Version", "1.2.3"},
                 {"Date", "2026-01-02 00:00:00 UTC"},
                 {"Input file", "season/lab.csv"},
                 {"Input file", "ch4mm.dat"},
                 {"Data sets", 4.0},
                 {"Failed data sets", 1.0},
                 {"Confidence level", 0.9},
                 {"Intervals", "profile likelihood, with the Wald interval beside it"},
                 {"Bootstrap replicates of each test", 200.0},
                 {"Bootstrap seed", "18446744073709551615"},
                 {"Start of the search", "best point of the grid of K"},
                 {"Decimal comma", "read in every CSV file"},
                 {"Column names", "conc=Substrate, rate=CH4"},
                 {"Units", "the units differ between the data sets, or some give none: see each one's row in Summary"}},
                sheet(5));
    // The same date in the document's properties.
    EXPECT_NE(std::string::npos, book_.core_xml.find(">2026-01-02T00:00:00Z</dcterms:created>")) << book_.core_xml;
}

// Where every data set analysed gives the same unit, the headings name it;
// a failed data set has no say.
TEST(Workbook, HeadingsNameTheUnitsEveryDataSetShares) {
    std::vector<DataSetFit> batch = testing::workbook_batch();
    for (const std::size_t analysed : {0, 2, 3}) {
        batch[analysed].conc_unit = "mM";
        batch[analysed].rate_unit = "\u00b5mol g-1 d-1";
    }
    // If the failed data set were counted, this unit would keep the rate's unit out of the
    // headings.
    batch[1].rate_unit = "other";
    const TempDir dir;
    ASSERT_EQ(std::nullopt, write_workbook(dir.path() / "book.xlsx", batch, test_run()));
    const ReadWorkbook book = testing::read_workbook(dir.path() / "book.xlsx");
    const std::vector<std::string> summary = headings_of(book.sheets.at(0));
    const std::vector<std::string> residuals = headings_of(book.sheets.at(3));
    const std::string rate = "(\u00b5mol g-1 d-1)";
    // P keeps its per cent sign and takes no unit. A variance has the square of the rate's unit,
    // with the unit in brackets of its own so that the square covers the whole of it.
    for (const std::string& heading : std::vector<std::string>{
             "A, total production " + rate, "Standard error of B " + rate, "K, Michaelis\u2013Menten constant (mM)",
             "K, 90 % profile interval: upper bound (mM)", "P = 100B/A (%)",
             "Residual variance, 13C series ((\u00b5mol g-1 d-1)\u00b2)"}) {
        EXPECT_NE(summary.end(), std::find(summary.begin(), summary.end(), heading)) << heading;
    }
    EXPECT_EQ((std::vector<std::string>{"Data set", "Concentration (mM)", "Rate " + rate, "Carbon type",
                                        "Fitted rate " + rate, "Residual " + rate}),
              residuals);
    const std::vector<Row> estimates = values_below_headings(book.sheets.at(1));
    // The last row is the slope of "delta", whose unit is made of both: a rate per concentration.
    EXPECT_EQ(testing::ReadValue{"\u00b5mol g-1 d-1 per mM"}, estimates.back().at(16));  // B/K
    EXPECT_EQ((Row{"Units", "concentration mM, rate \u00b5mol g-1 d-1, in the headings"}),
              values_below_headings(book.sheets.at(5)).back());
}

// Nothing that differs from run to run: the same results and date give the
// same bytes, and the document's date is the one given, not the clock's.
TEST(Workbook, TheSameRunGivesTheSameBytes) {
    const TempDir dir;
    const fs::path first = dir.path() / "first.xlsx";
    const fs::path second = dir.path() / "second.xlsx";
    WorkbookRun run = test_run();
    // This date comes out in the document's properties as one second past the epoch, 00:00:01
    // below, while About prints the date given, 00:00:00.
    run.date = 0;  // the library's "now", were it passed on as it is
    ASSERT_EQ(std::nullopt, write_workbook(first, testing::workbook_batch(), run));
    ASSERT_EQ(std::nullopt, write_workbook(second, testing::workbook_batch(), run));
    EXPECT_EQ(testing::read_file(first), testing::read_file(second));
    // Two writes in quick succession could agree even with the clock's time in them, so the dates
    // are checked as well.
    const ReadWorkbook book = testing::read_workbook(first);
    EXPECT_NE(std::string::npos, book.core_xml.find(">1970-01-01T00:00:01Z</dcterms:created>")) << book.core_xml;
    EXPECT_EQ((Row{"Date", "1970-01-01 00:00:00 UTC"}), values_below_headings(book.sheets.at(5)).at(2));
}

// What a Summary column stands for, found in the JSON output's data set,
// by the column's name in the CSV.
Json summary_value(const Json& data_set, const std::string& heading) {
    // Gives the entry of an array whose key has the value asked for, or null if there is none. A
    // null in place of the array has no entries to loop over and gives null too.
    const auto item = [](const Json& items, const char* key, const std::string& value) {
        for (const Json& i : items) {
            if (i[key] == value) return i;
        }
        return Json();
    };
    // Null passes through, so a missing test, term or model ends as a null and is expected as a
    // blank cell. An object that is not null must have the key: operator[] on a const Json
    // requires it.
    const auto field = [](const Json& object, const char* key) { return object.is_null() ? Json() : object[key]; };
    const Json& tests = data_set["tests"];
    const Json& estimates = data_set["estimates"];
    const Json& models = data_set["models"];
    // The list of warnings becomes one cell: "model 3 did not converge; K at the grid's edge". An
    // empty list is a null, as the cell must then be blank and not an empty text.
    if (heading == "warnings") {
        std::string joined;
        for (const Json& w : data_set["warnings"]) {
            joined += (joined.empty() ? "" : "; ") + w.get<std::string>();
        }
        return joined.empty() ? Json() : Json(joined);
    }
    if (heading == "s2_12") return data_set["variances"]["12C"];
    if (heading == "s2_13") return data_set["variances"]["13C"];
    if (heading.starts_with("lr_")) {
        return field(item(tests, "name", heading.substr(3)), "statistic");
    }
    // This has to come before the plain "p_" below, which would take "_boot" for a part of the
    // test's name. The 7 are the two characters in front and the five behind:
    // p_equal_variances_boot has 22 characters, and 15 from the third on give equal_variances.
    if (heading.starts_with("p_") && heading.ends_with("_boot")) {
        return field(item(tests, "name", heading.substr(2, heading.size() - 7)), "p_value_bootstrap");
    }
    if (heading.starts_with("p_")) return field(item(tests, "name", heading.substr(2)), "p_value");
    // What is left after the prefix is the model's number: logLik2 leads to model2. A model that
    // is null there gives a blank.
    if (heading.starts_with("logLik")) return field(models["model" + heading.substr(6)], "logLik");
    if (heading.starts_with("AICc")) return field(models["model" + heading.substr(4)], "AICc");
    if (heading.ends_with("_se")) {
        return field(item(estimates, "term", heading.substr(0, heading.size() - 3)), "std_error");
    }
    if (heading.ends_with("_low")) return field(item(estimates, "term", heading.substr(0, 1)), "conf_low");
    if (heading.ends_with("_high")) return field(item(estimates, "term", heading.substr(0, 1)), "conf_high");
    if (heading.size() == 1) return field(item(estimates, "term", heading), "estimate");
    // The remaining columns go by their own names in the JSON. A name without a match is reported
    // but does not stop the test: the null returned is then compared with the cell.
    if (!data_set.contains(heading)) ADD_FAILURE() << "no JSON for " << heading;
    return data_set.value(heading, Json());
}

struct ItemSheet {
    std::size_t index;
    const char* items;                          // the data set's array in the JSON
    std::map<std::string, std::string> column;  // JSON key to heading; "" for a value the sheet writes in words
};

// Every value the JSON holds for the same batch, the sheets hold too, in
// the CSV's order of the columns: the numbers to the 16 digits the library
// writes.
TEST_F(WorkbookTest, AgreesWithTheJsonOfTheSameBatch) {
    FitOptions options;
    options.bootstrap = 200;  // the JSON holds the bootstrap's values only with it
    const Json document = Json::parse(format_json(testing::workbook_batch(), options, "test"));
    const Json& data_sets = document["data_sets"];

    const std::vector<std::string> names = csv_headings();
    const std::vector<Row> summary = values_below_headings(sheet(0));
    ASSERT_EQ(data_sets.size(), summary.size());
    for (std::size_t r = 0; r < summary.size(); ++r) {
        // The CSV's names and the Summary's columns are paired by position. The loop ends with the
        // CSV's last name, so the units and the note at the end of a row are not compared here.
        for (std::size_t c = 0; c < names.size(); ++c) {
            SCOPED_TRACE("Summary row " + std::to_string(r) + ", " + names[c]);
            expect_cell(summary_value(data_sets[r], names[c]), summary[r][c]);
        }
    }

    const std::string profile = "Profile interval (90 %): ";
    const std::string bootstrap = "Bootstrap percentile interval (90 %): ";
    const std::string calibrated = "Calibrated profile interval (90 %): ";
    // Each map must list the keys that the JSON holds for an item, also the ones that have no
    // plain counterpart in the sheet: Diagnostics writes its series and test in words, so those
    // two are marked with an empty heading and skipped.
    const ItemSheet item_sheets[] = {
        {1,
         "estimates",
         {{"term", "Term"},
          {"estimate", "Estimate"},
          {"limit", "Limit of K"},
          {"std_error", "Standard error"},
          {"std_error_observed", "Standard error, observed information"},
          {"conf_low", profile + "lower bound"},
          {"conf_high", profile + "upper bound"},
          {"conf_method", "Interval method"},
          {"wald_low", "Wald interval (90 %): lower bound"},
          {"wald_high", "Wald interval (90 %): upper bound"},
          {"boot_low", bootstrap + "lower bound"},
          {"boot_high", bootstrap + "upper bound"},
          {"calibrated_low", calibrated + "lower bound"},
          {"calibrated_high", calibrated + "upper bound"},
          {"calibrated_cutoff", "Calibrated cut-off"},
          // The pieces of a profile set are a list, with no cell of their own.
          {"conf_pieces", ""}}},
        {2,
         "tests",
         {{"name", "Test"},
          {"statistic", "Statistic"},
          {"df", "Degrees of freedom"},
          {"p_value", "P-value"},
          {"p_value_bootstrap", "Bootstrap P-value"},
          {"p_value_bootstrap_se", "Standard error of the bootstrap P-value"},
          {"bootstrap_replicates", "Bootstrap replicates"},
          {"bootstrap_failed", "Failed bootstrap refits"},
          {"statistic_bartlett", "Bartlett-corrected statistic"},
          {"p_value_bartlett", "Bartlett-corrected P-value"}}},
        {3,
         "residuals",
         {{"conc", "Concentration"},
          {"rate", "Rate"},
          {"type", "Carbon type"},
          {"fitted", "Fitted rate"},
          {"residual", "Residual"}}},
        {4, "diagnostics", {{"series", ""}, {"test", ""}, {"statistic", "Statistic"}, {"p_value", "P-value"}}},
    };
    for (const ItemSheet& item_sheet : item_sheets) {
        SCOPED_TRACE(item_sheet.items);
        const std::vector<std::string> headings = headings_of(sheet(item_sheet.index));
        const std::vector<Row> rows = values_below_headings(sheet(item_sheet.index));
        // Counts rows across the data sets and is not set back between them, so the sheet must
        // list the items in the order of the batch. A data set without items adds nothing.
        std::size_t r = 0;
        for (const Json& data_set : data_sets) {
            for (const Json& item : data_set[item_sheet.items]) {
                ASSERT_LT(r, rows.size());
                expect_cell(data_set["name"], rows[r][0]);
                // The check goes from the JSON to the sheet: a column whose key an item leaves out
                // is not looked at. A key that the map does not know stops the test, so a value
                // new to the JSON needs an entry above.
                for (const auto& [key, value] : item.items()) {
                    const auto renamed = item_sheet.column.find(key);
                    ASSERT_NE(item_sheet.column.end(), renamed) << key;
                    if (renamed->second.empty()) continue;
                    const auto at = std::find(headings.begin(), headings.end(), renamed->second);
                    SCOPED_TRACE("row " + std::to_string(r) + ", " + renamed->second);
                    ASSERT_NE(headings.end(), at);
                    expect_cell(value, rows[r][static_cast<std::size_t>(at - headings.begin())]);
                }
                ++r;
            }
        }
        // Rows beyond the JSON's items would not be seen by the loops.
        EXPECT_EQ(rows.size(), r);
    }
}

// Bytes that are not UTF-8 would make the XML unreadable, a literal escape
// would be read as another character and a control character needs one.
TEST(Workbook, TextFromTheInputStaysAsWritten) {
    const TempDir dir;
    DataSetFit fit;
    // The byte FF cannot occur in UTF-8 and becomes U+FFFD, the bytes EF BF BD. The control
    // character 01 becomes _x0001_. The first underscore of the name's own _x0041_ becomes
    // _x005F_, as a spreadsheet would otherwise show that text as the letter A.
    fit.name = "bad\xFF\x01_x0041_end";
    ASSERT_EQ(std::nullopt, write_workbook(dir.path() / "book.xlsx", {fit}, test_run()));
    const ReadWorkbook book = testing::read_workbook(dir.path() / "book.xlsx");
    // The raw XML is searched because a reader that undoes the escapes would hide whether they
    // were written.
    EXPECT_NE(std::string::npos, book.shared_strings_xml.find("bad\xEF\xBF\xBD_x0001__x005F_x0041_end"));
}

TEST(Workbook, ReplacesAnExistingFileAndLeavesNothingElse) {
    const TempDir dir;
    const fs::path file = dir.path() / "book.xlsx";
    testing::write_file(file, "old");
    ASSERT_EQ(std::nullopt, write_workbook(file, testing::workbook_batch(), test_run()));
    // PK starts a zip archive, which is what an .xlsx file is, so the old text is gone.
    EXPECT_EQ("PK", testing::read_file(file).substr(0, 2));
    EXPECT_EQ(std::set<std::string>{"book.xlsx"}, names_in(dir.path()));
}

struct FailureCase {
    const char* path;  // below the temporary directory
    const char* error;
};

TEST(Workbook, FailureLeavesNothingBehind) {
    // A parent that does not exist, an existing directory with and without a slash at its end, and
    // no name at all. Where there is a path, the message starts with it as it was given, slash
    // included.
    const FailureCase cases[] = {
        {"missing/book.xlsx", "missing/book.xlsx: cannot write: No such file or directory"},
        {"sub", "sub: cannot write: Is a directory"},
        {"sub/", "sub/: cannot write: Is a directory"},
        {"", "cannot write: the file name is empty"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.path);
        const TempDir dir;
        fs::create_directory(dir.path() / "sub");
        const fs::path before = fs::current_path();
        // The paths are relative so that the messages can be compared in full, without the
        // temporary directory's name. The working directory belongs to the whole process, so it is
        // set back before the results are looked at and before the directory goes away.
        fs::current_path(dir.path());
        const auto error = write_workbook(c.path, testing::workbook_batch(), test_run());
        fs::current_path(before);
        EXPECT_EQ(c.error, error.value_or("none"));
        EXPECT_EQ(std::set<std::string>{"sub"}, names_in(dir.path()));
        EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
    }
}

TEST(Workbook, RefusesMoreRowsThanASheetHolds) {
    const TempDir dir;
    DataSetFit fit;
    fit.name = "huge";
    // The heading takes a row too: 1048576 residuals make 1048577 rows, one more than the 2^20 of
    // a sheet. One residual fewer would fit.
    fit.residuals.resize(1048576);
    const std::string file = dir.path() / "book.xlsx";
    EXPECT_EQ(file + ": cannot write: Residuals would have 1048577 rows, more than a sheet holds (1048576)",
              write_workbook(file, {fit}, test_run()).value_or("none"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Standard output has no directory of its own: the scratch file goes to the
// one for temporary files, and goes again.
TEST(Workbook, DashIsStandardOutput) {
    const TempDir dir;
    fs::create_directory(dir.path() / "scratch");
    const fs::path file = dir.path() / "stdout.xlsx";
    // A plain file takes the place of standard output during the call, so that what is written
    // there can be read back as a workbook.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const char* old_tmpdir = std::getenv("TMPDIR");
    // Copied because setenv may change or free the text that getenv points to. The pointer itself
    // is used later just to tell a variable that was not set from an empty one.
    const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
    ::setenv("TMPDIR", (dir.path() / "scratch").c_str(), 1);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    // No expectation is checked until standard output is restored: googletest prints failures
    // there, and the text would land in the workbook.
    const auto error = write_workbook("-", testing::workbook_batch(), test_run());
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(fd);
    if (old_tmpdir) {
        ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(std::nullopt, error);
    EXPECT_EQ(6u, testing::read_workbook(file).sheets.size());
    // TMPDIR pointed here during the call, so a scratch file that was not removed would show.
    EXPECT_TRUE(fs::is_empty(dir.path() / "scratch"));
}

}  // namespace
}  // namespace tarnek
