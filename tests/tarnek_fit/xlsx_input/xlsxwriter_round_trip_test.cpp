// Workbooks the project's own writer (libxlsxwriter) writes, read back cell
// by cell: with shared strings, and in its constant-memory mode with inline
// strings.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include "sheet_listing.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {
namespace {

using testing::ListedCell;

// Writes the test's workbook to `file`: a sheet "Data" and a sheet "Notes".
// In constant-memory mode rows are written in order, as that mode needs.
void write_workbook(const std::string& file, bool constant_memory) {
    // The braces set the options not named here to zero.
    lxw_workbook_options options{};
    options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    // A fatal assertion returns from the function it stands in, which is why this helper returns
    // void; it does not end the test that called it.
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet* data = workbook_add_worksheet(workbook, "Data");
    lxw_worksheet* notes = workbook_add_worksheet(workbook, "Notes");
    lxw_format* date_format = workbook_add_format(workbook);
    format_set_num_format(date_format, "yyyy-mm-dd");
    lxw_format* date_time_format = workbook_add_format(workbook);
    format_set_num_format(date_time_format, "yyyy-mm-dd hh:mm:ss");
    lxw_format* built_in_date = workbook_add_format(workbook);
    // Set by index and not by a format code, so that both ways of recognising a date are used: D3
    // by the built-in id, B3 and C3 by their letters.
    format_set_num_format_index(built_in_date, 14);
    lxw_format* scientific = workbook_add_format(workbook);
    // Has an "E" but no date letter; C2 has to come back as a number.
    format_set_num_format(scientific, "0.00E+00");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // Rows and columns both count from 0 here, unlike in the references read back: 0, 2 is C1.
    worksheet_write_string(data, 0, 0, "conc", bold);
    worksheet_write_string(data, 0, 1, "rate", nullptr);
    worksheet_write_string(data, 0, 2, "\xC2\xB5mol <&> \"q\"", nullptr);
    worksheet_write_string(data, 0, 3, " padded ", nullptr);
    worksheet_write_string(data, 0, 4, "line\rend", nullptr);  // written with an escape, "_x000D_"
    worksheet_write_number(data, 1, 0, 0.1, nullptr);
    worksheet_write_number(data, 1, 1, 1e-300, nullptr);
    worksheet_write_number(data, 1, 2, -2.5, scientific);
    worksheet_write_number(data, 1, 3, 1e21, nullptr);
    // The library does not calculate formulas. The 0.2 passed in is stored as the cached result,
    // and that is what the reader returns for E2.
    worksheet_write_formula_num(data, 1, 4, "=A2*2", nullptr, 0.2);
    worksheet_write_blank(data, 2, 0, bold);  // formatted, but empty
    lxw_datetime day = {2026, 6, 1, 0, 0, 0.0};
    lxw_datetime moment = {2026, 6, 1, 12, 30, 0.0};
    worksheet_write_datetime(data, 2, 1, &day, date_format);
    worksheet_write_datetime(data, 2, 2, &moment, date_time_format);
    worksheet_write_datetime(data, 2, 3, &day, built_in_date);
    worksheet_write_boolean(data, 3, 0, 1, nullptr);
    worksheet_write_boolean(data, 3, 1, 0, nullptr);
    worksheet_write_formula_str(data, 3, 2, "=\"x\"&\"y\"", nullptr, "xy");
    // Row index 5 and column index 27 are AB6. The gap checks that rows and columns come from the
    // references and not from counting.
    worksheet_write_number(data, 5, 27, 42, nullptr);  // row 5 left empty, column AB
    worksheet_write_string(notes, 0, 0, "note", nullptr);
    // Writes the file and frees the workbook with its sheets and formats, so none of the pointers
    // may be used after it.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

// Holds for both modes, since the way strings are stored must not show in what is read. A3 has a
// format but no value and is therefore absent. Numbers are listed with the text the reader gives
// them, "1e+21" for 1e21. C3 is 12:30 on day 46174, so 45000 of 86400 seconds are added.
const std::vector<ListedCell> data_cells = {
    {"A1", CellKind::text, "conc"},
    {"B1", CellKind::text, "rate"},
    {"C1", CellKind::text, "\xC2\xB5mol <&> \"q\""},
    {"D1", CellKind::text, " padded "},
    {"E1", CellKind::text, "line\rend"},
    {"A2", CellKind::number, "0.1", 0.1},
    {"B2", CellKind::number, "1e-300", 1e-300},
    {"C2", CellKind::number, "-2.5", -2.5},
    {"D2", CellKind::number, "1e+21", 1e21},
    {"E2", CellKind::number, "0.2", 0.2},
    {"B3", CellKind::date, "2026-06-01", 46174},
    {"C3", CellKind::date, "2026-06-01T12:30:00", 46174 + 45000.0 / 86400},
    {"D3", CellKind::date, "2026-06-01", 46174},
    {"A4", CellKind::boolean, "TRUE"},
    {"B4", CellKind::boolean, "FALSE"},
    {"C4", CellKind::text, "xy"},
    {"AB6", CellKind::number, "42", 42},
};

// The parameter is the writer's constant-memory mode, on or off.
class XlsxwriterRoundTrip : public ::testing::TestWithParam<bool> {};

// One file is written and read three times from the same bytes: without a sheet name, which gives
// the first sheet, by the name of the second, and by a name it does not have. That last message
// lists the sheets in the order they were added.
TEST_P(XlsxwriterRoundTrip, EveryCellOfBothSheets) {
    testing::TempDir dir;
    const std::string file = (dir.path() / "written.xlsx").string();
    write_workbook(file, GetParam());
    const std::string bytes = testing::read_file(file);
    // Checked before the reads, so that a file that was not written properly is not taken for a
    // fault of the reader.
    ASSERT_TRUE(looks_like_zip(bytes));

    const XlsxSheet first = read_xlsx_sheet(bytes, std::nullopt);
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.name, "Data");
    EXPECT_EQ(testing::listed_cells(first), data_cells);

    const XlsxSheet notes = read_xlsx_sheet(bytes, "Notes");
    ASSERT_EQ(notes.error, "");
    EXPECT_EQ(testing::listed_cells(notes), (std::vector<ListedCell>{{"A1", CellKind::text, "note"}}));

    EXPECT_EQ(read_xlsx_sheet(bytes, "Summary").error,
              "the workbook has no sheet named 'Summary' (its sheets: Data, Notes)");
}

INSTANTIATE_TEST_SUITE_P(Modes, XlsxwriterRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // With the mode on, strings are written into the sheet itself, and
                             // with it off into a shared table; the test's name says which.
                             return param.param ? "inline_strings" : "shared_strings";
                         });

}  // namespace
}  // namespace tarnek
