// The report's bytes, pinned: the report is assembled from parts made one
// data set at a time, and for a batch whose every section is kept it must
// come out as the report of the whole batch always did.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_fixture.hpp"
#include "support/byte_digest.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/html/html_data_set_part.hpp"
#include "tarnek_fit/html/html_report.hpp"
#include "tarnek_fit/html/html_report_writer.hpp"

namespace tarnek::testing {
namespace {

struct ReportCase {
    const char* name;
    std::function<std::vector<DataSetFit>()> batch;
    std::function<FitOptions()> options;
    bool log_x;
    // Of the report as the whole batch's writer gave it.
    std::size_t size;
    std::uint64_t digest;
};

FitOptions level_90(int bootstrap) {
    FitOptions options;
    options.level = 0.9;
    options.profile_curves = true;
    options.bootstrap = bootstrap;
    return options;
}

FitOptions wald_only() {
    FitOptions options;
    options.intervals = false;
    return options;
}

const ReportCase report_cases[] = {
    {"none", [] { return std::vector<DataSetFit>{}; }, [] { return FitOptions{}; }, false, 3767, 0xd9f04553b98b7316u},
    {"four", report_batch, [] { return level_90(0); }, false, 69831, 0xf1e4f7aa78aa03eau},
    {"four_bootstrap", report_batch, [] { return level_90(19); }, false, 71455, 0x8ffe30194892c6aeu},
    {"at_k_infinity_wald_only", batch_at_k_infinity, wald_only, false, 76778, 0x610c277c3a2eae74u},
    {"varied_60_log_x", [] { return varied_batch(60); }, [] { return level_90(0); }, true, 1023330,
     0x342e1f98f4e294edu},
    {"varied_200_bootstrap", [] { return varied_batch(200); }, [] { return level_90(19); }, false, 3596473,
     0x38d0d8b31f544b63u},
};

FigureOptions figures_of(const ReportCase& c) {
    FigureOptions figures;
    figures.log_x = c.log_x;
    return figures;
}

// With TARNEK_PRINT_DIGESTS set, the digests are printed for the table above;
// with TARNEK_DUMP_DIR, the reports are written there to be compared.
void expect_pinned(const ReportCase& c, const std::string& bytes) {
    if (const char* dump = std::getenv("TARNEK_DUMP_DIR"))
        write_file(std::string(dump) + "/" + c.name + ".html", bytes);
    if (std::getenv("TARNEK_PRINT_DIGESTS")) {
        std::printf("%s: %zu, 0x%016llxu\n", c.name, bytes.size(), static_cast<unsigned long long>(byte_digest(bytes)));
    }
    EXPECT_EQ(c.size, bytes.size()) << c.name;
    EXPECT_EQ(c.digest, byte_digest(bytes)) << c.name;
}

TEST(HtmlReportBytes, TheWholeBatchsReport) {
    for (const ReportCase& c : report_cases) {
        SCOPED_TRACE(c.name);
        expect_pinned(c, html_report(c.batch(), c.options(), "1.2.3", figures_of(c)));
    }
}

// The file the writer puts in place, given the parts one at a time.
TEST(HtmlReportBytes, TheWritersFile) {
    for (const ReportCase& c : report_cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string file = dir.path() / "report.html";
        const FitOptions options = c.options();
        auto opened = HtmlReportWriter::open(file, options, "1.2.3", false);
        ASSERT_TRUE(std::holds_alternative<HtmlReportWriter>(opened));
        HtmlReportWriter& writer = std::get<HtmlReportWriter>(opened);
        const std::vector<DataSetFit> batch = c.batch();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            writer.add(html_data_set_part(batch[i], i, options.bootstrap > 0, figures_of(c)));
        }
        ASSERT_EQ(std::nullopt, writer.finish());
        expect_pinned(c, read_file(file));
    }
}

}  // namespace
}  // namespace tarnek::testing
