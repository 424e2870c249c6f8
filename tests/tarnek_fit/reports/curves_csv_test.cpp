#include "tarnek_fit/reports/curves_csv.hpp"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// Model 2 with A = 1, B = 0.4, K = 0.5 observed at 0.1 and 2; the band
// where the covariance of (A, B, K) is given.
DataSetFit curve_fit(std::string name, bool covariance) {
    DataSetFit fit;
    fit.name = std::move(name);
    fit.model2 = Model2Fit{};
    fit.model2->parameters = {1.0, 0.4, 0.5, 1e-4, 1e-4};
    fit.estimates = Model2Estimates{};
    if (covariance) fit.estimates->covariance = AbkMatrix{1e-4, 0, 0, 0, 4e-4, 0, 0, 0, 1e-2};
    for (const double c : {0.1, 2.0}) {
        fit.residuals.push_back({c, 1.0, 12, 1.0, 0.0});
        fit.residuals.push_back({c, 0.1, 13, 0.1, 0.0});
    }
    return fit;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// The header, then each analysed data set's 12C rows and 13C rows; a name
// is quoted when it must be, a band is blank where there is none, and a
// failed data set has no rows.
TEST(CurvesCsv, RowsOfEverySeriesOfEveryAnalysedDataSet) {
    DataSetFit failed = curve_fit("failed", true);
    failed.error = "too few observations";
    const std::string csv =
        format_curves_csv({curve_fit("with band", true), failed, curve_fit("no band, \"singular\"", false)}, {});
    const std::vector<std::string> lines = lines_of(csv);
    ASSERT_EQ(lines.size(), 1u + 2u * 2u * 201u);
    EXPECT_EQ(lines[0], "data_set,series,conc,fitted,conf_low,conf_high");
    // At 0 the 12C curve is A: its band A -/+ 1.96 se(A).
    const std::vector<std::string> first = fields_of(lines[1]);
    EXPECT_EQ(lines[1].rfind("with band,12C,0,1,", 0), 0u);
    EXPECT_NEAR(std::strtod(first[4].c_str(), nullptr), 1.0 - 1.959963984540054 * 0.01, 1e-15);
    EXPECT_NEAR(std::strtod(first[5].c_str(), nullptr), 1.0 + 1.959963984540054 * 0.01, 1e-15);
    EXPECT_EQ(lines[202].rfind("with band,13C,0,0,0,0", 0), 0u);
    EXPECT_EQ(lines[403], "\"no band, \"\"singular\"\"\",12C,0,1,,");
    EXPECT_EQ(csv.find("failed"), std::string::npos);
    EXPECT_EQ(csv.back(), '\n');

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = fields_of(lines[i]);
        ASSERT_EQ(fields.size(), 6u) << lines[i];
        const bool banded = i < 403;
        EXPECT_EQ(fields[1], i < 202 || (i >= 403 && i < 604) ? "12C" : "13C") << i;
        // Every digit: the text reads back to the number the curve gives.
        const double conc = std::strtod(fields[2].c_str(), nullptr);
        const double f = 0.4 * conc / (0.5 + conc);
        EXPECT_EQ(std::strtod(fields[3].c_str(), nullptr), fields[1] == "12C" ? 1.0 - f : f) << lines[i];
        EXPECT_EQ(fields[4].empty(), !banded) << lines[i];
        EXPECT_EQ(fields[5].empty(), !banded) << lines[i];
    }
    EXPECT_EQ(fields_of(lines[201])[2], "2");
}

TEST(CurvesCsv, HeaderAloneWithoutCurves) {
    EXPECT_EQ(format_curves_csv({}, {}), "data_set,series,conc,fitted,conf_low,conf_high\n");
}

}  // namespace
}  // namespace tarnek
