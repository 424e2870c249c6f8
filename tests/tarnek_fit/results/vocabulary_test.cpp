/*
 * Holds the names and orders that the outputs rely on to literal values. The enumerators go
 * through name(), the terms and model tests through their lists, and the parameters of the three
 * models through named_parameters(). A renamed or reordered entry then fails here instead of
 * silently changing what the outputs write.
 */
#include "tarnek_fit/results/vocabulary.hpp"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/results/model_parameters.hpp"
#include "tarnek_fit/results/term.hpp"

namespace tarnek {
namespace {

// Both members are views and own no text, so the characters behind them have to outlive the case.
struct NameCase {
    std::string_view name;
    std::string_view written;  // as the outputs have always written it
};

TEST(Vocabulary, EveryNameIsTheOneTheOutputsWrite) {
    const NameCase cases[] = {
        {name(Term::A), "A"},
        {name(Term::B), "B"},
        {name(Term::K), "K"},
        {name(Term::P), "P"},
        {name(ModelTest::equal_variances), "equal_variances"},
        {name(ModelTest::constant_total), "constant_total"},
        {name(Series::c12), "12C"},
        {name(Series::c13), "13C"},
        {name(DiagnosticTest::runs), "runs"},
        {name(DiagnosticTest::shapiro_wilk), "shapiro_wilk"},
        {name(StartMethod::grid), "grid"},
        {name(StartMethod::user), "user"},
        {profile_method_name, "profile"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(c.written, c.name);
}

TEST(Vocabulary, ValuesOfTheTermsInTheOrderABKP) {
    // The four values fill the terms in order, so K holds 3 until it is set to 30. Reading them
    // back by iteration as 1, 2, 30, 4 shows that indexing by term and iterating agree on the
    // order.
    PerTerm<int> values{1, 2, 3, 4};
    values[Term::K] = 30;
    EXPECT_EQ((std::vector<int>{1, 2, 30, 4}), std::vector<int>(values.begin(), values.end()));
    std::vector<std::string_view> names;
    for (const Term term : all_terms) names.push_back(name(term));
    EXPECT_EQ((std::vector<std::string_view>{"A", "B", "K", "P"}), names);
    EXPECT_EQ(ModelTest::equal_variances, all_model_tests[0]);
    EXPECT_EQ(ModelTest::constant_total, all_model_tests[1]);
}

// The keys of each model's parameters, in the order the outputs list them.
TEST(Vocabulary, ParametersOfEachModelUnderTheirNames) {
    // A generic lambda, because the parameters of each model are a type of their own.
    const auto names_of = [](const auto& parameters) {
        std::vector<std::string_view> names;
        for (const NamedParameter& p : named_parameters(parameters)) names.push_back(p.name);
        return names;
    };
    EXPECT_EQ((std::vector<std::string_view>{"A", "B", "K", "sigma2"}), names_of(Model1Parameters{}));
    EXPECT_EQ((std::vector<std::string_view>{"A", "B", "K", "sigma2_12", "sigma2_13"}), names_of(Model2Parameters{}));
    EXPECT_EQ((std::vector<std::string_view>{"a", "s", "B", "K", "sigma2_12", "sigma2_13"}),
              names_of(Model3Parameters{}));
    // The values differ from one another, so one in the wrong place shows: 1.5 belongs first, to
    // a, and 0.0021 sixth, to sigma2_13.
    const auto values = named_parameters(Model3Parameters{1.5, -0.02, 0.45, 3.2, 0.0011, 0.0021});
    EXPECT_EQ(1.5, values[0].value);
    EXPECT_EQ(-0.02, values[1].value);
    EXPECT_EQ(0.0021, values[5].value);
}

}  // namespace
}  // namespace tarnek
