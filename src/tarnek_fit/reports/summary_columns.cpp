/*
 * Builds the ordered list of columns from which one summary row per data set is read. Small
 * accessors take one optional value from an estimate or a test, and the column builders wrap them
 * in a function from a fit to a text, a count or a double. Those functions capture their term,
 * test or member pointer by value, so a column stays usable after its builder returns and can be
 * applied to fit after fit. Numbers that do not exist all end as the same not-a-number, while
 * texts that do not exist end as an empty string. The order of the pushes in summary_columns() is
 * the order of the columns.
 */
#include "tarnek_fit/reports/summary_columns.hpp"

#include <limits>
#include <optional>
#include <string_view>

namespace tarnek {
namespace {

// Keeps an absent number in the double alternative of SummaryValue. It compares unequal even to
// itself, so it has to be found with std::isnan, not with ==.
constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// Puts the warnings into a single cell: "a" and "b" give "a; b", and no warnings give an empty
// text.
std::string joined_warnings(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) {
        if (!out.empty()) out += "; ";
        out += w;
    }
    return out;
}

// A value of an estimate or a test, when it exists.
using EstimateValue = std::optional<double> (*)(const Estimate&);
using TestValue = std::optional<double> (*)(const TestResult&);

std::optional<double> estimate_of(const Estimate& e) { return e.estimate; }
std::optional<double> std_error_of(const Estimate& e) { return e.std_error; }
// Both the profile and its bound are optional, so a profile open on this side gives the same
// nullopt as no profile at all. The summary cannot tell the two apart; the text report can.
std::optional<double> profile_low_of(const Estimate& e) { return e.profile ? e.profile->low : std::nullopt; }
std::optional<double> profile_high_of(const Estimate& e) { return e.profile ? e.profile->high : std::nullopt; }

std::optional<double> statistic_of(const TestResult& t) { return t.statistic; }
std::optional<double> p_value_of(const TestResult& t) { return t.p_value; }
// Refits can exist without a P-value, so both levels are checked before the estimate is read.
std::optional<double> bootstrap_p_value_of(const TestResult& t) {
    if (!t.bootstrap || !t.bootstrap->p_value) return std::nullopt;
    return t.bootstrap->p_value->estimate;
}

SummaryColumn estimate_column(std::string heading, SummaryQuantity quantity, Term term, EstimateValue value) {
    return {.heading = std::move(heading),
            .quantity = quantity,
            .term = term,
            .value = [term, value](const DataSetFit& fit) -> SummaryValue {
                // Without estimates there is nothing to index, and the column is not-a-number for
                // this fit.
                if (!fit.estimates) return missing;
                return value(fit.estimates->terms[term]).value_or(missing);
            }};
}

SummaryColumn test_column(std::string heading, SummaryQuantity quantity, ModelTest test, TestValue value) {
    return {.heading = std::move(heading),
            .quantity = quantity,
            .test = test,
            .value = [test, value](const DataSetFit& fit) -> SummaryValue {
                // The test is looked up by its kind in each fit; a null pointer means that this
                // fit does not hold it.
                const TestResult* t = fit.test(test);
                return t ? value(*t).value_or(missing) : missing;
            }};
}

// A column of each model, under the heading with the model's number.
void add_model_columns(std::vector<SummaryColumn>& columns, const std::string& heading, SummaryQuantity quantity,
                       double FitStatistics::*field) {
    // Generic so that one lambda serves all three models, whatever their types, as long as each
    // has the FitStatistics members. It is captured by copy in the stored functions below, which
    // outlive this call.
    const auto of = [field](const auto& model) -> SummaryValue { return model ? (*model).*field : missing; };
    // Captures by reference, which is sound only because it is called here and not stored. The
    // heading "AICc" with model 2 becomes "AICc2".
    const auto column = [&](int model, std::function<SummaryValue(const DataSetFit&)> value) {
        return SummaryColumn{.heading = heading + std::to_string(model),
                             .quantity = quantity,
                             .model = model,
                             .value = std::move(value)};
    };
    columns.push_back(column(1, [of](const DataSetFit& fit) { return of(fit.model1); }));
    columns.push_back(column(2, [of](const DataSetFit& fit) { return of(fit.model2); }));
    columns.push_back(column(3, [of](const DataSetFit& fit) { return of(fit.model3); }));
}

SummaryColumn variance_column(std::string heading, Series series, double Model2Parameters::*field) {
    return {.heading = std::move(heading),
            .quantity = SummaryQuantity::residual_variance,
            .series = series,
            .value = [field](const DataSetFit& fit) -> SummaryValue {
                // Both variances are read from model 2's parameters, so they go missing together
                // when that model was not fitted.
                return fit.model2 ? fit.model2->parameters.*field : missing;
            }};
}

SummaryColumn data_set_column(std::string heading, SummaryQuantity quantity,
                              std::function<SummaryValue(const DataSetFit&)> value) {
    // Term, test, series and model stay empty, which marks the column as one of the data set
    // itself.
    return {.heading = std::move(heading), .quantity = quantity, .value = std::move(value)};
}

std::string term_heading(Term term, std::string_view suffix) { return std::string(name(term)) + std::string(suffix); }

// The suffix sets apart columns that share a prefix and a test: "p_" with "" is the plain P-value
// and "p_" with "_boot" the bootstrap one.
std::string test_heading(std::string_view prefix, ModelTest test, std::string_view suffix) {
    return std::string(prefix) + std::string(name(test)) + std::string(suffix);
}

}  // namespace

