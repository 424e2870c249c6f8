/*
 * Renders one data set twice from the same fit, index and bootstrap flag: its full section and its
 * summary row.
 */
#include "tarnek_fit/html/html_data_set_part.hpp"

#include "tarnek_fit/html/data_set_section.hpp"

namespace tarnek {

HtmlDataSetPart html_data_set_part(const DataSetFit& fit, std::size_t index, bool bootstrap,
                                   const FigureOptions& figure_options) {
    return {data_set_section(fit, index, bootstrap, figure_options), summary_row(fit, index, bootstrap)};
}

}  // namespace tarnek
