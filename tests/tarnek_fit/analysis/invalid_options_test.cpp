// Options the analysis cannot use fail every data set with the reason their
// own check gives, as the command line reports it.

#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/example_observations.hpp"

namespace tarnek::testing {
namespace {

// Runs the analysis on the example observations with four option sets, each spoilt in one field,
// and requires the fit to fail with the very text that the options' own check returns.
TEST(AnalyseDataSet, FailsWithTheReasonOfTheOptionsCheck) {
    FitOptions negative_k, no_b, zero_level, negative_bootstrap;
    // The pair is B, then K: here only K is out of range, and in the next line only B, so each
    // message has one possible cause.
    negative_k.start = UserStart{0.15, -0.05};
    no_b.start = UserStart{std::numeric_limits<double>::quiet_NaN(), 0.05};
    // The range excludes its ends, so 0 itself must be refused.
    zero_level.level = 0.0;
    negative_bootstrap.bootstrap = -1;
    const struct {
        const char* what;
        FitOptions options;
        std::string error;
    } cases[] = {
        {"K negative", negative_k, "the starting value of K must be positive"},
        {"B not a number", no_b, "the starting value of B must be finite"},
        {"level 0", zero_level, "the confidence level must be between 0 and 1 (exclusive)"},
        {"negative replicates", negative_bootstrap, "the number of bootstrap replicates must lie in 0 to 1000000"},
    };
    for (const auto& c : cases) {
        const DataSetFit fit = analyse_data_set("bad options", example_observations(), c.options);
        // Stops the test here if the check finds nothing, since the next line dereferences its
        // result.
        ASSERT_TRUE(c.options.invalid_option().has_value()) << c.what;
        EXPECT_EQ(fit.error, c.options.invalid_option()->reason) << c.what;
        // The literal text also catches a change of wording that would alter both sides of the
        // comparison above alike.
        EXPECT_EQ(fit.error, c.error) << c.what;
        EXPECT_TRUE(fit.failed()) << c.what;
    }
}

}  // namespace
}  // namespace tarnek::testing
