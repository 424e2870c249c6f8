// The one check of an analysis' options: which choice it finds wrong, and why.

#include "tarnek_fit/results/fit_options.hpp"

#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tarnek::testing {
namespace {

// Ordered comparisons with NaN are false, so a check that merely looked for values outside the
// range would let it pass. The cases built from it hold the check to refusing NaN as well.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Sets one option and leaves the others at their defaults, as the next two helpers do, so a
// refusal can be traced to that option.
FitOptions with_start(double b, double k) {
    FitOptions options;
    options.start = UserStart{b, k};
    return options;
}

FitOptions with_level(double level) {
    FitOptions options;
    options.level = level;
    return options;
}

// The count is a signed int, which lets a case pass -1.
FitOptions with_bootstrap(int replicates) {
    FitOptions options;
    options.bootstrap = replicates;
    return options;
}

// The cases sit at the edges of what is accepted. The smallest subnormal is still greater than 0,
// and 1 - 1.0E-15 is still less than 1 because doubles just below 1 lie about 1.1E-16 apart. Zero
// replicates is a usable choice, and the maximum itself is included.
TEST(FitOptions, TheDefaultsAndUsableChoicesPass) {
    const struct {
        const char* what;
        FitOptions options;
    } cases[] = {
        {"the defaults", FitOptions{}},
        {"a start", with_start(0.15, 0.05)},
        {"a negative B", with_start(-0.15, 0.05)},
        {"the smallest positive K", with_start(0.15, std::numeric_limits<double>::denorm_min())},
        {"a level near 0", with_level(1.0E-300)},
        {"a level near 1", with_level(1.0 - 1.0E-15)},
        {"no bootstrap", with_bootstrap(0)},
        {"the most replicates", with_bootstrap(FitOptions::max_bootstrap)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.options.invalid_option().has_value(), false) << c.what;
}

// A case fixes both the option blamed and the exact words. For K the order of the reasons shows:
// NaN is reported as not positive, and only plus infinity, which is positive, gets the "finite"
// message. B may be negative, so being finite is all that is asked of it. A level of 95.0 is
// refused rather than read as a percentage.
TEST(FitOptions, NamesTheChoiceItCannotUseAndWhy) {
    const std::string k_positive = "the starting value of K must be positive";
    const std::string level_range = "the confidence level must be between 0 and 1 (exclusive)";
    // The limit is spelled out here, while the cases take it from FitOptions::max_bootstrap; a
    // change to that constant has to be matched in this text.
    const std::string bootstrap_range = "the number of bootstrap replicates must lie in 0 to 1000000";
    const struct {
        const char* what;
        FitOptions options;
        FitOption option;
        std::string reason;
    } cases[] = {
        {"B not a number", with_start(nan, 0.05), FitOption::start, "the starting value of B must be finite"},
        {"B infinite", with_start(-inf, 0.05), FitOption::start, "the starting value of B must be finite"},
        {"K zero", with_start(0.15, 0.0), FitOption::start, k_positive},
        {"K negative", with_start(0.15, -1.0), FitOption::start, k_positive},
        {"K not a number", with_start(0.15, nan), FitOption::start, k_positive},
        {"K infinite", with_start(0.15, inf), FitOption::start, "the starting value of K must be finite"},
        {"level 0", with_level(0.0), FitOption::level, level_range},
        {"level 1", with_level(1.0), FitOption::level, level_range},
        {"level negative", with_level(-0.95), FitOption::level, level_range},
        {"level a percentage", with_level(95.0), FitOption::level, level_range},
        {"level not a number", with_level(nan), FitOption::level, level_range},
        {"negative replicates", with_bootstrap(-1), FitOption::bootstrap, bootstrap_range},
        {"too many replicates", with_bootstrap(FitOptions::max_bootstrap + 1), FitOption::bootstrap, bootstrap_range},
    };
    for (const auto& c : cases) {
        const std::optional<InvalidFitOption> invalid = c.options.invalid_option();
        // An assertion rather than an expectation, since the next lines dereference the optional.
        // An option set wrongly accepted ends the test here, and what names the case.
        ASSERT_TRUE(invalid.has_value()) << c.what;
        EXPECT_EQ(invalid->option, c.option) << c.what;
        EXPECT_EQ(invalid->reason, c.reason) << c.what;
    }
}

}  // namespace
}  // namespace tarnek::testing
