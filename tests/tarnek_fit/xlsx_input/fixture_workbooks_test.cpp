// The committed workbooks of tests/data/fit/xlsx/ (make_openpyxl_fixtures.py
// writes them): every cell of those a second writer wrote or that were put
// together by hand, and the fault each faulty one has.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sheet_listing.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {
namespace {

using testing::listed_cells;
using testing::ListedCell;
using testing::xlsx_fixture;

// 1048576 bytes, the number the messages of the size limit cases spell out; a change here has to
// change them too.
constexpr std::size_t one_mebibyte = std::size_t{1} << 20;

// One sheet to read and what must come out of it. Without a value in `sheet` the first sheet of
// the workbook is read. `sheet_name` is kept apart from it because the name asked for and the name
// found can differ in case.
struct WholeSheetCase {
    std::string case_name;
    std::string file;
    std::optional<std::string> sheet;
    std::string sheet_name;  // as read
    std::vector<ListedCell> cells;
};

class XlsxWholeSheets : public ::testing::TestWithParam<WholeSheetCase> {};

// The error is asserted first: after a failed read the name and the cells would only add noise to
// the report. The cells are compared as one list, so a cell too many fails as surely as a missing
// or a wrong one.
TEST_P(XlsxWholeSheets, EveryCell) {
    const WholeSheetCase& c = GetParam();
    const XlsxSheet sheet = read_xlsx_sheet(xlsx_fixture(c.file), c.sheet);
    ASSERT_EQ(sheet.error, "");
    EXPECT_EQ(sheet.name, c.sheet_name);
    EXPECT_EQ(listed_cells(sheet), c.cells);
}

// Short names that keep the tables below to one line a cell.
const CellKind number = CellKind::number;
const CellKind text = CellKind::text;
const CellKind boolean = CellKind::boolean;
const CellKind error = CellKind::error;
const CellKind date = CellKind::date;

// Cells in the order of the sheet, row by row; a cell without a value has no entry. The text of a
// date is its ISO form and the number its serial: D3 is 46174 + 45000 / 86400, and 45000 seconds
// are 12:30. Text, booleans and errors leave the number at 0. B7, C7 and D7 hold the same 45000.5,
// so only the number format decides which of them is a date.
const std::vector<ListedCell> openpyxl_data = {
    {"A1", text, "conc"},
    {"B1", text, "rate"},
    {"C1", text, "type"},
    {"D1", text, "when"},
    {"E1", text, "ok"},
    {"A2", number, "0.05", 0.05},
    {"B2", number, "0.1", 0.1},
    {"C2", number, "12", 12},
    {"D2", date, "2026-06-01", 46174},
    {"E2", boolean, "TRUE"},
    {"A3", number, "1e-300", 1e-300},
    {"B3", number, "-2.5", -2.5},
    {"C3", number, "13", 13},
    {"D3", date, "2026-06-01T12:30:00", 46174.52083333334},
    {"E3", boolean, "FALSE"},
    // A4 is empty; B4 and C4 are formulas with cached values, A5 one without.
    {"B4", number, "0.2", 0.2},
    {"C4", text, "xy"},
    {"D4", date, "1899-12-31T18:00:00", 0.75},  // a time of day alone
    {"E4", error, "#N/A"},
    {"B5", number, "123456789.125", 123456789.125},
    {"D5", date, "1900-02-28", 59},
    {"E5", error, "#DIV/0!"},
    {"B7", number, "45000.5", 45000.5},  // 0.00E+00: the E is no date
    {"C7", date, "2023-03-15T12:00:00", 45000.5},
    {"D7", number, "45000.5", 45000.5},  // "Day "0.0: the d is quoted
    {"AA7", text, "far"},
};

// A7 and B7 hold the same number and differ only in being shown as a date. A serial is rounded to
// the second before it is judged: F7 has 0.99998 * 86400 = 86398.27 seconds, so 23:59:58, while G7
// is less than 0.01 s short of midnight and would become a day in year 10000, so it stays a
// number. Where a date style meets a number that is no date, as in C7 and H7, the number is kept
// and is not a fault. The sign of F3 is pinned by its text "-0", as the comparison of numbers
// takes -0.0 and 0.0 as equal.
const std::vector<ListedCell> handmade_cells = {
    {"A1", text, "conc"},
    {"B1", text, "rate"},
    {"C1", text, "carbon type"},  // rich-text runs joined, the phonetic run left out
    {"D1", text, "line\r\nend"},
    {"E1", text, "_x000D_ kept"},
    {"F1", text, "caf\xC3\xA9 <&> \xC2\xB5mol"},
    {"A2", number, "0.05", 0.05},
    {"B2", text, "ab"},
    {"C2", boolean, "FALSE"},
    {"D2", error, "#DIV/0!"},
    {"E2", date, "2026-06-01T12:30:00", 46174.52083333333},
    {"F2", text, "inline"},
    // Row 3 and its cells A3 to C3 have no reference; B3 has no value, E3's
    // reference is given and the cell after it follows it.
    {"A3", number, "1", 1},
    {"C3", number, "3", 3},
    {"E3", date, "2026-06-01", 46174},
    {"F3", number, "-0", -0.0},
    // B5: a formula without a value, C5: an empty value; an empty cached string is a string.
    {"D5", text, " lead"},
    {"E5", text, ""},
    {"A7", date, "2023-03-15T18:00:00", 45000.75},
    {"B7", number, "45000.75", 45000.75},
    {"C7", number, "-1", -1},                  // a date style, but no date
    {"D7", date, "1900-01-01T12:00:00", 1.5},  // [h]:mm, elapsed hours
    {"E7", date, "1900-02-29", 60},
    {"F7", date, "9999-12-31T23:59:58", 2958465.99998},
    {"G7", number, "2958465.9999999", 2958465.9999999},  // rounded to the second, past 9999-12-31
    {"H7", number, "2958466", 2958466},
    {"I7", number, "5", 5},  // a style the workbook does not have
    {"J7", number, "7", 7},  // [h]"h": the only h is within brackets, the other quoted
    {"XFD7", number, "7", 7},
    {"A8", error, "#N/A"},
};

// A sheet is found by its name whatever the case, and the name reported is the workbook's own
// spelling: "notes" gives "Notes". In the 1904 system serials are 1462 lower, so 2026-06-01 is
// 46174 - 1462 = 44712, and the fraction of C1 is 45015 / 86400 for 12:30:15. Each case_name
// becomes part of a test's name, so it has to be unique within its suite and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, XlsxWholeSheets,
    ::testing::Values(
        WholeSheetCase{"openpyxl_first_sheet", "openpyxl_cells.xlsx", std::nullopt, "Data", openpyxl_data},
        WholeSheetCase{"openpyxl_sheet_by_name",
                       "openpyxl_cells.xlsx",
                       "Notes",
                       "Notes",
                       {{"A1", text, "note"}, {"B2", number, "2", 2}}},
        WholeSheetCase{"openpyxl_sheet_by_name_in_other_case",
                       "openpyxl_cells.xlsx",
                       "notes",
                       "Notes",
                       {{"A1", text, "note"}, {"B2", number, "2", 2}}},
        WholeSheetCase{"openpyxl_1904",
                       "openpyxl_1904.xlsx",
                       std::nullopt,
                       "Mac",
                       {{"A1", date, "1904-01-01", 0},
                        {"B1", date, "2026-06-01", 44712},
                        {"C1", date, "2026-06-01T12:30:15", 44712.52100694444}}},
        WholeSheetCase{"handmade_cells", "handmade_cells.xlsx", std::nullopt, "Cells", handmade_cells},
        WholeSheetCase{"namespace_prefixes_and_an_escaped_target",
                       "handmade_cells.xlsx",
                       "My data",
                       "My data",
                       {{"A1", number, "1.5", 1.5}, {"B1", text, "rate"}}},
        WholeSheetCase{"target_in_other_case", "handmade_cells.xlsx", "Upper", "Upper", {{"B2", number, "2", 2}}},
        WholeSheetCase{"dates_stored_as_text_in_1904",
                       "handmade_1904_text_dates.xlsx",
                       std::nullopt,
                       "Dates",
                       {{"A1", date, "1904-01-02T06:00:00", 1.25},
                        {"B1", date, "1904-01-01T12:30:01", 45001.0 / 86400},
                        {"C1", date, "2026-06-02", 44713},
                        {"D1", date, "1904-01-01", 0}}},
        WholeSheetCase{"workbook_where_the_package_says",
                       "handmade_moved_workbook.xlsx",
                       std::nullopt,
                       "Moved",
                       {{"A1", text, "moved"}}}),
    [](const ::testing::TestParamInfo<WholeSheetCase>& param) { return param.param.case_name; });

