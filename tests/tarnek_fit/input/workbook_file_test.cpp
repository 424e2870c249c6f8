// Workbooks as input: a sheet read as a CSV file is, by two independent
// writers' workbooks, with messages that name the sheet and the cell.

#include "tarnek_fit/input/workbook_file.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include "data_set_checks.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedSet;

// Reads workbooks through the general input functions and compares the data sets, units, warnings
// and messages with literal ones. Some workbooks are stored fixtures or examples; others are
// written to a temporary directory with libxlsxwriter, closed, and then read back. One shared
// check holds the fixture and the written workbook to the same result. The writer counts rows and
// columns from 0 while messages use the sheet's own names, so a cell written at (1, 1) is reported
// as B2.
const fs::path fixtures = fs::path(TARNEK_TEST_DATA) / "fit" / "xlsx";
// The tail of the message for a missing column, kept apart because the check compares the whole
// text.
const std::string accepted =
    " (accepted: conc or concentration, rate, type or carbon_type, and optionally sample, in any case, each with its "
    "unit in parentheses or brackets if wanted)";

// The data set A of the observations' workbook: row 5's rate is empty, and
// row 3's is a formula's cached value.
ExpectedSet sample_a(const std::string& file) {
    // The last number of each observation is its carbon type, and the second list holds sheet
    // rows. The empty row 6 still counts, so the last observation stays at row 8.
    return {file + ":A", {{0.05, 0.9, 12}, {0.05, 0.1, 13}, {1, 0.3, 13}}, {2, 3, 8}};
}

void expect_observations_workbook(const std::vector<InputDataSet>& sets, const std::string& file) {
    // A failed ASSERT leaves only this function, not the test that called it; here it keeps the
    // indexing below within bounds.
    ASSERT_EQ(sets.size(), 2u);
    testing::expect_set(sets[0], sample_a(file));
    // Units are taken from the header cells, without their parentheses or brackets: "conc (mM)"
    // gives mM.
    EXPECT_EQ(sets[0].conc_unit, "mM");
    EXPECT_EQ(sets[0].rate_unit, "nmol g-1 h-1");
    EXPECT_EQ(sets[0].warnings, (std::vector<std::string>{"the columns 'date', 'note' are not used",
                                                          "1 observation with a missing concentration or rate is "
                                                          "left out (row 5)"}));
    EXPECT_EQ(sets[1].name, file + ":B");
    // One unreadable cell fails B as a whole, though its row 4 is good, and leaves A untouched.
    EXPECT_EQ(sets[1].error, file + ":Data!D7: expected a number, found 'n.d.'");
}

InputOptions data_sheet() {
    InputOptions options;
    options.sheet = "Data";
    return options;
}

TEST(WorkbookFile, AWorkbookOfASecondWriterIsReadAsItsCsvWouldBe) {
    const std::string file = (fixtures / "openpyxl_observations.xlsx").string();
    expect_observations_workbook(read_input_file(file, data_sheet()), file);
    // The first sheet is read when none is named: here a sheet of notes.
    testing::expect_failure(read_input_file(file), file, file + ":Readme, row 1: missing column 'conc'" + accepted);
}

