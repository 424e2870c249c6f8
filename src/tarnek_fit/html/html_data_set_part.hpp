#pragma once
// One data set's share of the HTML report, made by the worker that analysed
// it: all that the report's writer keeps of it, or puts aside, until the
// batch is done.

#include <cstddef>
#include <string>

#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/html/summary_section.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"

namespace tarnek {

struct HtmlDataSetPart {
    std::string section;     // markup: data_set_section's
    HtmlSummaryRow summary;  // its row of the summary, and whether it failed or has warnings
};

// Of the `index`-th data set of the batch (counted from 0), which names its
// anchors; bootstrap columns appear with `bootstrap`.
HtmlDataSetPart html_data_set_part(const DataSetFit& fit, std::size_t index, bool bootstrap,
                                   const FigureOptions& figure_options);

}  // namespace tarnek