// One workbook or sheet that cannot be read, with the whole message expected. The limit of 1 GiB
// stands for cases that are not about size; the size limit cases set their own, much lower one.
struct FaultCase {
    std::string case_name;
    std::string file;
    std::optional<std::string> sheet;
    std::string error;
    std::size_t max_decompressed = std::size_t{1} << 30;
};

class XlsxFaults : public ::testing::TestWithParam<FaultCase> {};

// A fault leaves no cells at all, even when it is met after some were read: in "Rows_back" row 3
// comes before the row at fault. A caller therefore never gets part of a sheet together with an
// error.
TEST_P(XlsxFaults, SaidAndNoCells) {
    const FaultCase& c = GetParam();
    const XlsxSheet sheet = read_xlsx_sheet(xlsx_fixture(c.file), c.sheet, c.max_decompressed);
    EXPECT_EQ(sheet.error, c.error);
    EXPECT_TRUE(sheet.rows.empty());
}

// The faults of single sheets share one workbook, a sheet for each fault. The size limit is left
// out of the braces and so takes the default of FaultCase.
FaultCase in_faults(const std::string& case_name, const std::string& sheet, const std::string& message) {
    return {case_name, "handmade_faults.xlsx", sheet, message};
}

// The three instantiations of XlsxFaults that follow one another here need different prefixes, as
// the prefix is part of the test's name. A message starts with the cell, as in "Bad_number!C7",
// where the cell is known, and with the sheet alone where the row or the reference itself is at
// fault. A sheet name with a space is quoted before the "!". A row or cell equal to the one before
// it is "repeated", and one lower than it is "out of order": 2 after 2 against 2 after 3.
INSTANTIATE_TEST_SUITE_P(
    Cells, XlsxFaults,
    ::testing::Values(
        in_faults("missing_shared_string", "Missing string",
                  "'Missing string'!B1: a shared string the workbook does not hold"),
        in_faults("column_out_of_range", "Far", "Far: cell reference 'ZZZZ1' out of range"),
        in_faults("row_out_of_range", "Deep", "Deep: row number '1048577' out of range"),
        in_faults("unreadable_reference", "Unreadable_ref", "Unreadable_ref: cell reference '1A' cannot be read"),
        in_faults("unreadable_row_number", "Bad_row", "Bad_row: row number 'x1' cannot be read"),
        in_faults("unreadable_number", "Bad_number", "Bad_number!C7: a number that cannot be read, 'abc'"),
        in_faults("infinite_number", "Infinite", "Infinite!A1: a number that cannot be read, '1e999'"),
        in_faults("unreadable_boolean", "Bad_boolean", "Bad_boolean!A1: a boolean that cannot be read, '2'"),
        in_faults("no_such_date", "Bad_date", "Bad_date!A1: a date that cannot be read, '2026-02-30'"),
        in_faults("unreadable_string_index", "Bad_index",
                  "Bad_index!A1: a shared string index that cannot be read, '-1'"),
        in_faults("unknown_type", "Unknown_type", "Unknown_type!A1: a cell of an unknown type, 'q'"),
        in_faults("rows_out_of_order", "Rows_back", "Rows_back: row 2 is out of order (it follows row 3)"),
        in_faults("row_repeated", "Rows_twice", "Rows_twice: row 2 is repeated"),
        in_faults("empty_row_repeated", "Empty_row_twice", "Empty_row_twice: row 2 is repeated"),
        in_faults("cells_out_of_order", "Cells_back", "Cells_back!B1: the cell is out of order (it follows C1)"),
        in_faults("cell_repeated", "Cells_twice", "Cells_twice!C1: the cell is repeated"),
        in_faults("cell_in_another_row", "Wrong_row", "Wrong_row!A3: the cell is listed in row 2"),
        in_faults("cell_past_the_last_column", "Past_XFD", "Past_XFD: a cell past column XFD in row 1"),
        in_faults("row_past_the_last_row", "Past_last_row", "Past_last_row: a row past row 1048576")),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.case_name; });

