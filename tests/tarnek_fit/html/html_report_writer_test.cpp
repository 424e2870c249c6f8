#include "tarnek_fit/html/html_report_writer.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_fixture.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/html/anchors.hpp"
#include "tarnek_fit/html/html_data_set_part.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;

using testing::names_in;

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Written {
    std::string report;
    std::vector<HtmlDataSetPart> parts;  // as they were given
};

Written written(std::size_t data_sets, bool every_section) {
    const TempDir dir;
    const std::string file = dir.path() / "report.html";
    auto opened = HtmlReportWriter::open(file, FitOptions{}, "1", every_section);
    HtmlReportWriter& writer = std::get<HtmlReportWriter>(opened);
    Written out;
    const std::vector<DataSetFit> batch = varied_batch(data_sets);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        out.parts.push_back(html_data_set_part(batch[i], i, false, {}));
        writer.add(out.parts.back());
    }
    EXPECT_EQ(std::nullopt, writer.finish());
    EXPECT_EQ(std::set<std::string>{"report.html"}, names_in(dir.path()));
    out.report = read_file(file);
    return out;
}

struct KeptCase {
    const char* name;
    std::size_t data_sets;
    bool every_section;
    bool left_out;  // whether the sections of data sets that are ok are left out
};

// Past 200 data sets only the sections of those that failed or have
// warnings are kept, unless every one is asked for; the summary has a row
// for each all the same, and every link leads to something in the report.
TEST(HtmlReportWriter, SectionsOfDataSetsWithoutWarningsLeftOutPast200) {
    const KeptCase cases[] = {
        {"200", 200, false, false},
        {"201", 201, false, true},
        {"201, every section asked for", 201, true, false},
        {"450", 450, false, true},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = written(c.data_sets, c.every_section);
        const std::string& html = w.report;
        std::string kept_sections;
        for (std::size_t i = 0; i < w.parts.size(); ++i) {
            const HtmlDataSetPart& part = w.parts[i];
            const bool kept = !c.left_out || part.summary.status != DataSetStatus::ok;
            if (kept) kept_sections += part.section;
            const std::string link = "<a href=\"#" + data_set_anchor(i) + "\">" + part.summary.name_html + "</a>";
            EXPECT_EQ(kept, html.find(link) != std::string::npos) << i;
            EXPECT_EQ(kept, html.find("id=\"" + data_set_anchor(i) + "\"") != std::string::npos) << i;
        }
        // The sections kept, each whole and in the order of the batch, and nothing after them but the page's end.
        const std::size_t first = html.find("<section class=\"data-set\"");
        ASSERT_NE(std::string::npos, first);
        EXPECT_EQ(kept_sections + "</body>\n</html>\n", html.substr(first));
        EXPECT_EQ(c.data_sets, count(html, "</tr>\n") - count(html.substr(first), "</tr>\n") - 6)
            << "a summary row for every data set (below the options' six)";
        EXPECT_EQ(c.left_out, html.find("The option --html-all includes") != std::string::npos);
        // Every link within the page leads to an element of the page.
        const std::string href = "href=\"#";
        for (std::size_t at = html.find(href); at != std::string::npos; at = html.find(href, at + 1)) {
            const std::size_t from = at + href.size();
            const std::string anchor = html.substr(from, html.find('"', from) - from);
            EXPECT_NE(std::string::npos, html.find("id=\"" + anchor + "\"")) << anchor;
        }
    }
}

TEST(HtmlReportWriter, SaysAboveTheSummaryWhatIsLeftOut) {
    const std::string html = written(201, false).report;
    const std::size_t words = html.find(
        "<p>Of these 201 data sets, more than 200, only those that failed or have "
        "warnings have their sections below; the names of the others are not "
        "linked. The option --html-all includes the sections of every data set.</p>");
    ASSERT_NE(std::string::npos, words);
    EXPECT_LT(html.find("<h2>Summary</h2>"), words);
    EXPECT_LT(words, html.find("<table class=\"summary\">"));
    // An ok data set's marks keep their titles, without a link.
    EXPECT_NE(std::string::npos, html.find("<a class=\"note\" title=\"profile interval from "));
}

struct OpenFailure {
    const char* path;  // below the temporary directory
    const char* error;
};

TEST(HtmlReportWriter, FailureLeavesNothingBehind) {
    const OpenFailure cases[] = {
        {"missing/report.html", "missing/report.html: cannot write: No such file or directory"},
        {"sub", "sub: cannot write: Is a directory"},
        {"", "cannot write: the file name is empty"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.path);
        const TempDir dir;
        fs::create_directory(dir.path() / "sub");
        const fs::path before = fs::current_path();
        fs::current_path(dir.path());
        auto opened = HtmlReportWriter::open(c.path, FitOptions{}, "1", false);
        fs::current_path(before);
        ASSERT_TRUE(std::holds_alternative<std::string>(opened));
        EXPECT_EQ(c.error, std::get<std::string>(opened));
        EXPECT_EQ(std::set<std::string>{"sub"}, names_in(dir.path()));
        EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
    }
}

// A run that ends before the report is finished (an error elsewhere) leaves
// the report that was there, and no temporary file.
TEST(HtmlReportWriter, NeverFinishedLeavesWhatWasThere) {
    const TempDir dir;
    const fs::path file = dir.path() / "report.html";
    write_file(file, "old");
    {
        auto opened = HtmlReportWriter::open(file, FitOptions{}, "1", false);
        HtmlReportWriter& writer = std::get<HtmlReportWriter>(opened);
        writer.add(html_data_set_part(report_batch()[0], 0, false, {}));
        EXPECT_EQ(3u, names_in(dir.path()).size()) << "the report's temporary file and the sections' scratch file";
    }
    EXPECT_EQ(std::set<std::string>{"report.html"}, names_in(dir.path()));
    EXPECT_EQ("old", read_file(file));
}

}  // namespace
}  // namespace tarnek::testing
