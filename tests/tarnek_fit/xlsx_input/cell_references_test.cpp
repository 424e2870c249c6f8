/*
 * Checks the conversion between a cell's reference text and its position, in both directions. A
 * position has a column counted from 0 and a row counted from 1, so "A1" is column 0, row 1. The
 * parsers return a variant that holds either the value or a ReferenceProblem, and the tests ask
 * which one it holds before they take it out, except for row numbers, where std::get throws on the
 * wrong one and so fails the test.
 */
#include "tarnek_fit/xlsx_input/cell_references.hpp"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {
namespace {

// The letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28, less 1 is column 27.
struct ReferenceCase {
    int column;
    int row;
    std::string text;
};

// The edges of each number of letters, where a carry between letters goes wrong first.
const std::vector<ReferenceCase> references = {
    {0, 1, "A1"},
    {2, 7, "C7"},
    {25, 10, "Z10"},
    {26, 1, "AA1"},
    {27, 2, "AB2"},
    {51, 3, "AZ3"},
    {52, 4, "BA4"},
    {701, 5, "ZZ5"},
    {702, 6, "AAA6"},
    {16383, 1, "XFD1"},
    {16383, 1048576, "XFD1048576"},
};

TEST(XlsxCellReferences, WrittenAndReadBack) {
    for (const ReferenceCase& c : references) {
        EXPECT_EQ(cell_reference(c.column, c.row), c.text);
        const auto read = parse_cell_reference(c.text);
        ASSERT_TRUE(std::holds_alternative<CellPosition>(read)) << c.text;
        EXPECT_EQ(std::get<CellPosition>(read).column, c.column) << c.text;
        EXPECT_EQ(std::get<CellPosition>(read).row, c.row) << c.text;
    }
}

// The table above holds only the edges; this covers the columns between them. ASSERT_EQ stops at
// the first mismatch, so one wrong carry does not report thousands of columns.
TEST(XlsxCellReferences, EveryColumnReadsBackAsWritten) {
    for (int column = 0; column < sheet_columns; ++column) {
        const auto read = parse_cell_reference(cell_reference(column, 1));
        ASSERT_TRUE(std::holds_alternative<CellPosition>(read)) << column;
        ASSERT_EQ(std::get<CellPosition>(read).column, column);
    }
}

TEST(XlsxCellReferences, ThoseNoSheetHolds) {
    // Text of the right shape, letters then digits, is out_of_range when its column or row is too
    // large or zero; other text is unreadable. The twenty nines and the 25 letters exceed 64 bits,
    // so a parser that let its count wrap could take them for a valid position.
    const std::vector<std::pair<std::string, ReferenceProblem>> cases = {
        {"XFE1", ReferenceProblem::out_of_range},
        {"ZZZZ1", ReferenceProblem::out_of_range},
        {"A1048577", ReferenceProblem::out_of_range},
        {"A0", ReferenceProblem::out_of_range},
        {"A99999999999999999999", ReferenceProblem::out_of_range},
        {"AAAAAAAAAAAAAAAAAAAAAAAAA1", ReferenceProblem::out_of_range},
        {"", ReferenceProblem::unreadable},
        {"A", ReferenceProblem::unreadable},
        {"12", ReferenceProblem::unreadable},
        {"1A", ReferenceProblem::unreadable},
        {"A1B", ReferenceProblem::unreadable},
        {"$A$1", ReferenceProblem::unreadable},
        {"A-1", ReferenceProblem::unreadable},
        {"A 1", ReferenceProblem::unreadable},
    };
    for (const auto& [text, problem] : cases) {
        const auto read = parse_cell_reference(text);
        ASSERT_TRUE(std::holds_alternative<ReferenceProblem>(read)) << text;
        EXPECT_EQ(std::get<ReferenceProblem>(read), problem) << text;
    }
}

// A sign makes a row number unreadable, while a plain "0" is read and then refused, since rows
// start at 1.
TEST(XlsxCellReferences, RowNumbers) {
    EXPECT_EQ(std::get<int>(parse_row_number("1")), 1);
    EXPECT_EQ(std::get<int>(parse_row_number("1048576")), 1048576);
    EXPECT_EQ(std::get<ReferenceProblem>(parse_row_number("1048577")), ReferenceProblem::out_of_range);
    EXPECT_EQ(std::get<ReferenceProblem>(parse_row_number("0")), ReferenceProblem::out_of_range);
    EXPECT_EQ(std::get<ReferenceProblem>(parse_row_number("-1")), ReferenceProblem::unreadable);
    EXPECT_EQ(std::get<ReferenceProblem>(parse_row_number("")), ReferenceProblem::unreadable);
    EXPECT_EQ(std::get<ReferenceProblem>(parse_row_number("2x")), ReferenceProblem::unreadable);
}

}  // namespace
}  // namespace tarnek
