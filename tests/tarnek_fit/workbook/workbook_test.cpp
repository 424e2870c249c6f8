#include "tarnek_fit/workbook/workbook.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "support/process_run.hpp"
#include "tarnek_fit/reports/csv_report.hpp"
#include "tarnek_fit/reports/json_report.hpp"
#include "workbook_fixture.hpp"
#include "xlsx_reading.hpp"

namespace tarnek {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::ReadCell;
using testing::ReadSheet;
using testing::ReadWorkbook;
using testing::TempDir;

using Row = std::vector<SheetCell>;
const SheetCell blank{};

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// The library writes 16 significant digits; a double may need 17.
bool close_enough(double expected, double actual) { return std::abs(actual - expected) <= 1e-15 * std::abs(expected); }

void expect_cell(const SheetCell& expected, const SheetCell& actual) {
    if (std::holds_alternative<double>(expected) && std::holds_alternative<double>(actual)) {
        EXPECT_TRUE(close_enough(std::get<double>(expected), std::get<double>(actual)))
            << std::get<double>(expected) << " read back as " << std::get<double>(actual);
    } else {
        EXPECT_EQ(expected, actual);
    }
}

void expect_cell(const Json& expected, const SheetCell& actual) {
    if (expected.is_null()) {
        EXPECT_EQ(blank, actual);
    } else if (expected.is_string()) {
        expect_cell(SheetCell{expected.get<std::string>()}, actual);
    } else {
        expect_cell(SheetCell{expected.get<double>()}, actual);
    }
}

std::vector<std::string> headings_of(const ReadSheet& sheet) {
    std::vector<std::string> headings;
    for (const ReadCell& cell : sheet.rows.at(0)) {
        headings.push_back(std::get<std::string>(cell.value));
    }
    return headings;
}

std::vector<std::string> csv_headings() {
    std::string line = format_csv({});
    line.pop_back();
    std::vector<std::string> headings;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) headings.push_back(field);
    return headings;
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(std::nullopt, write_workbook(file_, testing::workbook_batch()));
        book_ = testing::read_workbook(file_);
        ASSERT_EQ(4u, book_.sheets.size());
    }

    const ReadSheet& sheet(std::size_t index) const { return book_.sheets.at(index); }

    TempDir dir_;
    fs::path file_ = dir_.path() / "book.xlsx";
    ReadWorkbook book_;
};

struct SheetLayout {
    const char* name;
    std::vector<std::string> headings;
    const char* pane;
};

TEST_F(WorkbookTest, SheetsWithBoldFrozenHeadingsAndAWidthForEachColumn) {
    const SheetLayout layouts[] = {
        {"Summary", csv_headings(), R"(<pane xSplit="1" ySplit="1" topLeftCell="B2")"},
        {"Estimates",
         {"name", "term", "estimate", "std_error", "std_error_observed", "conf_low", "conf_high", "conf_method",
          "wald_low", "wald_high", "boot_low", "boot_high", "calibrated_low", "calibrated_high", "calibrated_cutoff",
          "limit"},
         R"(<pane ySplit="1" topLeftCell="A2")"},
        {"Tests",
         {"name", "test", "statistic", "df", "p_value", "p_value_bootstrap", "p_value_bootstrap_se",
          "bootstrap_replicates", "bootstrap_failed", "statistic_bartlett", "p_value_bartlett"},
         R"(<pane ySplit="1" topLeftCell="A2")"},
        {"Residuals", {"name", "conc", "rate", "type", "fitted", "residual"}, R"(<pane ySplit="1" topLeftCell="A2")"},
    };
    for (std::size_t i = 0; i < std::size(layouts); ++i) {
        const SheetLayout& layout = layouts[i];
        SCOPED_TRACE(layout.name);
        const ReadSheet& read = sheet(i);
        EXPECT_EQ(layout.name, read.name);
        EXPECT_EQ(layout.headings, headings_of(read));
        for (const ReadCell& cell : read.rows.at(0)) {
            EXPECT_TRUE(testing::bold_style(book_.styles_xml, cell.style));
        }
        for (std::size_t r = 1; r < read.rows.size(); ++r) {
            for (const ReadCell& cell : read.rows[r]) EXPECT_EQ(0, cell.style);
        }
        EXPECT_NE(std::string::npos, read.xml.find(layout.pane));
        EXPECT_NE(std::string::npos, read.xml.find(R"(state="frozen")"));
        std::size_t widths = 0;
        for (std::size_t at = read.xml.find("<col "); at != std::string::npos; at = read.xml.find("<col ", at + 1)) {
            ++widths;
        }
        EXPECT_EQ(layout.headings.size(), widths);
    }
}

