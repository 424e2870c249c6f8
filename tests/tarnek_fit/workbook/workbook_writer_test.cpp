#include "tarnek_fit/workbook/workbook_writer.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process_run.hpp"
#include "tarnek_fit/workbook/workbook_rows.hpp"
#include "workbook_fixture.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;

using testing::names_in;

// A data set's rows as the writer counts them: `residuals` rows, of which
// none are given (a data set with more than a sheet holds has none made).
WorkbookRows rows_counting(std::size_t residuals) {
    WorkbookRows rows = workbook_rows(workbook_batch()[0]);
    rows[DataSheet::residuals].count = residuals;
    rows[DataSheet::residuals].rows.clear();
    return rows;
}

struct LimitCase {
    const char* what;
    std::vector<std::size_t> residuals;  // of each data set in turn
    const char* error;                   // after the path
};

// The rows of the data sets together may pass the limit, found as the sheet
// passes it; the refusal counts every row, and leaves nothing.
TEST(WorkbookWriter, RefusesASheetThatPassesTheLimit) {
    const LimitCase cases[] = {
        {"one data set alone", {1048576}, "Residuals would have 1048577 rows, more than a sheet holds (1048576)"},
        {"two together", {600000, 600000}, "Residuals would have 1200001 rows, more than a sheet holds (1048576)"},
        {"the last one's few rows",
         {1048575, 3},
         "Residuals would have 1048579 rows, more than a sheet holds (1048576)"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const std::string file = dir.path() / "book.xlsx";
        auto opened = WorkbookWriter::open(file, WorkbookRun{});
        WorkbookWriter& writer = std::get<WorkbookWriter>(opened);
        for (const std::size_t residuals : c.residuals) writer.add(rows_counting(residuals));
        EXPECT_EQ(file + ": cannot write: " + c.error, writer.finish().value_or("none"));
        EXPECT_TRUE(fs::is_empty(dir.path())) << "the scratch files go with the refusal";
    }
}

// A run that ends before the workbook is finished leaves the workbook that
// was there and none of the scratch files of its rows.
TEST(WorkbookWriter, NeverFinishedLeavesWhatWasThere) {
    const TempDir dir;
    const fs::path file = dir.path() / "book.xlsx";
    write_file(file, "old");
    {
        auto opened = WorkbookWriter::open(file, WorkbookRun{});
        WorkbookWriter& writer = std::get<WorkbookWriter>(opened);
        for (const DataSetFit& fit : workbook_batch()) writer.add(workbook_rows(fit));
        EXPECT_EQ(1u + 1u + all_data_sheets.size(), names_in(dir.path()).size())
            << "the workbook's temporary file and a scratch file for each sheet's rows";
    }
    EXPECT_EQ(std::set<std::string>{"book.xlsx"}, names_in(dir.path()));
    EXPECT_EQ("old", read_file(file));
}

}  // namespace
}  // namespace tarnek::testing