// Faults that keep the sheet from being opened as a sheet of cells. "Chart_root" shows that the
// kind of relationship is not enough to go by: it is that of a worksheet, yet the sheet is a chart
// sheet. The message for "Data" lists every sheet of handmade_faults.xlsx in order, so a sheet
// added to that workbook has to be added here too. The offset 138 counts into the part's text and
// moves when the text before the fault changes.
INSTANTIATE_TEST_SUITE_P(
    Sheets, XlsxFaults,
    ::testing::Values(
        in_faults("sheet_not_well_formed", "Not_XML",
                  "xl/worksheets/not_xml.xml is not well-formed XML: start-end tags mismatch at offset 138"),
        in_faults("chart_sheet", "Chart", "the sheet 'Chart' is a chart sheet, not a sheet of cells"),
        in_faults("chart_in_a_worksheet_relationship", "Chart_root",
                  "the sheet 'Chart_root' is a chart sheet, not a sheet of cells"),
        in_faults("dialog_sheet", "Dialog", "the sheet 'Dialog' is not a sheet of cells"),
        in_faults("sheet_part_missing", "Gone",
                  "the sheet 'Gone' is missing: the workbook has no xl/worksheets/gone.xml"),
        in_faults("target_outside_the_package", "Outside",
                  "the sheet 'Outside' has no part: xl/_rels/workbook.xml.rels names none for 'rId25'"),
        in_faults("relationship_missing", "Unlinked",
                  "the sheet 'Unlinked' has no part: xl/_rels/workbook.xml.rels names none for 'rId99'"),
        in_faults("no_such_sheet", "Data",
                  "the workbook has no sheet named 'Data' (its sheets: Missing string, Far, Deep, Unreadable_ref, "
                  "Bad_row, Bad_number, Infinite, Bad_boolean, Bad_date, Bad_index, Unknown_type, Rows_back, "
                  "Rows_twice, Empty_row_twice, Cells_back, Cells_twice, Wrong_row, Past_XFD, Past_last_row, "
                  "Not_XML, Chart, Chart_root, Dialog, Gone, Outside, Unlinked)")),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.case_name; });