std::vector<Row> values_below_headings(const ReadSheet& sheet) {
    std::vector<Row> rows;
    for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
        Row& row = rows.emplace_back();
        for (const ReadCell& cell : sheet.rows[r]) row.push_back(cell.value);
    }
    return rows;
}

void expect_rows(const std::vector<Row>& expected, const ReadSheet& sheet) {
    SCOPED_TRACE(sheet.name);
    const std::vector<Row> actual = values_below_headings(sheet);
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(expected[r].size(), actual[r].size()) << "row " << r;
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            expect_cell(expected[r][c], actual[r][c]);
        }
    }
}

TEST_F(WorkbookTest, ItemSheetsHoldARowPerDataSetAndItem) {
    const std::string first = "L\xC3\xA4gern, plot 1";
    const std::string third = "gamma <b> & \"c\"";
    const std::string profile = "profile";
    const std::string fourth = "delta";
    const std::string infinity = "infinity";
    // A term at a limit of K shows where it runs to in place of its number.
    const std::string runs_out = "\u2192 \u221e";
    expect_rows(
        {{first, "A", 12.345678901, 0.123456789, 0.2, 12.1, 12.6, profile, 12.10371, 12.587648, 12.05, 12.7, blank,
          blank, blank, blank},
         {first, "B", 0.4567, 0.01, 0.0125, blank, 0.48, profile, 0.4371, 0.4763, blank, blank, blank, blank, blank,
          blank},
         {first, "K", 3.21, 0.5, 0.625, 2.4, 4.5, profile, 2.23, 4.19, 2.5, 4.4, 2.3, blank, 4.75, blank},
         {first, "P", 3.6993, 0.0812, blank, 3.5, 3.9, profile, 3.54, 3.86, 3.52, 3.88, blank, blank, blank, blank},
         {third, "A", 2.0, 0.25, 0.3, blank, blank, blank, 1.51, 2.49, blank, blank, blank, blank, blank, blank},
         {third, "B", 1e-300, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          blank},
         {third, "K", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank},
         {third, "P", blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank},
         {fourth, "A", 1.0, 0.125, 0.128, blank, blank, blank, 0.755, 1.245, blank, blank, blank, blank, blank, blank},
         {fourth, "B", runs_out, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          infinity},
         {fourth, "K", runs_out, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          infinity},
         {fourth, "P", runs_out, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank, blank,
          infinity},
         {fourth, "B/K", 0.25, 0.0625, 0.0675, blank, blank, blank, 0.1275, 0.3725, blank, blank, blank, blank, blank,
          blank}},
        sheet(1));
    expect_rows({{first, "equal_variances", 2.45131, 1.0, 0.117432, 0.125, 0.0234, 200.0, 3.0, 2.2, 0.1378},
                 {first, "constant_total", 1.0, 1.0, 0.3173105078629141, 0.5, 0.0354, 200.0, 0.0, blank, blank},
                 {third, "equal_variances", blank, 1.0, 0.0, blank, blank, 0.0, 0.0, blank, blank},
                 {fourth, "equal_variances", 0.5, 1.0, 0.4795001221869535, blank, blank, 0.0, 0.0, blank, blank}},
                sheet(2));
    expect_rows({{first, 1.0, 2.5, 12.0, 2.4, 0.10000000000000009},
                 {first, 2.0, 3.75, 12.0, 3.8, -0.04999999999999982},
                 {first, 1.0, 0.125, 13.0, 0.13, -0.005000000000000004},
                 {third, 0.5, 1.25, 12.0, 1.2, 0.05},
                 {third, 0.5, 0.25, 13.0, blank, blank},
                 {fourth, 0.5, 0.75, 13.0, 0.125, 0.625}},
                sheet(3));
}

