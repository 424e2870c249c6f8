/*
 * Builds whole HTML pages in memory from fixture batches and searches them for exact pieces of
 * markup. Each test makes its own page, usually through a helper that fixes the options, so no
 * state passes between tests. A piece is checked as present, absent or occurring a given number of
 * times. Absence is tested over the whole page, so one data set of the batch is enough to break
 * such a check.
 */
#include "tarnek_fit/html/html_report.hpp"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "report_fixture.hpp"
#include "tarnek_fit/html/html_text.hpp"

namespace tarnek::testing {
namespace {

// The batch is the same whatever the bootstrap count, which goes into the options only. Pages for
// 0 and 200 therefore differ by what the report chooses to show, not by the fits it is given.
std::string report(int bootstrap = 0) {
    FitOptions options;
    options.level = 0.9;
    options.profile_curves = true;
    options.bootstrap = bootstrap;
    return html_report(report_batch(), options, "1.2.3", {});
}

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa". An empty part would match at every position and once at the end.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(HtmlReport, SummaryRowOfEachDataSet) {
    const std::string html = report(200);
    // One string for the whole row, so the order of the cells is tested as well: name, two counts,
    // A, B, K, P (%), two P-values and status. The bootstrap P-values stand below the others
    // because the page is made with 200 replicates.
    EXPECT_NE(html.find("<tr><td><a href=\"#data-set-1\">alpha &lt;1&gt;</a></td><td class=\"num\">8</td>"
                        "<td class=\"num\">7</td>"
                        "<td class=\"num\">1.0022<span class=\"interval\">0.9952 to 1.0092</span></td>"
                        "<td class=\"num\">0.400<span class=\"interval\">0.360 to 0.440</span></td>"
                        "<td class=\"num\">0.50<span class=\"interval\">0.30 to 0.80</span></td>"
                        "<td class=\"num\">40.0<span class=\"interval\">36.0 to 44.0</span></td>"
                        "<td class=\"num\">0.114<span class=\"interval\">bootstrap 0.12</span></td>"
                        "<td class=\"num\">0.371<span class=\"interval\">bootstrap 0.385</span></td>"
                        "<td><span class=\"mark-ok\">ok</span></td></tr>\n"),
              std::string::npos);
    // Only the start of the row is matched; the status cell that ends it is looked for separately.
    EXPECT_NE(html.find("<tr class=\"warned\"><td><a href=\"#data-set-2\">beta &amp; &#39;co&#39;</a></td>"),
              std::string::npos);
    // A status that says more links to where it is said.
    EXPECT_NE(html.find("<td><a class=\"mark-warned\" href=\"#data-set-2-warnings\">\u26a0 1 warning</a></td></tr>\n"),
              std::string::npos);
    EXPECT_NE(html.find("<h3 id=\"data-set-2-warnings\">Warnings</h3>"), std::string::npos);
    // A failed data set keeps its counts, while its four estimates and two P-values become dashes.
    // Its status links to the section itself, as there is no list of warnings to lead to.
    EXPECT_NE(html.find("<tr class=\"failed\"><td><a href=\"#data-set-4\">delta &quot;x&quot;</a></td>"
                        "<td class=\"num\">2</td><td class=\"num\">0</td>"
                        "<td class=\"num\">\u2013</td><td class=\"num\">\u2013</td><td class=\"num\">\u2013</td>"
                        "<td class=\"num\">\u2013</td><td class=\"num\">\u2013</td><td class=\"num\">\u2013</td>"
                        "<td><a class=\"mark-failed\" href=\"#data-set-4\">\u2716 failed</a></td></tr>\n"),
              std::string::npos);
}

// The summary shortens an open or a Wald interval and marks it with a link
// to the data set's estimates, whose table says it in words.
TEST(HtmlReport, OpenAndWaldIntervalsShortInTheSummaryInWordsInTheSection) {
    const std::string html = report();
    // An interval open above is cut to its lower limit, and one open at both ends to "unbounded";
    // the title of the asterisk holds the full words. The no-break space keeps the sign and its
    // number on one line.
    const char* const cells[] = {
        "0.50<span class=\"interval\">\u2265\u00a00.30<a class=\"note\" href=\"#data-set-3-estimates\" "
        "title=\"profile interval from 0.30, not bounded above\">*</a></span>",
        "40.0<span class=\"interval\">unbounded<a class=\"note\" href=\"#data-set-3-estimates\" "
        "title=\"profile interval not bounded below or above\">*</a></span>",
        "0.400<span class=\"interval\">0.356 to 0.444<a class=\"note\" href=\"#data-set-2-estimates\" "
        "title=\"Wald interval: no profile interval was computed\">*</a></span>",
        "<h3 id=\"data-set-3-estimates\">Model 2 estimates</h3>",
        // A closed profile interval needs no mark.
        "1.0022<span class=\"interval\">0.9952 to 1.0092</span>",
        // The section's table, each term to the precision of its standard error.
        "<td>from 0.30, not bounded above (profile)</td>",
        "<tr><td>A</td><td class=\"num\">1.0022</td><td class=\"num\">0.0035</td><td class=\"num\">0.0036</td>"
        "<td>0.9952 to 1.0092 (profile)</td><td>0.9852 to 1.0193</td></tr>",
    };
    for (const char* cell : cells) EXPECT_NE(html.find(cell), std::string::npos) << cell;
}

// Where a term runs to in place of its number, in the summary and in the
// section; the section lists B/K after P, and the models' parameters say
// where theirs run.
TEST(HtmlReport, TermsAtALimitOfKAndTheInitialSlope) {
    FitOptions options;
    // Without profile intervals the summary falls back to Wald intervals, which is why the cell of
    // A below carries the asterisk and its title.
    options.intervals = false;
    const std::string html = html_report(batch_at_k_infinity(), options, "1.2.3", {});
    // Not estimable, with the reason as the mark's title: the summary must stay narrow.
    const auto not_estimable = [](const char* note) {
        // The cells differ only by the reason in the title, so the row below can be put together
        // from three calls.
        return std::string("<td class=\"num\">not estimable<a class=\"note\" href=\"#data-set-2-estimates\" title=\"") +
               note + "\">*</a></td>";
    };
    // Joined into one string, the cells of A, B, K and P have to be neighbours in this order. B
    // and P name the limit of K as their cause, and K names only its own.
    EXPECT_NE(html.find("<td class=\"num\">1.0022<span class=\"interval\">0.9852 to 1.0193<a class=\"note\" "
                        "href=\"#data-set-2-estimates\" title=\"Wald interval: no profile interval was computed\">*"
                        "</a></span></td>" +
                        not_estimable("B \u2192 \u221e as K \u2192 \u221e") + not_estimable("K \u2192 \u221e") +
                        not_estimable("P \u2192 \u221e as K \u2192 \u221e")),
              std::string::npos);
    // In the section the reason stands beside the words, and no interval is shown.
    EXPECT_NE(html.find("<tr><td>K</td><td class=\"num\">not estimable <span class=\"limit-note\">(K \u2192 "
                        "\u221e)</span></td><td class=\"num\">\u2013</td><td class=\"num\">\u2013</td>"
                        "<td>\u2013</td><td>\u2013</td></tr>"),
              std::string::npos);
    // B and K both grow without bound, but their ratio stays finite and so has a number, an error
    // and an interval. The limits are 0.1250 plus and minus 0.0049, about 1.96 times the error of
    // 0.0025.
    EXPECT_NE(html.find("<tr><td>B/K</td><td class=\"num\">0.1250</td><td class=\"num\">0.0025</td>"
                        "<td class=\"num\">0.0026</td><td>0.1201 to 0.1299 (Wald)</td><td>0.1201 to 0.1299</td></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>A = 1, B \u2192 \u221e, K \u2192 \u221e, B/K = 0.125, sigma2_12 = 0.0001, "
                        "sigma2_13 = 0.0002</td>"),
              std::string::npos);
    // One B/K row: only the data set at the limit has one.
    EXPECT_EQ(1u, count(html, "<tr><td>B/K</td>"));
}

// Each text is looked for with and without replicates. The fits hold bootstrap results in both
// cases, so absence shows that the option alone hides them.
TEST(HtmlReport, BootstrapOnlyWhenAskedFor) {
    EXPECT_EQ(report(0).find("bootstrap 0.12"), std::string::npos);
    // Cut short on purpose: this also matches the start of the heading "Bootstrap P-value".
    EXPECT_EQ(report(0).find("Bootstrap P"), std::string::npos);
    EXPECT_NE(report(200).find("<th>Bootstrap P-value</th>"), std::string::npos);
    EXPECT_NE(report(200).find("<td>Bootstrap replicates</td><td>200</td>"), std::string::npos);
    EXPECT_EQ(report(0).find("Calibrated interval"), std::string::npos);
    EXPECT_NE(report(200).find("<th>Calibrated interval</th>"), std::string::npos);
    EXPECT_NE(report(200).find("<td>from 0.27, not bounded above (cut-off 4.8)</td>"), std::string::npos);
}

// Without model 3 there is no line: neither in the words nor in the figure.
TEST(HtmlReport, NoLineWithoutModel3) {
    const std::string html = report();
    // The sentence on the variances stays when model 3 is absent, with dashes for a and s. The two
    // phrases below have to vanish from the page altogether.
    EXPECT_NE(html.find("<p>Residual variances: 12C 0.0001, 13C 0.0002. Model 3 total: a = \u2013, s = \u2013.</p>"),
              std::string::npos);
    EXPECT_EQ(html.find("model 3's total"), std::string::npos);
    EXPECT_EQ(html.find("Model 3: a + s"), std::string::npos);
}

TEST(HtmlReport, FailedDataSetsListedWithTheirReasons) {
    const std::string html = report();
    EXPECT_NE(html.find("<h3>Failed data sets</h3>\n<ul class=\"failed\">\n"
                        "<li><a href=\"#data-set-4\">delta &quot;x&quot;</a>: "
                        "<span class=\"error\">too few observations: &lt;3&gt;</span></li>\n</ul>\n"),
              std::string::npos);
    // The section closes right after the reason, so no table or figure of a failed data set can
    // slip in.
    EXPECT_NE(html.find("<section class=\"data-set\" id=\"data-set-4\">\n<h2>delta &quot;x&quot;</h2>\n"
                        "<p class=\"counts\">n12 = 2, n13 = 0</p>\n"
                        "<p class=\"error\">Failed: too few observations: &lt;3&gt;</p>\n</section>\n"),
              std::string::npos);
    FitOptions options;
    // A batch of the first data set alone has no failure, and the heading has to go along with the
    // list.
    EXPECT_EQ(html_report({report_batch()[0]}, options, "1", {}).find("Failed data sets"), std::string::npos);
}

TEST(HtmlReport, EveryTextFromTheDataEscaped) {
    const std::string html = report();
    // The last two pieces come from a warning and from a failure's reason, the others from names.
    // Absence alone would also hold if the texts were dropped, so escaped forms are looked for
    // after the loop.
    for (const char* raw : {"alpha <1>", "beta & 'co'", "delta \"x\"", "<3 distinct", ": <3>"}) {
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    }
    EXPECT_NE(html.find("<li>the 13C series has &lt;3 distinct concentrations</li>"), std::string::npos);
    EXPECT_NE(html.find("<title>Fit of alpha &lt;1&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("<p class=\"version\">tarnek-fit 1.2.3</p>"), std::string::npos);
    // The version is escaped like the data. The batch is empty here, and a page is still made.
    EXPECT_NE(html_report({}, {}, "<v>", {}).find("tarnek-fit &lt;v&gt;"), std::string::npos);
}

// The percentage is "P (%)" wherever it is named, so that it is not taken
// for one of the P-values beside it.
TEST(HtmlReport, ThePercentageIsNamedWithItsUnit) {
    // Made with replicates so that the bootstrap headings are in the page; without them the check
    // against a bare "Bootstrap P" would prove nothing.
    const std::string html = report(200);
    EXPECT_NE(html.find("<th>A</th><th>B</th><th>K</th><th>P (%)</th><th>P-value: equal variances</th>"
                        "<th>P-value: constant total</th><th>Status</th>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>P (%)</td><td class=\"num\">40.0</td>"), std::string::npos);
    for (const char* bare : {"<th>P</th>", "<td>P</td>", "<th>Bootstrap P</th>"}) {
        EXPECT_EQ(html.find(bare), std::string::npos) << bare;
    }
}

TEST(HtmlReport, NamesWrapAtTheirSeparators) {
    // A break may follow each separator (dot, colon, slash, backslash, underscore, hyphen) but is
    // not added at the end of the name. Markup characters are escaped as well, and the <wbr> tags
    // themselves must not be.
    const std::pair<std::string, std::string> cases[] = {
        {"season.csv:north/plot_1-b", "season.<wbr>csv:<wbr>north/<wbr>plot_<wbr>1-<wbr>b"},
        {"C:\\data\\x", "C:<wbr>\\<wbr>data\\<wbr>x"},
        {"<x>:&", "&lt;x&gt;:<wbr>&amp;"},
        {"ends:", "ends:"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [name, html] : cases) EXPECT_EQ(html, name_html(name)) << name;
    std::vector<DataSetFit> batch = report_batch();
    // Index 3 is the failed data set, anchored as data-set-4. Its name has to get the breaks in
    // the link and in the heading of its section.
    batch[3].name = "lab.csv:peat_1";
    const std::string html = html_report(batch, FitOptions{}, "1", {});
    EXPECT_NE(html.find("<a href=\"#data-set-4\">lab.<wbr>csv:<wbr>peat_<wbr>1</a>"), std::string::npos);
    EXPECT_NE(html.find("<h2>lab.<wbr>csv:<wbr>peat_<wbr>1</h2>"), std::string::npos);
}

// Nothing to fetch and nothing to run: style and figures are in the file.
TEST(HtmlReport, SelfContainedWithPrintLayout) {
    const std::string html = report();
    // rfind with position 0 can match only at the very start, so nothing may come before the
    // doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
    for (const char* absent : {"<script", "<link", "src=", "url(", "@import", "https:"}) {
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
    }
    // The namespace of an SVG element is a name, not something to load. Equal counts show that
    // every "http:" in the page is such a namespace.
    EXPECT_EQ(count(html, "http:"), count(html, "xmlns=\"http://www.w3.org/2000/svg\""));
    // A figure of each data set that was analysed, one profile figure.
    EXPECT_EQ(count(html, "<svg xmlns="), 4u);
    // One of the four figures is the profile, which leaves three for the data sets that did not
    // fail.
    EXPECT_EQ(count(html, "<title>Profile likelihood of "), 1u);
    // The rules for paper: A4 pages, a new page for each data set, and no row, figure or interval
    // split across two pages.
    for (const char* rule : {"@page { size: A4;", "@media print", "section.data-set { break-before: page; }",
                             "tr, figure, .interval { break-inside: avoid; }"}) {
        EXPECT_NE(html.find(rule), std::string::npos) << rule;
    }
    EXPECT_NE(html.find("<td>Confidence level</td><td>0.9</td>"), std::string::npos);
    // The page has to run to its closing tags, with one newline and nothing after them.
    EXPECT_TRUE(html.ends_with("</body>\n</html>\n"));
}

}  // namespace
}  // namespace tarnek::testing