// The list depends on no fit, so each row has the same cells whatever was fitted. A reader that
// goes by position relies on the order, so a new column belongs at the end.
std::vector<SummaryColumn> summary_columns() {
    using Q = SummaryQuantity;
    std::vector<SummaryColumn> columns{
        data_set_column("name", Q::name, [](const DataSetFit& fit) -> SummaryValue { return fit.name; }),
        data_set_column("n12", Q::count_12, [](const DataSetFit& fit) -> SummaryValue { return fit.n12; }),
        data_set_column("n13", Q::count_13, [](const DataSetFit& fit) -> SummaryValue { return fit.n13; }),
        data_set_column("n_other", Q::count_other, [](const DataSetFit& fit) -> SummaryValue { return fit.n_other; }),
    };
    // Each term's estimate is followed directly by its standard error, before the next term
    // begins.
    for (const Term term : all_terms) {
        columns.push_back(estimate_column(term_heading(term, ""), Q::estimate, term, estimate_of));
        columns.push_back(estimate_column(term_heading(term, "_se"), Q::std_error, term, std_error_of));
    }
    columns.push_back(variance_column("s2_12", Series::c12, &Model2Parameters::sigma2_12));
    columns.push_back(variance_column("s2_13", Series::c13, &Model2Parameters::sigma2_13));
    for (const ModelTest test : all_model_tests) {
        columns.push_back(test_column(test_heading("lr_", test, ""), Q::statistic, test, statistic_of));
        columns.push_back(test_column(test_heading("p_", test, ""), Q::p_value, test, p_value_of));
    }
    add_model_columns(columns, "logLik", Q::log_lik, &FitStatistics::log_lik);
    add_model_columns(columns, "AICc", Q::aicc, &FitStatistics::aicc);
    columns.push_back(data_set_column(
        "warnings", Q::warnings, [](const DataSetFit& fit) -> SummaryValue { return joined_warnings(fit.warnings); }));
    // A fit without an error gives an empty text, so the cell holds a string either way.
    columns.push_back(data_set_column("error", Q::error,
                                      [](const DataSetFit& fit) -> SummaryValue { return fit.error.value_or(""); }));
    // The intervals and the bootstrap came later: their columns follow, so
    // that the earlier ones keep their places.
    for (const Term term : all_terms) {
        columns.push_back(estimate_column(term_heading(term, "_low"), Q::profile_low, term, profile_low_of));
        columns.push_back(estimate_column(term_heading(term, "_high"), Q::profile_high, term, profile_high_of));
    }
    for (const ModelTest test : all_model_tests) {
        columns.push_back(
            test_column(test_heading("p_", test, "_boot"), Q::bootstrap_p_value, test, bootstrap_p_value_of));
    }
    return columns;
}

}  // namespace tarnek