TEST_F(WorkbookTest, FailedDataSetInTheSummaryWithItsError) {
    const std::vector<std::string> headings = headings_of(sheet(0));
    const std::vector<Row> rows = values_below_headings(sheet(0));
    ASSERT_EQ(4u, rows.size());
    const std::map<std::string, SheetCell> present{{"name", "beta"},
                                                   {"n12", 2.0},
                                                   {"n13", 0.0},
                                                   {"n_other", 0.0},
                                                   {"warnings", "the 13C series is empty"},
                                                   {"error", "too few observations to fit model 1"}};
    for (std::size_t c = 0; c < headings.size(); ++c) {
        SCOPED_TRACE(headings[c]);
        const auto it = present.find(headings[c]);
        EXPECT_EQ(it == present.end() ? blank : it->second, rows[1][c]);
    }
}

// What a Summary column stands for, found in the JSON output's data set.
Json summary_value(const Json& data_set, const std::string& heading) {
    const auto item = [](const Json& items, const char* key, const std::string& value) {
        for (const Json& i : items) {
            if (i[key] == value) return i;
        }
        return Json();
    };
    const auto field = [](const Json& object, const char* key) { return object.is_null() ? Json() : object[key]; };
    const Json& tests = data_set["tests"];
    const Json& estimates = data_set["estimates"];
    const Json& models = data_set["models"];
    if (heading == "warnings") {
        std::string joined;
        for (const Json& w : data_set["warnings"]) {
            joined += (joined.empty() ? "" : "; ") + w.get<std::string>();
        }
        return joined.empty() ? Json() : Json(joined);
    }
    if (heading == "s2_12") return data_set["variances"]["12C"];
    if (heading == "s2_13") return data_set["variances"]["13C"];
    if (heading.starts_with("lr_")) {
        return field(item(tests, "name", heading.substr(3)), "statistic");
    }
    if (heading.starts_with("p_") && heading.ends_with("_boot")) {
        return field(item(tests, "name", heading.substr(2, heading.size() - 7)), "p_value_bootstrap");
    }
    if (heading.starts_with("p_")) return field(item(tests, "name", heading.substr(2)), "p_value");
    if (heading.starts_with("logLik")) return field(models["model" + heading.substr(6)], "logLik");
    if (heading.starts_with("AICc")) return field(models["model" + heading.substr(4)], "AICc");
    if (heading.ends_with("_se")) {
        return field(item(estimates, "term", heading.substr(0, heading.size() - 3)), "std_error");
    }
    if (heading.ends_with("_low")) return field(item(estimates, "term", heading.substr(0, 1)), "conf_low");
    if (heading.ends_with("_high")) return field(item(estimates, "term", heading.substr(0, 1)), "conf_high");
    if (heading.size() == 1) return field(item(estimates, "term", heading), "estimate");
    if (!data_set.contains(heading)) ADD_FAILURE() << "no JSON for " << heading;
    return data_set.value(heading, Json());
}

struct ItemSheet {
    std::size_t index;
    const char* items;                          // the data set's array in the JSON
    std::map<std::string, std::string> column;  // JSON key to heading, where they differ
};

// Every value the JSON holds for the same batch, the sheets hold too: the
// numbers to the 16 digits the library writes.
TEST_F(WorkbookTest, AgreesWithTheJsonOfTheSameBatch) {
    FitOptions options;
    options.bootstrap = 200;  // the JSON holds the bootstrap's values only with it
    const Json document = Json::parse(format_json(testing::workbook_batch(), options, "test"));
    const Json& data_sets = document["data_sets"];

    const std::vector<std::string> summary_headings = headings_of(sheet(0));
    const std::vector<Row> summary = values_below_headings(sheet(0));
    ASSERT_EQ(data_sets.size(), summary.size());
    for (std::size_t r = 0; r < summary.size(); ++r) {
        for (std::size_t c = 0; c < summary_headings.size(); ++c) {
            SCOPED_TRACE("Summary row " + std::to_string(r) + ", " + summary_headings[c]);
            expect_cell(summary_value(data_sets[r], summary_headings[c]), summary[r][c]);
        }
    }

    const ItemSheet item_sheets[] = {{1, "estimates", {}}, {2, "tests", {{"name", "test"}}}, {3, "residuals", {}}};
    for (const ItemSheet& item_sheet : item_sheets) {
        SCOPED_TRACE(item_sheet.items);
        const std::vector<std::string> headings = headings_of(sheet(item_sheet.index));
        const std::vector<Row> rows = values_below_headings(sheet(item_sheet.index));
        std::size_t r = 0;
        for (const Json& data_set : data_sets) {
            for (const Json& item : data_set[item_sheet.items]) {
                ASSERT_LT(r, rows.size());
                expect_cell(data_set["name"], rows[r][0]);
                for (const auto& [key, value] : item.items()) {
                    // The pieces of a profile set are a list, with no cell of their own.
                    if (key == "conf_pieces") continue;
                    const auto renamed = item_sheet.column.find(key);
                    const std::string heading = renamed == item_sheet.column.end() ? key : renamed->second;
                    const auto at = std::find(headings.begin(), headings.end(), heading);
                    SCOPED_TRACE("row " + std::to_string(r) + ", " + heading);
                    ASSERT_NE(headings.end(), at);
                    const SheetCell& cell = rows[r][static_cast<std::size_t>(at - headings.begin())];
                    // The JSON's null estimate at a limit of K is where the
                    // term runs to in the sheet.
                    if (key == "estimate" && item.contains("limit") && !item["limit"].is_null()) {
                        ASSERT_TRUE(std::holds_alternative<std::string>(cell));
                        EXPECT_TRUE(std::get<std::string>(cell).starts_with("\u2192 ")) << std::get<std::string>(cell);
                        continue;
                    }
                    expect_cell(value, cell);
                }
                ++r;
            }
        }
        EXPECT_EQ(rows.size(), r);
    }
}

