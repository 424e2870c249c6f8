#pragma once
// One data set's share of every output, formatted by the worker that
// analysed it, so that the writer only puts the pieces in place in order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/command_line/command_line.hpp"
#include "tarnek_fit/html/html_data_set_part.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/workbook/workbook_rows.hpp"

namespace tarnek {

struct FormattedDataSet {
    std::string text;    // the text report, without what stands between two
    std::string json;    // the object in its place in the document, as the first one: no comma before it
    std::string jsonl;   // its line
    std::string csv;     // its row
    std::string curves;  // its rows of the fitted curves
    // Its figures are written by the worker; why one was not, a line each.
    std::vector<std::string> figure_errors;
    // What standard error says of a data set that failed.
    std::optional<std::string> failure;
    // Its parts of the HTML report and the workbook, when they are written.
    std::optional<HtmlDataSetPart> html;
    std::optional<WorkbookRows> workbook;
};

// What the run needs of each data set, and where its figures go (`stem`
// within the figures' directory, reserved in input order).
struct FormatOptions {
    const CommandLine* line = nullptr;
    std::int64_t date = 0;  // the outputs' one date
};

// `index`: the data set's place in the batch, from 0, which names its
// anchors in the HTML report.
FormattedDataSet format_data_set(const DataSetFit& fit, std::size_t index, const std::string& figure_stem,
                                 const FormatOptions& options);

}  // namespace tarnek
