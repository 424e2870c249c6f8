// The comparisons' tests as statistics, on families simulated at the
// example's concentrations and noise: the size of the test of a shared K
// when K is shared, by the chi-square and by the bootstrap, and its power
// when K differs threefold across the family. Studies of many families:
// Release builds only.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "comparison_families.hpp"
#include "tarnek_fit/analysis/family_comparison.hpp"

namespace tarnek::testing {
namespace {

constexpr double example_k = 0.044;

ComparisonOptions k_alone(int bootstrap) {
    ComparisonOptions options;
    options.hypotheses = {Hypothesis::K};
    options.intervals = false;
    options.bootstrap = bootstrap;
    return options;
}

int families_asked(const char* variable, int usual) {
    const char* asked = std::getenv(variable);
    return asked ? std::atoi(asked) : usual;
}

// Of `count` families, how many a test at 5 % rejects, and a band about 5 %
// three binomial standard errors wide on each side.
struct Rate {
    int rejected = 0;
    int counted = 0;
    double percent() const { return 100.0 * rejected / counted; }
    double band() const { return 300.0 * std::sqrt(0.05 * 0.95 / counted); }
};

TEST(ComparisonProperties, TheTestOfASharedKHoldsItsSize) {
#ifndef TARNEK_RELEASE_BUILD
    GTEST_SKIP() << "a study of many families: measured in Release builds only";
#endif
    // TARNEK_COMPARISON_FAMILIES and TARNEK_COMPARISON_BOOTSTRAP_FAMILIES
    // change the study's size: the chi-square's rate is reported of the
    // first, the bootstrap's checked on the second (its replicates are the
    // cost).
    const int families = families_asked("TARNEK_COMPARISON_FAMILIES", 1000);
    const int bootstrapped = families_asked("TARNEK_COMPARISON_BOOTSTRAP_FAMILIES", 1000);
    Rate chi_square, bootstrap;
    for (int f = 0; f < std::max(families, bootstrapped); ++f) {
        const std::vector<ComparisonMember> members = simulated_family({example_k, example_k, example_k}, 4242, f);
        const Comparison c =
            compare_family("size" + std::to_string(f), members, k_alone(f < bootstrapped ? 199 : 0)).at(0);
        ASSERT_EQ(c.end, ComparisonEnd::compared) << f;
        if (f < families) {
            ++chi_square.counted;
            chi_square.rejected += *c.p_value < 0.05;
        }
        if (f < bootstrapped) {
            ASSERT_TRUE(c.bootstrap && c.bootstrap->p_value);
            EXPECT_EQ(c.bootstrap->failed, 0);
            ++bootstrap.counted;
            bootstrap.rejected += c.bootstrap->p_value->estimate < 0.05;
        }
    }
    std::printf("shared K, %d families of 3 data sets of 16 + 16: chi-square rejects %.1f %% at 5 %%\n",
                chi_square.counted, chi_square.percent());
    std::printf("  bootstrap (R = 199), %d families: rejects %.1f %% (5 %% -/+ %.1f %%)\n", bootstrap.counted,
                bootstrap.percent(), bootstrap.band());
    RecordProperty("chi_square_rejections", chi_square.rejected);
    RecordProperty("bootstrap_rejections", bootstrap.rejected);
    // With 1,000 families the band is 2.9 % to 7.1 %.
    EXPECT_LE(std::fabs(bootstrap.percent() - 5.0), bootstrap.band());
}

TEST(ComparisonProperties, AKThreefoldApartIsRejected) {
#ifndef TARNEK_RELEASE_BUILD
    GTEST_SKIP() << "a study of many families: measured in Release builds only";
#endif
    const double spread = std::sqrt(3.0);
    int rejected = 0;
    const int families = 200;
    for (int f = 0; f < families; ++f) {
        const std::vector<ComparisonMember> members =
            simulated_family({example_k / spread, example_k, example_k * spread}, 4343, f);
        const Comparison c = compare_family("power", members, k_alone(0)).at(0);
        ASSERT_EQ(c.end, ComparisonEnd::compared) << f;
        rejected += *c.p_value < 0.05;
    }
    std::printf("K from %.3g to %.3g: %d of %d families rejected at 5 %%\n", example_k / spread, example_k * spread,
                rejected, families);
    EXPECT_GE(rejected, 190);
}

}  // namespace
}  // namespace tarnek::testing
