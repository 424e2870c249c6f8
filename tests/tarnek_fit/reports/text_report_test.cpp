/*
 * Renders fits with format_text_report and compares the text with literals. A test takes a fit
 * from the fixtures, or a default one, changes a few fields and formats it again. The typical,
 * failed and unread fits are compared as whole reports, while the other cases look for a line or a
 * block inside the report. Spacing, row order and the dashes for absent values are thus part of
 * what is held fixed.
 */
#include "tarnek_fit/reports/text_report.hpp"

#include <gtest/gtest.h>

#include "fit_fixture.hpp"

namespace tarnek {
namespace {

// The literal fixes the exact spacing, so a change to one column's width, heading or number format
// fails here. An estimate takes the decimals of its own standard error: 12.35 beside 0.12, but
// 0.457 beside 0.010. A value the fit lacks shows as "-", as the AICc of model 3 does, and the
// column keeps its width.
TEST(TextReport, TypicalFit) {
    const std::string expected = R"(Data set alpha (n12 = 6, n13 = 5, n_other = 1)
Start: B = 0.25, K = 3.5 (grid)

Warnings
  - model 3 did not converge, its "line" is doubtful

Model 2 estimates
  Term   Estimate  Std. error  Obs. std. error
  A         12.35        0.12             0.20
  B         0.457       0.010            0.013
  K          3.21        0.50             0.62
  P (%)     3.699       0.081                -

Residual variances: 12C 0.00123457, 13C 0.002
Model 3 line: intercept 1.5, slope -0.02

Tests
  Test             Statistic  df   P-value
  equal_variances    2.45131   1  0.117432
  constant_total           1   1  0.317311

Model fits
  Model    logLik   AIC     AICc   BIC  Converged  Evaluations
  Model 1   -10.5    29  35.6667  30.9        yes          412
  Model 2   -8.25  26.5     41.5  28.9        yes          530
  Model 3   -7.75  27.5        -  30.4         no         1200

Diagnostics
  Series  Test          Statistic  P-value
  12C     runs               -0.5    0.617
  12C     shapiro_wilk      0.912   0.4512
  13C     runs                1.2     0.23
  13C     shapiro_wilk       0.95        -
)";
    EXPECT_EQ(expected, format_text_report(testing::typical_fit()));
}

// Only the concentration unit is set, so the rate shows "-" and the line still appears.
TEST(TextReport, TheInputsUnitsUnderTheHeading) {
    DataSetFit fit = testing::typical_fit();
    fit.conc_unit = "mM";
    const std::string text = format_text_report(fit);
    const std::size_t heading_end = text.find('\n');
    // The length runs from the character after the heading's line break up to and including the
    // next break. With breaks at 10 and 40, 30 characters starting at 11 end with the one at 40,
    // which is why the expected text ends in "\n".
    EXPECT_EQ(text.substr(heading_end + 1, text.find('\n', heading_end + 1) - heading_end),
              "Units: concentration mM, rate -\n");
}

// The counts are known here, so they stay in the heading even though n13 is 0. The comparison
// covers the whole report: after the error come the warnings and no tables.
TEST(TextReport, FailedFit) {
    EXPECT_EQ(
        "Data set beta (n12 = 2, n13 = 0)\n"
        "failed: too few observations to fit model 1\n"
        "\n"
        "Warnings\n"
        "  - the 13C series is empty\n",
        format_text_report(testing::failed_fit()));
}

// A data set that could not be read has nothing counted: no "n12 = 0",
// which would say that it was empty.
TEST(TextReport, AnUnreadDataSetShowsNoCounts) {
    // Nothing but the name and the error is set, so the counts keep their defaults. The report has
    // to tell that state from a counted zero, which FailedFit shows as "n13 = 0".
    DataSetFit fit;
    fit.name = "data.csv:A";
    fit.error = "data.csv:3:7: expected a number, found 'O.88'";
    EXPECT_EQ(format_text_report(fit), "Data set data.csv:A\nfailed: data.csv:3:7: expected a number, found 'O.88'\n");
}

// Without model 3 there is no line, and its row of the fits shows nothing.
TEST(TextReport, ModelLeftOut) {
    DataSetFit fit = testing::typical_fit();
    fit.model3.reset();
    const std::string report = format_text_report(fit);
    // The line and the row stay in the report with dashes in place of numbers, so a reader finds
    // the same layout whether or not model 3 was fitted.
    EXPECT_NE(std::string::npos, report.find("\nModel 3 line: intercept -, slope -\n"));
    EXPECT_NE(std::string::npos, report.find("\n  Model 3       -     -        -     -          -            -\n"));
}

// A term at a limit of K is not estimable, with where it runs to beside it;
// at K -> infinity the initial slope follows P. The warnings say why.
TEST(TextReport, EstimatesAtALimitOfK) {
    // At zero only K loses its estimate. At infinity B and P lose theirs too, and a B/K row is
    // added because that ratio still has a finite estimate. The Note column is absent from the
    // typical report and appears in both cases here.
    const struct {
        KLimit limit;
        std::string estimates;
    } cases[] = {
        {KLimit::zero, R"(Model 2 estimates
  Term        Estimate  Std. error  Obs. std. error  Note
  A              12.35        0.12             0.20
  B              0.457       0.010            0.013
  K      not estimable           -                -  K → 0
  P (%)          3.699       0.081                -
)"},
        {KLimit::infinity, R"(Model 2 estimates
  Term        Estimate  Std. error  Obs. std. error  Note
  A              12.35        0.12             0.20
  B      not estimable           -                -  B → ∞ as K → ∞
  K      not estimable           -                -  K → ∞
  P (%)  not estimable           -                -  P → ∞ as K → ∞
  B/K           0.1250      0.0040           0.0045
)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.limit));
        const std::string report = format_text_report(testing::fit_at_k_limit(c.limit));
        // The block ends in a line break of its own, so the added "\n" asks for a blank line after
        // it, as "\n\n" does before it. A further row in the table would therefore break the
        // match.
        EXPECT_NE(std::string::npos, report.find("\n\n" + c.estimates + "\n")) << report;
    }
}

// B runs out with the sign of B/K, P with that of B/K over A.
TEST(TextReport, ANegativeInitialSlopeRunsToMinusInfinity) {
    DataSetFit fit = testing::fit_at_k_limit(KLimit::infinity);
    // The pointed-to values have to exist before they are written; the fixture for K at infinity
    // is the one whose table has a B/K row.
    fit.estimates->initial_slope->estimate = -0.125;
    const std::string report = format_text_report(fit);
    EXPECT_NE(std::string::npos, report.find("  B → −∞ as K → ∞\n")) << report;
    // K itself has no minus sign: the sign of the slope reaches B and P only.
    EXPECT_NE(std::string::npos, report.find("  K → ∞\n")) << report;
    EXPECT_NE(std::string::npos, report.find("  P → −∞ as K → ∞\n")) << report;
    // With A negative too, the quotient is -0.125 / -1 = 0.125, so P turns to plus infinity. The
    // report is formatted anew because the earlier string predates this change.
    fit.estimates->terms[Term::A].estimate = -1.0;
    EXPECT_NE(std::string::npos, format_text_report(fit).find("  P → ∞ as K → ∞\n"));
}

}  // namespace
}  // namespace tarnek
