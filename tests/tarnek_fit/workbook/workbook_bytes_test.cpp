// The workbook's bytes, pinned: the workbook is assembled from rows made one
// data set at a time, and it must come out as the workbook of the whole
// batch always did.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/byte_digest.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/workbook/workbook.hpp"
#include "workbook_fixture.hpp"

namespace tarnek::testing {
namespace {

struct WorkbookCase {
    const char* name;
    std::function<std::vector<DataSetFit>()> batch;
    // Of the workbook as the whole batch's writer gave it.
    std::size_t size;
    std::uint64_t digest;
};

WorkbookRun run_of_the_cases() {
    WorkbookRun run;
    run.version = "1.2.3";
    run.date = 1767312000;  // 2026-01-02
    run.input_files = {"season/lab.csv", "ch4mm.dat"};
    run.options.level = 0.9;
    run.options.bootstrap = 200;
    run.column_names = {"conc=Substrate"};
    return run;
}

std::vector<DataSetFit> four_sharing_units() {
    std::vector<DataSetFit> batch = workbook_batch();
    for (DataSetFit& fit : batch) {
        fit.conc_unit = "mM";
        fit.rate_unit = "nmol g-1 h-1";
    }
    return batch;
}

const WorkbookCase workbook_cases[] = {
    {"none", [] { return std::vector<DataSetFit>{}; }, 10418, 0x5ef69cc6ca736b25u},
    {"four", workbook_batch, 12557, 0x21b58641467d0374u},
    {"four_sharing_units", four_sharing_units, 12630, 0x9b12ac6597712d69u},
    {"varied_300", [] { return varied_workbook_batch(300, false); }, 99820, 0xd0983af2a501aac8u},
    {"varied_120_sharing_units", [] { return varied_workbook_batch(120, true); }, 48608, 0x1f9d56a98af91b76u},
};

// With TARNEK_PRINT_DIGESTS set, the digests are printed for the table above.
void expect_pinned(const WorkbookCase& c, const std::string& bytes) {
    if (std::getenv("TARNEK_PRINT_DIGESTS")) {
        std::printf("%s: %zu, 0x%016llxu\n", c.name, bytes.size(), static_cast<unsigned long long>(byte_digest(bytes)));
    }
    EXPECT_EQ(c.size, bytes.size()) << c.name;
    EXPECT_EQ(c.digest, byte_digest(bytes)) << c.name;
}

TEST(WorkbookBytes, TheWholeBatchsWorkbook) {
    for (const WorkbookCase& c : workbook_cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string file = dir.path() / "book.xlsx";
        ASSERT_EQ(std::nullopt, write_workbook(file, c.batch(), run_of_the_cases()));
        expect_pinned(c, read_file(file));
    }
}

}  // namespace
}  // namespace tarnek::testing
