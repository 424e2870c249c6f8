/*
 * Builds the whole report in memory with one pass over the fits, then joins the pieces in reading
 * order. The sections gather in a string of their own, because the head needs the count of
 * failures and the summary needs the rows before the first section can follow.
 */
#include "tarnek_fit/html/html_report.hpp"

#include "tarnek_fit/html/html_data_set_part.hpp"
#include "tarnek_fit/html/report_frame.hpp"
#include "tarnek_fit/html/summary_section.hpp"

namespace tarnek {

std::string html_report(const std::vector<DataSetFit>& fits, const FitOptions& options, std::string_view version,
                        const FigureOptions& figure_options) {
    const bool bootstrap = options.bootstrap > 0;
    std::vector<HtmlSummaryRow> rows;
    SummaryNotations notations;
    std::string sections;
    std::size_t failed = 0;
    for (std::size_t i = 0; i < fits.size(); ++i) {
        HtmlDataSetPart part = html_data_set_part(fits[i], i, bootstrap, figure_options);
        sections += part.section;
        notations.add(part.summary);
        if (part.summary.status == DataSetStatus::failed) ++failed;
        // Moved from last, once the notations and the status have been read from it.
        rows.push_back(std::move(part.summary));
    }
    std::string out = report_head(options, version, fits.size(), failed);
    write_summary_section(rows, notations, SectionsKept::all, [&out](std::string_view bytes) { out += bytes; });
    out += sections;
    out += report_tail();
    return out;
}

}  // namespace tarnek
