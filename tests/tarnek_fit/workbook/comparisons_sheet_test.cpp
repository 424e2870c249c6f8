// The Comparisons and Pairwise sheets, written by the workbook's writer and
// read back from the file.

#include "tarnek_fit/workbook/comparisons_sheet.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/comparison_fixture.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/workbook/workbook_writer.hpp"
#include "xlsx_reading.hpp"

namespace tarnek::testing {
namespace {

using Row = std::vector<ReadValue>;
// Stands in the expected rows for a cell that shows nothing.
const ReadValue blank{};

// Writes a workbook without data sets, so that finish() supplies the comparisons, and returns what
// is read back from the file. The reading happens in the return expression, before dir and writer
// are destroyed.
ReadWorkbook written(const std::optional<WorkbookComparisons>& comparisons) {
    const TempDir dir;
    const std::string file = dir.path() / "book.xlsx";
    WorkbookRun run;
    // This level has to agree with the 0.9 given to comparisons_headings below, since it appears
    // in the headings as "90 %".
    run.options.level = 0.9;
    auto opened = WorkbookWriter::open(file, run);
    // If open() returned its other alternative, std::get throws and the test fails there. The
    // reference points into opened, which therefore has to stay alive while writer is used.
    WorkbookWriter& writer = std::get<WorkbookWriter>(opened);
    EXPECT_EQ(std::nullopt, writer.finish(comparisons));
    return read_workbook(file);
}

// The result refers into book, so the caller has to keep the workbook in a variable; a temporary
// would leave the reference dangling.
const ReadSheet& sheet_named(const ReadWorkbook& book, const std::string& name) {
    for (const ReadSheet& sheet : book.sheets)
        if (sheet.name == name) return sheet;
    // There is no sheet to return a reference to, so the helper throws, which GoogleTest reports
    // as a failure of the running test.
    throw std::runtime_error("no sheet " + name);
}

std::vector<std::string> sheet_names(const ReadWorkbook& book) {
    std::vector<std::string> names;
    for (const ReadSheet& sheet : book.sheets) names.push_back(sheet.name);
    return names;
}

// Lets a wide row be written in groups of columns. In the Comparisons sheet these are 5 + 4 × 3 +
// 7 + 2 = 26 cells.
Row joined(std::initializer_list<Row> parts) {
    Row row;
    for (const Row& part : parts) row.insert(row.end(), part.begin(), part.end());
    return row;
}

void expect_rows(const std::vector<Row>& expected, const ReadSheet& sheet) {
    // The first row read holds the headings, hence one more than expected. The size assertions
    // guard the indexing below; as fatal ones they leave this function but not the test that
    // called it.
    ASSERT_EQ(expected.size() + 1, sheet.rows.size()) << sheet.name;
    for (std::size_t r = 0; r < expected.size(); ++r) {
        // Names the row as a spreadsheet counts it: from 1, with the headings first, so r = 0 is
        // row 2.
        SCOPED_TRACE("row " + std::to_string(r + 2));
        ASSERT_EQ(expected[r].size(), sheet.rows[r + 1].size());
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            const ReadValue& want = expected[r][c];
            const ReadValue& got = sheet.rows[r + 1][c].value;
            // The library writes 16 significant digits; a double may need 17.
            if (std::holds_alternative<double>(want) && std::holds_alternative<double>(got)) {
                // The tolerance is relative to the expected value. For an expected 0, such as the
                // degrees of freedom of the lone family, it is 0 and the match has to be exact.
                EXPECT_NEAR(std::get<double>(want), std::get<double>(got), 1e-15 * std::abs(std::get<double>(want)))
                    << "column " << c + 1;
            } else {
                EXPECT_EQ(want, got) << "column " << c + 1;
            }
        }
    }
}

// The sheet names are compared in order, so a sheet that is present but misplaced also fails. The
// last case keeps only the fixture's final family, which has a single data set and so no pairs.
TEST(ComparisonsSheet, ComesBeforeAboutWithPairwiseOnlyWhenAskedFor) {
    const std::vector<std::string> data_sheets{"Summary", "Estimates", "Tests", "Residuals", "Diagnostics"};
    const struct {
        const char* what;
        std::optional<WorkbookComparisons> comparisons;
        std::vector<std::string> added;
    } cases[] = {
        {"no comparisons", std::nullopt, {}},
        {"comparisons", WorkbookComparisons{comparison_fixture(), false}, {"Comparisons"}},
        {"with pairwise tests", WorkbookComparisons{comparison_fixture(), true}, {"Comparisons", "Pairwise"}},
        // Asked for, in a family too small to have pairs: the sheet says there are none.
        {"pairwise, none", WorkbookComparisons{{comparison_fixture().back()}, true}, {"Comparisons", "Pairwise"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected = data_sheets;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        expected.push_back("About");
        EXPECT_EQ(expected, sheet_names(written(c.comparisons)));
    }
}

TEST(ComparisonsSheet, ARowPerFamilyAndHypothesisWithWordsForWhatIsNotANumber) {
    const ReadWorkbook book = written(WorkbookComparisons{comparison_fixture(), true});
    const ReadSheet& sheet = sheet_named(book, "Comparisons");
    const Row headings_read = [&] {
        Row row;
        for (const ReadCell& cell : sheet.rows.at(0)) row.push_back(cell.value);
        return row;
    }();
    // The headings read are compared with those comparisons_headings gives, which alone would miss
    // a mistake made in that function. The three literals that follow settle this for a few
    // columns: A starts at index 5 and K at 11, so 13 is K's upper bound.
    Row headings;
    for (const std::string& h : comparisons_headings(SheetUnits{}, 0.9)) headings.push_back(h);
    EXPECT_EQ(headings, headings_read);
    EXPECT_EQ(std::get<std::string>(headings[5]), "Shared A, total production");
    EXPECT_EQ(std::get<std::string>(headings[13]), "Shared K, 90 % profile interval: upper bound");
    EXPECT_EQ(std::get<std::string>(headings[15]), "Shared P, 90 % profile interval: lower bound (%)");

    const std::string family = "site <A&B>";
    const std::string members = "x.csv:a; x.csv:b; x.csv:c";
    const std::string left_out = "x.csv:<d> is left out: its analysis failed (no 13C series)";
    const std::string curve = "Curve: A, B and K";
    // Family, hypothesis, data sets, count, result; A, B, K and P each with
    // its bounds; B/K; log-likelihoods, statistic, df, P, bootstrap P;
    // warnings, note.
    const Row no_term(3, blank);
    const Row no_test{blank, blank};  // the shared log-likelihood and the statistic
    // The numbers of a row belong together. For K the statistic is 2 × (-10.5 + 12.25) = 3.5, and
    // sharing one parameter among three data sets leaves 3 - 1 = 2 degrees of freedom; the curve
    // shares three, which gives 6. A missing value leaves a blank cell, and the reason stands in
    // words in the result, warnings or note.
    expect_rows(
        {joined({{family, "K", members, 3.0, "compared"},
                 no_term,
                 no_term,
                 {0.0123456789, 0.0101, blank},
                 no_term,
                 {blank, -10.5, -12.25, 3.5, 2.0, 0.17377394345044514, 0.18},
                 {left_out + "; 2 of the 199 bootstrap refits failed and are left out",
                  "the profile interval of shared K is not bounded above"}}),
         joined({{family, curve, members, 3.0, "compared"},
                 {50.5, blank, blank},
                 no_term,
                 no_term,
                 no_term,
                 {0.75, -10.5, -14.125, 7.25, 6.0, 0.2983449725234173, blank},
                 {left_out,
                  "shared B \u2192 \u221e as K \u2192 \u221e: cannot be estimated; shared K \u2192 \u221e: "
                  "cannot be estimated; the curve's shared A, B and K have no profile intervals"}}),
         joined({{family, "P = 100B/A", members, 3.0, "not compared: the shared fit's likelihood is unbounded"},
                 no_term,
                 no_term,
                 no_term,
                 no_term,
                 {blank, -10.5},
                 no_test,
                 {2.0, blank, blank},
                 {left_out, blank}}),
         joined({{"lone", "K", "y.dat", 1.0, "not compared: a family needs at least two data sets that were analysed"},
                 no_term,
                 no_term,
                 no_term,
                 no_term,
                 {blank, blank},
                 no_test,
                 {0.0, blank, blank},
                 {blank, blank}})},
        sheet);

    // Shown as the other sheets show them: six significant digits, a
    // bootstrap P-value to its Monte Carlo error, counts whole.
    const std::vector<ReadCell>& k = sheet.rows.at(1);
    EXPECT_EQ("0.0000000", k[11].number_format);  // 0.0123457
    EXPECT_EQ("0.000000", k[22].number_format);   // 0.173774
    // The error is that of a proportion over the 199 - 2 = 197 refits that succeeded: sqrt(0.18 ×
    // 0.82 / 197) is about 0.027. Its two significant digits call for three decimals.
    EXPECT_EQ("0.000", k[23].number_format);      // 0.180, its error 0.027
    EXPECT_EQ("0", k[21].number_format);
    EXPECT_EQ("0", k[3].number_format);
}

TEST(ComparisonsSheet, PairwiseRowsWithHolmsAdjustedPValues) {
    const ReadWorkbook book = written(WorkbookComparisons{comparison_fixture(), true});
    const ReadSheet& sheet = sheet_named(book, "Pairwise");
    // The headings are spelled out here, so a change of wording or order in the sheet has to be
    // made in this list too.
    EXPECT_EQ((std::vector<ReadValue>{"Family", "Hypothesis: shared by both data sets", "Data set", "Other data set",
                                      "Likelihood-ratio statistic", "Degrees of freedom", "P-value",
                                      "Holm-adjusted P-value"}),
              [&] {
                  Row row;
                  for (const ReadCell& cell : sheet.rows.at(0)) row.push_back(cell.value);
                  return row;
              }());
    const std::string family = "site <A&B>";
    // Holm's method multiplies the smallest P-value by the number of pairs, the next by one less,
    // and so on: 0.0455 × 3 = 0.1365, 0.1138 × 2 = 0.2277 and 0.4795 × 1. The rows keep the order
    // of the data sets and are not sorted by P-value, so the smallest stands second.
    expect_rows({{family, "K", "x.csv:a", "x.csv:b", 2.5, 1.0, 0.11384629800665803, 0.22769259601331607},
                 {family, "K", "x.csv:a", "x.csv:c", 4.0, 1.0, 0.045500263896358396, 0.1365007916890752},
                 {family, "K", "x.csv:b", "x.csv:c", 0.5, 1.0, 0.4795001221869535, 0.4795001221869535}},
                sheet);
    // Six significant digits of 0.0455003 reach the seventh decimal, since the zero after the
    // point does not count.
    EXPECT_EQ("0.0000000", sheet.rows.at(2)[6].number_format);  // 0.0455003
}

}  // namespace
}  // namespace tarnek::testing
