// The comparisons' section of the HTML report, and its place in the report.

#include "tarnek_fit/html/comparisons_section.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_fixture.hpp"
#include "support/comparison_fixture.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/html/html_data_set_part.hpp"
#include "tarnek_fit/html/html_report_writer.hpp"
#include "tarnek_fit/html/report_style.hpp"

namespace tarnek::testing {
namespace {

// Every family's table, its pairwise tests and its warnings: names escaped
// and wrapping at their separators, a term at a limit of K and a comparison
// that ended without a shared fit in words, the bootstrap P-value to its
// Monte Carlo error, a warning of every hypothesis said once.
TEST(ComparisonsSection, EachFamilysTableWithItsPairsAndWarnings) {
    // The numbers can be checked by hand. A statistic of 3.5 on 2 degrees of freedom has the
    // chi-square tail exp(-1.75) = 0.173774. Holm's method multiplies the smallest of the three
    // pairwise P-values by 3, the next by 2 and the largest by 1: 0.0455003 becomes 0.136501,
    // 0.113846 becomes 0.227693, and 0.4795 stays. A dash fills a cell that has no number, and a
    // row that was not compared has the class "warned".
    const std::string expected =
        "<section class=\"comparisons\" id=\"comparisons\">\n"
        "<h2>Comparisons</h2>\n"
        "<p class=\"counts\">Likelihood-ratio tests that a term, or the whole curve, is the same in every data set of "
        "a family: each data set keeps its own residual variances and the terms not shared.</p>\n"
        "<h3 id=\"family-1\">Family site &lt;A&amp;B&gt;</h3>\n"
        "<p class=\"counts\">3 data sets: x.<wbr>csv:<wbr>a, x.<wbr>csv:<wbr>b, x.<wbr>csv:<wbr>c</p>\n"
        "<div class=\"table-wrap\">\n"
        "<table class=\"comparisons\">\n"
        "<thead><tr><th>Shared</th><th>Shared estimate (90 % profile "
        "interval)</th><th>Statistic</th><th>df</th><th>P-value</th><th>Bootstrap P-value</th></tr></thead>\n"
        "<tbody>\n"
        "<tr><td>K</td><td>K 0.0123457<span class=\"interval\">from 0.0101, not bounded above</span></td><td "
        "class=\"num\">3.5</td><td class=\"num\">2</td><td class=\"num\">0.173774</td><td "
        "class=\"num\">0.180</td></tr>\n"
        "<tr><td>Curve: A, B and K</td><td>A 50.5<br>B not estimable <span class=\"limit-note\">(B → ∞ as K → "
        "∞)</span><br>K not estimable <span class=\"limit-note\">(K → ∞)</span><br>B/K 0.75</td><td "
        "class=\"num\">7.25</td><td class=\"num\">6</td><td class=\"num\">0.298345</td><td class=\"num\">–</td></tr>\n"
        "<tr class=\"warned\"><td>P (%)</td><td>not compared: the shared fit&#39;s likelihood is unbounded</td><td "
        "class=\"num\">–</td><td class=\"num\">2</td><td class=\"num\">–</td><td class=\"num\">–</td></tr>\n"
        "</tbody>\n"
        "</table>\n"
        "</div>\n"
        "<p class=\"counts\">Pairwise tests, K shared: Holm’s adjusted P-values over the 3 pairs</p>\n"
        "<div class=\"table-wrap\">\n"
        "<table class=\"pairwise\">\n"
        "<thead><tr><th>Data set</th><th>Other data "
        "set</th><th>Statistic</th><th>df</th><th>P-value</th><th>Holm-adjusted P-value</th></tr></thead>\n"
        "<tbody>\n"
        "<tr><td>x.<wbr>csv:<wbr>a</td><td>x.<wbr>csv:<wbr>b</td><td class=\"num\">2.5</td><td class=\"num\">1</td><td "
        "class=\"num\">0.113846</td><td class=\"num\">0.227693</td></tr>\n"
        "<tr><td>x.<wbr>csv:<wbr>a</td><td>x.<wbr>csv:<wbr>c</td><td class=\"num\">4</td><td class=\"num\">1</td><td "
        "class=\"num\">0.0455003</td><td class=\"num\">0.136501</td></tr>\n"
        "<tr><td>x.<wbr>csv:<wbr>b</td><td>x.<wbr>csv:<wbr>c</td><td class=\"num\">0.5</td><td class=\"num\">1</td><td "
        "class=\"num\">0.4795</td><td class=\"num\">0.4795</td></tr>\n"
        "</tbody>\n"
        "</table>\n"
        "</div>\n"
        "<ul class=\"warnings\">\n"
        "<li>x.csv:&lt;d&gt; is left out: its analysis failed (no 13C series)</li>\n"
        "<li>With K shared: 2 of the 199 bootstrap refits failed and are left out</li>\n"
        "</ul>\n"
        "<h3 id=\"family-2\">Family lone</h3>\n"
        "<p class=\"counts\">1 data set: y.<wbr>dat</p>\n"
        "<div class=\"table-wrap\">\n"
        "<table class=\"comparisons\">\n"
        "<thead><tr><th>Shared</th><th>Shared estimate (90 % profile "
        "interval)</th><th>Statistic</th><th>df</th><th>P-value</th><th>Bootstrap P-value</th></tr></thead>\n"
        "<tbody>\n"
        "<tr class=\"warned\"><td>K</td><td>not compared: a family needs at least two data sets that were "
        "analysed</td><td class=\"num\">–</td><td class=\"num\">0</td><td class=\"num\">–</td><td "
        "class=\"num\">–</td></tr>\n"
        "</tbody>\n"
        "</table>\n"
        "</div>\n"
        "</section>\n";
    // The level 0.9 is what the headings show as "90 %". Comparing the whole string means that a
    // change to any tag, class or line break of the section has to be made above as well.
    EXPECT_EQ(expected, comparisons_section(comparison_fixture(), 0.9));
}

// Writes a report of three data sets to a temporary directory and returns its text. Everything but
// the comparisons is fixed, so two results can differ only by what the comparisons add.
std::string report_of(const std::optional<std::vector<Comparison>>& comparisons) {
    const TempDir dir;
    const std::string file = dir.path() / "report.html";
    auto opened = HtmlReportWriter::open(file, FitOptions{}, "1", false);
    // The writer is a reference into the variant, so `opened` has to outlive its use. If opening
    // failed, the variant holds the error text and std::get throws.
    HtmlReportWriter& writer = std::get<HtmlReportWriter>(opened);
    const std::vector<DataSetFit> batch = varied_batch(3);
    // The index passed with each data set is its place in the batch, which its anchor in the page
    // is numbered by.
    for (std::size_t i = 0; i < batch.size(); ++i) writer.add(html_data_set_part(batch[i], i, false, {}));
    // The report takes its place under its file name only on finishing, so this has to come before
    // the file is read. An empty optional means no error.
    EXPECT_EQ(std::nullopt, writer.finish(comparisons));
    return read_file(file);
}

// The section follows the summary, which links to it, and comes before the
// data sets' sections, its tables' style at the end of the style sheet; a
// report without comparisons has none of them.
TEST(ComparisonsSection, FollowsTheSummaryWhichLinksToIt) {
    const std::string with = report_of(comparison_fixture());
    const std::string without = report_of(std::nullopt);
    const std::string link = "<a href=\"#comparisons\">";
    const std::string section = "<section class=\"comparisons\" id=\"comparisons\">";
    const std::size_t summary = with.find("<section class=\"summary\">");
    const std::size_t linked = with.find(link);
    const std::size_t at = with.find(section);
    // The class attribute is left open so that a section with further classes after "data-set" is
    // found too.
    const std::size_t first_data_set = with.find("<section class=\"data-set");
    // Has to be asserted first: npos is larger than any offset, so the later check that the
    // comparisons come before the data sets would pass with no data set in the page.
    ASSERT_NE(std::string::npos, first_data_set);
    EXPECT_LT(summary, linked);
    // The first closing tag after the summary's start is taken as the summary's own, which holds
    // while no section is nested in it. The link has to stand before it.
    EXPECT_LT(linked, with.find("</section>", summary));
    // The comparisons start right at the end of the summary's closing line, with nothing between
    // the two.
    EXPECT_EQ(with.find("</section>", summary) + std::string("</section>\n").size(), at);
    EXPECT_LT(at, first_data_set);
    EXPECT_EQ(std::string::npos, without.find(link));
    EXPECT_EQ(std::string::npos, without.find(section));
    // Otherwise the same report.
    std::string taken = with;
    // Removes the section up to and including its closing line. It goes first because it lies
    // after the link: the text before it does not move, so `linked` is still a valid offset below.
    taken.erase(at, taken.find("</section>\n", at) + std::string("</section>\n").size() - at);
    // Searches backwards from the link for the start of the paragraph around it, so the test need
    // not know the paragraph's words.
    const std::size_t paragraph = taken.rfind("<p", linked);
    taken.erase(paragraph, taken.find("</p>\n", paragraph) + std::string("</p>\n").size() - paragraph);
    // The style of its tables ends the style sheet.
    const std::size_t style = taken.find(std::string(comparisons_style()) + "</style>");
    ASSERT_NE(std::string::npos, style);
    taken.erase(style, comparisons_style().size());
    // With the three additions taken out, the rest has to match byte for byte, so the comparisons
    // change nothing else in the page.
    EXPECT_EQ(without, taken);
}

}  // namespace
}  // namespace tarnek::testing
