#pragma once
// The HTML report of a batch, written as the data sets' parts arrive in
// input order, with html_report's layout: each section is put aside in a
// scratch file as it comes and the summary keeps its row; at the end the
// report is written to a temporary file beside the output and renamed over
// it, whole or not at all ("-" is standard output). What is held in memory
// is the summary's rows, and where the first every_section_up_to sections
// lie in the scratch file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tarnek_fit/html/html_data_set_part.hpp"
#include "tarnek_fit/html/sections_kept.hpp"
#include "tarnek_fit/html/summary_section.hpp"
#include "tarnek_fit/reports/scratch_file.hpp"
#include "tarnek_fit/reports/streamed_file.hpp"
#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

class HtmlReportWriter {
public:
    // Opens the output's temporary file and the scratch file of the
    // sections, or says why it cannot ("report.html: cannot write: No such
    // file or directory"). With `every_section` (--html-all) a report of
    // more than every_section_up_to data sets keeps every section too.
    static std::variant<HtmlReportWriter, std::string> open(const std::string& path, const FitOptions& options,
                                                            std::string version, bool every_section);

    // The next data set's part, in input order: html_data_set_part's of the
    // data set, with the index of its place.
    void add(HtmlDataSetPart part);

    // Writes the report and puts it in place; nullopt, or why it failed.
    // With the run's `comparisons` their section follows the summary, which
    // links to it. Once only; a writer never finished leaves no file.
    std::optional<std::string> finish(const std::optional<std::vector<Comparison>>& comparisons = std::nullopt);

private:
    HtmlReportWriter(StreamedFile out, ScratchFile sections, const FitOptions& options, std::string version,
                     bool every_section);
    bool copy_sections(SectionsKept kept);

    // Where one of the first sections lies in the scratch file: past
    // every_section_up_to data sets only those not ok are copied, and
    // that is known only once there are more.
    struct PutAside {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        DataSetStatus status = DataSetStatus::ok;
    };

    std::optional<StreamedFile> out_;      // gone once finished
    std::optional<ScratchFile> sections_;  // gone once finished
    FitOptions options_;
    std::string version_;
    bool every_section_ = false;
    std::vector<HtmlSummaryRow> rows_;
    SummaryNotations notations_;
    std::size_t failed_ = 0;
    std::vector<PutAside> first_sections_;
};

}  // namespace tarnek
