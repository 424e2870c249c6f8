/*
 * Compares whole tables as exact text, so a change in column order, number format, quoting or line
 * ends fails here. The rows come from the shared fixture fits or from a DataSetFit with only a few
 * fields set, whose missing results must appear as empty fields. A row has 36 fields and so 35
 * separating commas, which the repeated commas in the expected text have to add up to.
 */
#include "tarnek_fit/reports/csv_report.hpp"

#include <gtest/gtest.h>

#include "fit_fixture.hpp"

namespace tarnek {
namespace {

const std::string header =
    "name,n12,n13,n_other,A,A_se,B,B_se,K,K_se,P,P_se,s2_12,s2_13,lr_equal_variances,"
    "p_equal_variances,lr_constant_total,p_constant_total,logLik1,logLik2,logLik3,AICc1,AICc2,"
    "AICc3,warnings,error,A_low,A_high,B_low,B_high,K_low,K_high,P_low,P_high,"
    "p_equal_variances_boot,p_constant_total_boot\n";

// Model 3's AICc does not exist and its field is empty; the failed data set
// has nothing between its counts and its texts.
TEST(CsvReport, WholeTable) {
    const std::string expected =
        header +
        "alpha,6,5,1,12.345678901,0.123456789,0.4567,0.01,3.21,0.5,3.6993,0.0812,0.00123456789,"
        "0.002,2.45131,0.117432,1,0.3173105078629141,-10.5,-8.25,-7.75,35.666666666666664,41.5,,"
        "\"model 3 did not converge, its \"\"line\"\" is doubtful\"," +
        std::string(10, ',') +
        "\n"
        "beta,2,0,0" +
        std::string(21, ',') + "the 13C series is empty,too few observations to fit model 1" + std::string(10, ',') +
        "\n";
    EXPECT_EQ(expected, format_csv({testing::typical_fit(), testing::failed_fit()}));
}

TEST(CsvReport, HeaderAloneWithoutDataSets) { EXPECT_EQ(header, format_csv({})); }

struct QuotingCase {
    const char* name;
    const char* field;
};

// Commas, quotes and line breaks, a lone carriage return included, force quoting; a space or an
// empty name does not. After the name and three counts, 32 commas complete the row.
TEST(CsvReport, QuotesTextOnlyWhenItMust) {
    const QuotingCase cases[] = {
        {"plain name", "plain name"},     {"a,b", "\"a,b\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"cr\rhere", "\"cr\rhere\""}, {"", ""},
    };
    for (const QuotingCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataSetFit fit;
        fit.name = c.name;
        const std::string table = format_csv({fit});
        EXPECT_EQ(header + c.field + ",0,0,0" + std::string(32, ',') + "\n", table);
    }
}

// The 21 commas step over the 20 empty result fields to the warnings; the semicolons need no
// quoting, so the joined text stands bare.
TEST(CsvReport, WarningsJoinedBySemicolons) {
    DataSetFit fit;
    fit.warnings = {"first", "second", "third"};
    fit.error = "stopped";
    EXPECT_EQ(header + ",0,0,0" + std::string(21, ',') + "first; second; third,stopped" + std::string(10, ',') + "\n",
              format_csv({fit}));
}

}  // namespace
}  // namespace tarnek
