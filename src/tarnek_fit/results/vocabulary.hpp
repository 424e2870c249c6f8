#pragma once
// The things the results speak of besides the terms: the tests of the
// models, the two series, the diagnostic tests of the residuals and where
// the search started. Each has one name, the one the outputs write.

#include <array>
#include <string_view>

namespace tarnek {

// The two likelihood-ratio tests of nested models.
enum class ModelTest {
    equal_variances,  // model 1 (one residual variance) against model 2 (one for each series)
    constant_total,   // model 2 (a constant total A) against model 3 (a total a + s c)
};

// Every test, in the order the outputs list them.
inline constexpr std::array<ModelTest, 2> all_model_tests{ModelTest::equal_variances, ModelTest::constant_total};

// The unlabelled (12C) and the labelled (13C) series.
enum class Series { c12, c13 };

// The tests of each series' residuals.
enum class DiagnosticTest { runs, shapiro_wilk };

// Where the search of the models started: the best point of the grid of K
// values, or the user's values.
enum class StartMethod { grid, user };

constexpr std::string_view name(ModelTest test) {
    switch (test) {
        case ModelTest::equal_variances:
            return "equal_variances";
        case ModelTest::constant_total:
            return "constant_total";
    }
    return "";
}

constexpr std::string_view name(Series series) {
    switch (series) {
        case Series::c12:
            return "12C";
        case Series::c13:
            return "13C";
    }
    return "";
}

constexpr std::string_view name(DiagnosticTest test) {
    switch (test) {
        case DiagnosticTest::runs:
            return "runs";
        case DiagnosticTest::shapiro_wilk:
            return "shapiro_wilk";
    }
    return "";
}

constexpr std::string_view name(StartMethod method) {
    switch (method) {
        case StartMethod::grid:
            return "grid";
        case StartMethod::user:
            return "user";
    }
    return "";
}

// How the outputs name the method of a profile-likelihood interval.
inline constexpr std::string_view profile_method_name = "profile";

}  // namespace tarnek