// Faults of the file as a whole, or of the first sheet's part. A zip archive that is not a
// workbook is told apart by what it lacks or by what its main part is, and the message says which.
// The reasons in brackets, such as "No password provided", are libzip's own words, so a libzip
// that words them differently fails these cases without any change in the reader.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, XlsxFaults,
    ::testing::Values(
        FaultCase{"no_sheets", "handmade_no_sheets.xlsx", std::nullopt, "the workbook has no sheets"},
        FaultCase{"zip_without_a_workbook", "handmade_not_a_workbook.zip", std::nullopt,
                  "not a workbook: it has no xl/workbook.xml"},
        FaultCase{"another_kind_of_document", "handmade_other_document.zip", std::nullopt,
                  "not a workbook: its main part word/document.xml is not a workbook"},
        FaultCase{"workbook_not_well_formed", "handmade_workbook_not_xml.xlsx", std::nullopt,
                  "xl/workbook.xml is not well-formed XML: start-end tags mismatch at offset 246"},
        FaultCase{"member_of_an_unknown_method", "unknown_method.xlsx", std::nullopt,
                  "xl/worksheets/sheet1.xml cannot be read from the zip archive (Compression method not supported)"},
        FaultCase{"encrypted_member", "encrypted_member.xlsx", std::nullopt,
                  "xl/worksheets/sheet1.xml cannot be read from the zip archive (No password provided)"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.case_name; });