// The same workbook from the project's own writer library: shared strings,
// a formula's cached number, dates with a date format, a blank cell.
TEST(WorkbookFile, TheProjectsOwnWritersWorkbookIsReadTheSame) {
    testing::TempDir dir;
    const std::string file = (dir.path() / "own.xlsx").string();
    lxw_workbook* book = workbook_new(file.c_str());
    // Added first, so that the data are not on the default sheet and have to be asked for by name.
    lxw_worksheet* readme = workbook_add_worksheet(book, "Readme");
    worksheet_write_string(readme, 0, 0, "Incubations of June", nullptr);
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    lxw_format* date = workbook_add_format(book);
    // A date in a workbook is stored as a plain number; only the cell's number format marks it as
    // a date.
    format_set_num_format(date, "yyyy-mm-dd");
    const char* header[] = {"sample", "date", "conc (mM)", "rate [nmol g-1 h-1]", "carbon_type", "note"};
    for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(data, 0, c, header[c], nullptr);
    // Negative rates are codes for the cell to write: -1 a formula, -2 a blank cell, -3 the text
    // n.d. The entry without a sample stands for an empty row.
    const struct {
        const char* sample;
        int day;
        double conc;
        double rate;  // < 0: the cell as the row says
        int type;
    } rows[] = {{"A", 1, 0.05, 0.9, 12}, {"A", 1, 0.05, -1, 13}, {"B", 2, 0.1, 0.8, 12}, {"A", 1, 0.2, -2, 12},
                {nullptr, 0, 0, 0, 0},   {"B", 2, 0.2, -3, 13},  {"A", 1, 1, 0.3, 13}};
    for (lxw_row_t r = 0; r < 7; ++r) {
        const auto& row = rows[r];
        // Row 0 holds the header, so entry 0 goes to sheet row 2 and entry 6 to sheet row 8.
        const lxw_row_t at = r + 1;
        // Nothing at all is written for this entry, which leaves sheet row 6 empty between two
        // filled ones.
        if (!row.sample) continue;
        worksheet_write_string(data, at, 0, row.sample, nullptr);
        lxw_datetime day{2026, 6, static_cast<uint8_t>(row.day), 0, 0, 0.0};
        worksheet_write_datetime(data, at, 1, &day, date);
        worksheet_write_number(data, at, 2, row.conc, nullptr);
        if (row.rate >= 0) worksheet_write_number(data, at, 3, row.rate, nullptr);
        // The library does not calculate formulas: it stores the 0.1 given here as the cached
        // result, which is 0.9 / 9 from D2. That stored value is what the reader is expected to
        // return.
        if (row.rate == -1) worksheet_write_formula_num(data, at, 3, "=D2/9", nullptr, 0.1);
        // The format is needed even for a rate: libxlsxwriter ignores a blank cell that has none,
        // and the cell would then be absent instead of blank.
        if (row.rate == -2) worksheet_write_blank(data, at, 3, date);
        if (row.rate == -3) worksheet_write_string(data, at, 3, "n.d.", nullptr);
        worksheet_write_number(data, at, 4, row.type, nullptr);
    }
    worksheet_write_string(data, 1, 5, "first", nullptr);
    worksheet_write_string(data, 4, 5, "lost vial", nullptr);
    // Closing is what writes the file, so it must come before the read. It also frees the
    // workbook, after which its sheets and formats must not be used.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    expect_observations_workbook(read_input_file(file, data_sheet()), file);
}

// The example in both forms gives the same observations on the same lines.
TEST(WorkbookFile, TheExampleWorkbookHoldsTheExampleCsv) {
    const fs::path examples = fs::path(TARNEK_SOURCE_DIR) / "examples";
    const std::vector<InputDataSet> book = read_input_file((examples / "ch4mm.xlsx").string());
    const std::vector<InputDataSet> csv = read_input_file((examples / "ch4mm.csv").string());
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(csv.size(), 1u);
    testing::expect_observations(book[0].observations, csv[0].observations);
    // Equal line lists mean that a sheet row and a CSV line are numbered alike, header included.
    EXPECT_EQ(book[0].lines, csv[0].lines);
    EXPECT_EQ(book[0].warnings, csv[0].warnings);
    EXPECT_EQ(book[0].conc_unit, "mM");
}

