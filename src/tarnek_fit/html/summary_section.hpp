#pragma once
// The table of every data set, one row each, linked to its section, and
// the list of those that failed with their reasons. The table fits across
// an A4 page: names wrap at their separators, and where a cell's value needs
// words (an open interval, a Wald interval, warnings) a mark links to the
// data set's section, which says them.
//
// A row is made where its data set was analysed; the table is written once
// every row is there, since each term's estimates are written in one
// notation over all the data sets.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/html/html_text.hpp"
#include "tarnek_fit/html/sections_kept.hpp"
#include "tarnek_fit/results/data_set_fit.hpp"
#include "tarnek_fit/shown_numbers/shown_number.hpp"

namespace tarnek {

// A term's estimate as the summary shows it, no more, since a row is kept
// for every data set: the estimate and the bounds of its profile and Wald
// intervals, the place it is written to, and the notation its own numbers
// need.
struct SummaryEstimate {
    struct ProfileBounds {
        std::optional<double> low;
        std::optional<double> high;
    };
    double estimate = not_a_number;
    std::optional<KLimit> limit;
    std::optional<ConfidenceInterval> wald;
    std::optional<ProfileBounds> profile;
    int place = 0;
    Notation notation = Notation::fixed;
    std::string limit_note;  // at a limit of K, where the term runs ("K → ∞")
};

// What the summary keeps of one data set.
struct HtmlSummaryRow {
    DataSetStatus status = DataSetStatus::ok;
    std::string name_html;
    int n12 = 0;
    int n13 = 0;
    std::optional<PerTerm<SummaryEstimate>> estimates;   // none without model 2's estimates
    std::array<HtmlCell, all_model_tests.size()> tests;  // their P-values
    HtmlCell status_mark;
    std::string error_html;  // why it failed
};

// The row of the `index`-th data set; the P-values of the bootstrap with
// `bootstrap`.
HtmlSummaryRow summary_row(const DataSetFit& fit, std::size_t index, bool bootstrap);

// The notation of each term's column, gathered as rows come.
class SummaryNotations {
public:
    void add(const HtmlSummaryRow& row);
    Notation operator[](Term term) const { return notations_[term]; }

private:
    PerTerm<Notation> notations_{Notation::fixed, Notation::fixed, Notation::fixed, Notation::fixed};
};

// The summary section, given to `out` a row at a time. Its links lead only
// to the sections `kept`; when some are left out it says so above the table.
// With `comparisons_follow` it opens with a link to the comparisons'
// section.
void write_summary_section(const std::vector<HtmlSummaryRow>& rows, const SummaryNotations& notations,
                           SectionsKept kept, const std::function<void(std::string_view)>& out,
                           bool comparisons_follow = false);

}  // namespace tarnek