// Each workbook here is well-formed, and read whole with the default limit.
INSTANTIATE_TEST_SUITE_P(
    SizeLimit, XlsxFaults,
    ::testing::Values(FaultCase{"declared_size_over_the_limit", "bomb_declared.xlsx", std::nullopt,
                                "its parts are larger than 1048576 bytes decompressed", one_mebibyte},
                      FaultCase{"size_that_lies", "bomb_lying.xlsx", std::nullopt,
                                "its parts are larger than 1048576 bytes decompressed", one_mebibyte},
                      FaultCase{"parts_over_the_limit_together", "bomb_summed.xlsx", std::nullopt,
                                "its parts are larger than 1048576 bytes decompressed", one_mebibyte}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.case_name; });

// The same two files that are refused at 1 MiB are read at 8 MiB. This shows that the limit was
// what stopped them, and that the limit passed in is the one applied, not a fixed one.
TEST(XlsxSizeLimit, WorkbooksUnderItAreRead) {
    for (const std::string file : {"bomb_declared.xlsx", "bomb_summed.xlsx"}) {
        const XlsxSheet sheet = read_xlsx_sheet(xlsx_fixture(file), std::nullopt, 8 * one_mebibyte);
        EXPECT_EQ(sheet.error, "") << file;
        EXPECT_EQ(sheet.rows.size(), 1u) << file;
    }
}

// The archive's directory stands at the end of a zip file. The first half of a workbook has lost
// it, so libzip finds no archive there although the bytes still begin like one. Text such as CSV
// gives the same reason, and zero bytes get as far as the search for the workbook part.
TEST(XlsxNotAZipArchive, SaysLibzipsReason) {
    const std::string workbook = xlsx_fixture("openpyxl_cells.xlsx");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a workbook: it has no xl/workbook.xml"},  // libzip reads no bytes as an empty archive
        {"conc,rate,type\n", "not a workbook: the zip archive cannot be read (Not a zip archive)"},
        {workbook.substr(0, workbook.size() / 2), "not a workbook: the zip archive cannot be read (Not a zip archive)"},
    };
    for (const auto& [bytes, message] : cases) EXPECT_EQ(read_xlsx_sheet(bytes, std::nullopt).error, message);
}

// The check looks at the first four bytes, "PK" 3 4, and says nothing about the rest: a truncated
// workbook would pass it and fail only when read. Three bytes are too few, and must give false and
// not be read past their end.
TEST(XlsxLooksLikeZip, OnlyTheLocalHeadersSignature) {
    EXPECT_TRUE(looks_like_zip(xlsx_fixture("openpyxl_cells.xlsx")));
    EXPECT_TRUE(looks_like_zip(std::string_view("PK\x03\x04", 4)));
    EXPECT_FALSE(looks_like_zip("PK\x03"));
    EXPECT_FALSE(looks_like_zip("PK\x05\x06"));                        // an empty archive: nothing a workbook could be
    EXPECT_FALSE(looks_like_zip("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));  // an encrypted workbook's container
    EXPECT_FALSE(looks_like_zip("conc,rate,type\n"));
}

}  // namespace
}  // namespace tarnek