// Bytes that are not UTF-8 would make the XML unreadable, a literal escape
// would be read as another character and a control character needs one.
TEST(Workbook, TextFromTheInputStaysAsWritten) {
    const TempDir dir;
    DataSetFit fit;
    fit.name = "bad\xFF\x01_x0041_end";
    ASSERT_EQ(std::nullopt, write_workbook(dir.path() / "book.xlsx", {fit}));
    const ReadWorkbook book = testing::read_workbook(dir.path() / "book.xlsx");
    EXPECT_NE(std::string::npos, book.shared_strings_xml.find("bad\xEF\xBF\xBD_x0001__x005F_x0041_end"));
}

TEST(Workbook, ReplacesAnExistingFileAndLeavesNothingElse) {
    const TempDir dir;
    const fs::path file = dir.path() / "book.xlsx";
    testing::write_file(file, "old");
    ASSERT_EQ(std::nullopt, write_workbook(file, testing::workbook_batch()));
    EXPECT_EQ("PK", testing::read_file(file).substr(0, 2));
    EXPECT_EQ(std::set<std::string>{"book.xlsx"}, names_in(dir.path()));
}

struct FailureCase {
    const char* path;  // below the temporary directory
    const char* error;
};

TEST(Workbook, FailureLeavesNothingBehind) {
    const FailureCase cases[] = {
        {"missing/book.xlsx", "missing/book.xlsx: cannot write: No such file or directory"},
        {"sub", "sub: cannot write: Is a directory"},
        {"sub/", "sub/: cannot write: Is a directory"},
        {"", "cannot write: the file name is empty"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.path);
        const TempDir dir;
        fs::create_directory(dir.path() / "sub");
        const fs::path before = fs::current_path();
        fs::current_path(dir.path());
        const auto error = write_workbook(c.path, testing::workbook_batch());
        fs::current_path(before);
        EXPECT_EQ(c.error, error.value_or("none"));
        EXPECT_EQ(std::set<std::string>{"sub"}, names_in(dir.path()));
        EXPECT_TRUE(fs::is_empty(dir.path() / "sub"));
    }
}

TEST(Workbook, RefusesMoreRowsThanASheetHolds) {
    const TempDir dir;
    DataSetFit fit;
    fit.name = "huge";
    fit.residuals.resize(1048576);
    const std::string file = dir.path() / "book.xlsx";
    EXPECT_EQ(file + ": cannot write: Residuals would have 1048577 rows, more than a sheet holds (1048576)",
              write_workbook(file, {fit}).value_or("none"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Standard output has no directory of its own: the scratch file goes to the
// one for temporary files, and goes again.
TEST(Workbook, DashIsStandardOutput) {
    const TempDir dir;
    fs::create_directory(dir.path() / "scratch");
    const fs::path file = dir.path() / "stdout.xlsx";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
    ::setenv("TMPDIR", (dir.path() / "scratch").c_str(), 1);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    const auto error = write_workbook("-", testing::workbook_batch());
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(fd);
    if (old_tmpdir) {
        ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(std::nullopt, error);
    EXPECT_EQ(4u, testing::read_workbook(file).sheets.size());
    EXPECT_TRUE(fs::is_empty(dir.path() / "scratch"));
}

}  // namespace
}  // namespace tarnek