// Cells that are no number where one is read, each failing its own sample.
TEST(WorkbookFile, CellsThatAreNoNumberAreNamedByTheirCell) {
    testing::TempDir dir;
    const std::string file = (dir.path() / "cells.xlsx").string();
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "My data");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    const char* header[] = {"sample", "conc", "rate", "type"};
    for (lxw_col_t c = 0; c < 4; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    // Fills a row with good values, 0.5, 0.5 and 12; the call after it overwrites the cell to be
    // tested. Each row has a sample of its own, so each error lands in a separate data set.
    const auto row = [&](lxw_row_t r, const char* sample) {
        worksheet_write_string(sheet, r, 0, sample, nullptr);
        worksheet_write_number(sheet, r, 1, 0.5, nullptr);
        worksheet_write_number(sheet, r, 2, 0.5, nullptr);
        worksheet_write_number(sheet, r, 3, 12, nullptr);
    };
    row(1, "boolean");
    worksheet_write_boolean(sheet, 1, 1, 1, nullptr);
    row(2, "date");
    lxw_datetime day{2026, 6, 1, 0, 0, 0.0};
    // The cell shows day first, but the message is expected to give the date as 2026-06-01,
    // whatever the cell's format.
    worksheet_write_datetime(sheet, 2, 2, &day, date);
    row(3, "type");
    worksheet_write_number(sheet, 3, 3, 12.5, nullptr);
    row(4, "empty type");
    // An empty type is an error, unlike an empty concentration or rate, which only leaves the
    // observation out.
    worksheet_write_blank(sheet, 4, 3, date);
    row(5, "error");
    worksheet_write_formula_str(sheet, 5, 2, "=1/0", nullptr, "#DIV/0!");
    row(6, "missing");
    // Written the same way as the error above but treated differently: #N/A counts as a missing
    // value, while #DIV/0! fails the data set.
    worksheet_write_formula_str(sheet, 6, 2, "=NA()", nullptr, "#N/A");
    row(7, "text numbers");
    // Numbers held as text go through the text rules: with the decimal comma set below, "0,25"
    // gives 0.25 and "1.5" with a point is still read as 1.5.
    worksheet_write_string(sheet, 7, 1, "0,25", nullptr);
    worksheet_write_string(sheet, 7, 2, "1.5", nullptr);
    row(8, "negative");
    worksheet_write_number(sheet, 8, 1, -0.5, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    InputOptions comma;
    comma.decimal_comma = true;
    const std::vector<InputDataSet> sets = read_input_file(file, comma);
    // Looks a set up by name, so the order of the sets does not matter. An absent set gives a text
    // that matches none of the expected errors.
    const auto error_of = [&](const std::string& sample) {
        for (const InputDataSet& set : sets)
            if (set.name == file + ":" + sample) return set.error;
        return std::string("no such data set");
    };
    // A sheet name with a blank in it is put in single quotes, as in a formula; the plain name
    // Data above is not.
    const std::string at = file + ":'My data'!";
    EXPECT_EQ(error_of("boolean"), at + "B2: expected a number, found 'TRUE'");
    EXPECT_EQ(error_of("date"), at + "C3: expected a number, found '2026-06-01'");
    EXPECT_EQ(error_of("type"), at + "D4: expected an integer carbon type, found '12.5'");
    EXPECT_EQ(error_of("empty type"), at + "D5: expected an integer carbon type, found an empty field");
    EXPECT_EQ(error_of("error"), at + "C6: expected a number, found '#DIV/0!'");
    EXPECT_EQ(error_of("negative"), at + "B9: a concentration cannot be negative, found '-0.5'");
    for (const InputDataSet& set : sets) {
        if (set.name == file + ":missing") {
            EXPECT_TRUE(set.observations.empty()) << "#N/A is a missing value";
        }
        if (set.name == file + ":text numbers") {
            // The row was written at index 7, which is sheet row 8.
            testing::expect_set(set, {set.name, {{0.25, 1.5, 12}}, {8}});
        }
    }
}

// Bytes that are no input of any kind, and workbooks that cannot be read.
TEST(WorkbookFile, WhatIsNeitherTextNorAWorkbookIsSaidSo) {
    // Lengths are given where the bytes hold zeros, since a literal alone would end at the first
    // one: "conc,rate", the zero and "type" with its line end make 15.
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest",
         "f: neither text nor an .xlsx workbook: an older .xls workbook, or one with a password, is not read; save "
         "it as .xlsx or as CSV"},
        {"\xFF\xFE" + std::string("c\0o\0n\0c\0", 8), "f: UTF-16 text, which is not read: save it as CSV in UTF-8"},
        {std::string("conc,rate\0type\n", 15), "f: neither text nor an .xlsx workbook (it holds zero bytes)"},
        {"PK\x03\x04 and no archive", "f: not a workbook: the zip archive cannot be read (Not a zip archive)"},
    };
    // The name f has no extension, so the kind of input can only be told from the bytes.
    for (const auto& c : cases) testing::expect_failure(read_data_sets("f", c.bytes), "f", c.error);
    const std::string bomb = testing::read_file(fixtures / "bomb_declared.xlsx");
    InputOptions small;
    // 1 << 20 is the 1048576 of the message; the limit applies to the decompressed parts, not to
    // the size of the file.
    small.max_decompressed = 1 << 20;
    testing::expect_failure(read_data_sets("b.xlsx", bomb, small), "b.xlsx",
                            "b.xlsx: its parts are larger than 1048576 bytes decompressed");
}

}  // namespace
}  // namespace tarnek
