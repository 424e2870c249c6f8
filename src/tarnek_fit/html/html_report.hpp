#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/figures/figure_options.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// The whole batch as one HTML file that needs nothing else: style and
// figures inline, no scripts, nothing fetched. It opens with the version and
// the options, then a summary of every data set and the list of failed ones,
// then a section for each data set, which a printed copy starts on a new
// A4 page. Every section is in it, however many data sets: the report of a
// large batch, which leaves some out, is HtmlReportWriter's.
std::string html_report(const std::vector<DataSetFit>& fits, const FitOptions& options, std::string_view version,
                        const FigureOptions& figure_options);

}  // namespace tarnek
