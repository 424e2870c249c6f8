#pragma once
// The outputs of a streamed batch: each opened before the first data set,
// given each data set's pieces in input order as they are done, and put in
// place whole at the end.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/compared_families.hpp"
#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/command_line/command_line.hpp"
#include "tarnek_fit/command_line/figure_files.hpp"
#include "tarnek_fit/command_line/formatted_data_set.hpp"
#include "tarnek_fit/html/html_report_writer.hpp"
#include "tarnek_fit/reports/streamed_file.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/workbook_writer.hpp"

namespace tarnek {

class BatchOutputs {
public:
    // Opens every output the command line asks for; an output that cannot
    // be opened is said on standard error and leaves the others.
    explicit BatchOutputs(const CommandLine& line);

    // The stem of the next data set's figures, in input order. The families'
    // figures take theirs after every data set's.
    std::string reserve_figure_stem(const std::string& name) { return figure_stems_.reserve(name); }

    // Whether each data set's part of a comparison must be kept.
    bool keeps_members() const { return line_.compare; }

    // The next data set in input order: its pieces, and its part of the
    // comparisons when they are asked for. What is written or kept of the
    // pieces is moved out of them; the rest is left to the caller to free.
    void add(FormattedDataSet& pieces, std::optional<ComparisonMember> member);

    // Writes the families' figures (with --compare and --plots) and puts
    // every output in place; false when one could not be written (each
    // said on standard error). The failures of data sets follow on standard
    // error, and the return value says whether any data set failed.
    struct Finished {
        bool written = true;
        bool any_failed = false;
    };
    Finished finish();

private:
    void open(std::optional<StreamedFile>& output, const std::optional<std::string>& path, std::string_view head);
    // Each family's figures, from its comparisons among `comparisons`.
    void write_families_figures(std::span<const Comparison> comparisons);

    const CommandLine& line_;
    std::optional<StreamedFile> text_, json_, jsonl_, csv_, curves_, comparisons_csv_;
    // The members of each family compared, in the order the families came.
    FamilyGathering gathering_;
    std::vector<FamilyMembers> families_;
    FigureStems figure_stems_;
    std::size_t added_ = 0;
    bool written_ = true;
    std::vector<std::string> failures_;
    std::optional<HtmlReportWriter> html_;
    std::optional<WorkbookWriter> workbook_;
};

}  // namespace tarnek
