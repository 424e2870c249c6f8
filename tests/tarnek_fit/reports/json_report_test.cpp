/*
 * Formats DataSetFit values, made by the fixture or filled in by hand, with format_json and checks
 * the result. The layout is compared as exact text for a failed data set and for an empty list;
 * most other tests parse the text back with nlohmann and look at values. Parsing into ordered_json
 * keeps the keys in the order they were written, so comparing whole objects also checks the order
 * of their fields. Tests that need intervals, bootstrap results or a lacking model change a copy
 * of typical_fit before formatting it.
 */
#include "tarnek_fit/reports/json_report.hpp"

#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fit_fixture.hpp"

namespace tarnek {
namespace {

using Json = nlohmann::ordered_json;

// Follows the document's own order, which ordered_json keeps, so comparing the result with a list
// catches a moved key as well as a lacking or extra one.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Every key in its place, the model-dependent values null without their
// model, two spaces of indent, a final newline.
TEST(JsonReport, WholeDocumentForAFailedDataSet) {
    FitOptions options;
    // Only the start is set. The level, intervals, bootstrap and seed in the expected text are the
    // defaults of FitOptions, so changing a default breaks this test and NoDataSets.
    options.start = UserStart{0.5, 2.0};
    // Compared byte for byte, so the literal cannot be re-indented. Single results that were not
    // reached are null, while lists stay empty lists. Doubles keep a ".0" (K is 2.0) and counts do
    // not (n12 is 2).
    const std::string expected = R"({
  "version": "1.2.0",
  "options": {
    "start": {
      "B": 0.5,
      "K": 2.0
    },
    "level": 0.95,
    "intervals": true,
    "bootstrap": 0,
    "seed": 20261222
  },
  "data_sets": [
    {
      "name": "beta",
      "n12": 2,
      "n13": 0,
      "n_other": 0,
      "units": {
        "conc": null,
        "rate": null
      },
      "start": null,
      "models": {
        "model1": null,
        "model2": null,
        "model3": null
      },
      "estimates": [],
      "covariance": null,
      "correlation": null,
      "variances": {
        "12C": null,
        "13C": null
      },
      "model3_line": null,
      "tests": [],
      "diagnostics": [],
      "residuals": [],
      "warnings": [
        "the 13C series is empty"
      ],
      "error": "too few observations to fit model 1"
    }
  ]
}
)";
    EXPECT_EQ(expected, format_json({testing::failed_fit()}, options, "1.2.0"));
}

TEST(JsonReport, TypicalDataSet) {
    const Json document = Json::parse(format_json({testing::typical_fit()}, FitOptions{}, "1.2.0"));
    // There are two starts: the one in the options, null because none was given here, and the one
    // in the data set, checked below, which also names its method.
    EXPECT_TRUE(document["options"]["start"].is_null());
    const Json& set = document["data_sets"].at(0);
    EXPECT_EQ((std::vector<std::string>{"name", "n12", "n13", "n_other", "units", "start", "models", "estimates", "covariance",
                                        "correlation", "variances", "model3_line", "tests", "diagnostics", "residuals",
                                        "warnings", "error"}),
              keys_of(set));
    EXPECT_EQ(Json::parse(R"({"B": 0.25, "K": 3.5, "method": "grid"})"), set["start"]);

    const Json& model3 = set["models"]["model3"];
    EXPECT_EQ((std::vector<std::string>{"converged", "evaluations", "logLik", "AIC", "AICc", "BIC", "n_params",
                                        "k_limit", "parameters"}),
              keys_of(model3));
    EXPECT_TRUE(model3["k_limit"].is_null());
    EXPECT_EQ(false, model3["converged"]);
    EXPECT_EQ(1200, model3["evaluations"]);
    // The key is in the list above even so: a value the model does not have is written as null,
    // not left out.
    EXPECT_TRUE(model3["AICc"].is_null());
    // Agrees with the six parameters listed next, the two variances included.
    EXPECT_EQ(6, model3["n_params"]);
    EXPECT_EQ((std::vector<std::string>{"a", "s", "B", "K", "sigma2_12", "sigma2_13"}), keys_of(model3["parameters"]));
    EXPECT_EQ(-0.02, model3["parameters"]["s"]);

    // Row 3 follows A, B and K. The whole object is compared, so this also shows that with no
    // bootstrap the boot_ and calibrated_ keys are absent, whereas the interval keys stay as
    // nulls.
    EXPECT_EQ(Json::parse(R"({"term": "P", "estimate": 3.6993, "limit": null, "std_error": 0.0812,
                              "std_error_observed": null, "conf_low": null, "conf_high": null, "conf_pieces": null,
                              "conf_method": null, "wald_low": null, "wald_high": null})"),
              set["estimates"].at(3));
    // Row-major (A, B, K): row 0, column 2 is cov(A, K); row 1, column 2 cov(B, K).
    EXPECT_EQ(-0.002, set["covariance"][0][2]);
    EXPECT_EQ(0.003, set["covariance"][1][2]);
    // The variance of K, the square of its standard error 0.5.
    EXPECT_EQ(0.25, set["covariance"][2][2]);
    // Read below the diagonal, where the covariances above were read over it, so the matrices are
    // written in full and not as one triangle.
    EXPECT_EQ(0.6, set["correlation"][2][1]);
    EXPECT_EQ(Json::parse(R"({"12C": 0.00123456789, "13C": 0.002})"), set["variances"]);
    // The slope is the s of model 3 checked above, -0.02; without that model there is no line, as
    // NoLineWithoutModel3 checks.
    EXPECT_EQ(Json::parse(R"({"intercept": 1.5, "slope": -0.02})"), set["model3_line"]);
    EXPECT_EQ(Json::parse(R"({"name": "equal_variances", "statistic": 2.45131, "df": 1,
                              "p_value": 0.117432})"),
              set["tests"].at(0));
    EXPECT_EQ(Json::parse(R"({"series": "13C", "test": "shapiro_wilk", "statistic": 0.95,
                              "p_value": null})"),
              set["diagnostics"].at(3));
    // The residual is the rate less the fitted value: 0.125 - 0.13 = -0.005.
    EXPECT_EQ(Json::parse(R"({"conc": 1.0, "rate": 0.125, "type": 13, "fitted": 0.13,
                              "residual": -0.005})"),
              set["residuals"].at(2));
    EXPECT_EQ(1u, set["warnings"].size());
    // A warning alone does not make an error: this set has one warning and its error is null.
    EXPECT_TRUE(set["error"].is_null());
}

// A profile set made of pieces: each piece a [low, high] pair, an open end
// null; the outer bounds as conf_low and conf_high.
TEST(JsonReport, ProfileSetInPieces) {
    DataSetFit fit = testing::typical_fit();
    // The first two values are the outer bounds, given apart from the pieces: 1.5 is the low end
    // of the first piece, and the open high end is that of the last. Keep them in step when
    // changing the pieces.
    fit.estimates->terms[Term::K].profile = ProfileInterval{
        1.5, std::nullopt, {ProfilePiece{1.5, 2.0}, ProfilePiece{2.5, 4.0}, ProfilePiece{6.0, std::nullopt}}};
    // A copy, not a reference: the parsed document is a temporary that is gone after this
    // statement.
    const Json row = Json::parse(format_json({fit}, FitOptions{}, "v"))["data_sets"][0]["estimates"][2];
    EXPECT_EQ(Json::parse("[[1.5, 2.0], [2.5, 4.0], [6.0, null]]"), row["conf_pieces"]);
    EXPECT_EQ(1.5, row["conf_low"]);
    EXPECT_TRUE(row["conf_high"].is_null());
}

// Intervals and bootstrap results in the estimate and test rows; an open
// bound is null.
TEST(JsonReport, IntervalsAndBootstrap) {
    DataSetFit fit = testing::typical_fit();
    Estimate& k = fit.estimates->terms[Term::K];
    // No pieces are listed, yet the row below expects conf_pieces [[2.5, null]]: an interval
    // without pieces is written as the single piece between its bounds.
    k.profile = ProfileInterval{2.5, std::nullopt, {}};
    k.wald = ConfidenceInterval{2.4, 4.6};
    k.bootstrap = ConfidenceInterval{2.6, 4.9};
    // The first value, 4.5, comes out as calibrated_cutoff, and the bounds of the interval as
    // calibrated_low and calibrated_high.
    k.calibrated = CalibratedInterval{4.5, ProfileInterval{2.45, std::nullopt, {}}};
    TestResult& t = fit.tests.at(0);
    // In order: replicates, failed refits, the Monte Carlo p-value with its standard error, and
    // the Bartlett statistic with its p-value. The checks below expect each number unchanged under
    // its own key.
    t.bootstrap = BootstrapRefits{999, 3, MonteCarloP{0.125, 0.0104}, BartlettCorrected{2.2, 0.1378}};
    FitOptions options;
    options.bootstrap = 999;
    options.seed = 7;
    const Json document = Json::parse(format_json({fit}, options, "v"));
    EXPECT_EQ(7, document["options"]["seed"]);
    EXPECT_EQ(999, document["options"]["bootstrap"]);
    const Json& row = document["data_sets"][0]["estimates"][2];
    // With both intervals present, conf_low and conf_high hold the profile's 2.5 and open end, and
    // conf_method says so; the Wald bounds 2.4 and 4.6 keep their own keys.
    EXPECT_EQ(
        Json::parse(R"({"term": "K", "estimate": 3.21, "limit": null, "std_error": 0.5, "std_error_observed": 0.625,
                              "conf_low": 2.5, "conf_high": null, "conf_pieces": [[2.5, null]], "conf_method": "profile",
                              "wald_low": 2.4, "wald_high": 4.6, "boot_low": 2.6, "boot_high": 4.9,
                              "calibrated_low": 2.45, "calibrated_high": null, "calibrated_cutoff": 4.5})"),
        row);
    const Json& test = document["data_sets"][0]["tests"][0];
    EXPECT_EQ(0.125, test["p_value_bootstrap"]);
    EXPECT_EQ(0.0104, test["p_value_bootstrap_se"]);
    EXPECT_EQ(999, test["bootstrap_replicates"]);
    EXPECT_EQ(3, test["bootstrap_failed"]);
    EXPECT_EQ(2.2, test["statistic_bartlett"]);
    EXPECT_EQ(0.1378, test["p_value_bartlett"]);
    // A term or test without its calibration has nulls in its place.
    const Json& a = document["data_sets"][0]["estimates"][0];
    // Indexing a const Json needs the key to exist, so these checks rely on the keys being written
    // with null.
    EXPECT_TRUE(a["calibrated_low"].is_null() && a["calibrated_cutoff"].is_null());
    EXPECT_TRUE(document["data_sets"][0]["tests"][1]["statistic_bartlett"].is_null());
}

// At a limit of K: every row says where its estimate lies ("zero",
// "infinity" or null), a term at the limit has a null estimate, each model
// its k_limit, and at K -> infinity the initial slope B/K is a row of its
// own after P and a parameter after K.
TEST(JsonReport, EstimatesAndModelsAtALimitOfK) {
    const struct {
        KLimit limit;
        const char* name;
        std::vector<std::string> terms;
        std::vector<std::string> model2_parameters;
    } cases[] = {
        {KLimit::zero, "zero", {"A", "B", "K", "P"}, {"A", "B", "K", "sigma2_12", "sigma2_13"}},
        {KLimit::infinity, "infinity", {"A", "B", "K", "P", "B/K"}, {"A", "B", "K", "B/K", "sigma2_12", "sigma2_13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json document = Json::parse(format_json({testing::fit_at_k_limit(c.limit)}, FitOptions{}, "v"));
        const Json& set = document["data_sets"][0];
        std::vector<std::string> terms;
        for (const Json& row : set["estimates"]) terms.push_back(row["term"]);
        EXPECT_EQ(c.terms, terms);
        // The same nulls are expected at both limits; only the spliced name differs. The limit
        // field is what tells such a null estimate from other nulls.
        EXPECT_EQ(Json::parse(std::string(R"({"term": "K", "estimate": null, "limit": ")") + c.name +
                              R"(", "std_error": null, "std_error_observed": null, "conf_low": null,
                              "conf_high": null, "conf_pieces": null, "conf_method": null, "wald_low": null,
                              "wald_high": null})"),
                  set["estimates"][2]);
        EXPECT_TRUE(set["estimates"][0]["limit"].is_null());
        EXPECT_EQ(12.345678901, set["estimates"][0]["estimate"]);
        const bool infinity = c.limit == KLimit::infinity;
        // Rows 1 and 3 are B and P. They go to infinity along with K, but at K zero they keep
        // finite estimates and a null limit.
        for (const std::size_t term : {std::size_t{1}, std::size_t{3}}) {
            const Json& row = set["estimates"][term];
            EXPECT_EQ(infinity, row["estimate"].is_null()) << row;
            EXPECT_EQ(infinity ? Json(c.name) : Json(nullptr), row["limit"]) << row;
        }
        const Json& model2 = set["models"]["model2"];
        EXPECT_EQ(c.name, model2["k_limit"]);
        EXPECT_EQ(c.name, set["models"]["model1"]["k_limit"]);
        // The limit belongs to each model by itself: the fixture puts models 1 and 2 at one, and
        // model 3 stays clear of it.
        EXPECT_TRUE(set["models"]["model3"]["k_limit"].is_null());
        EXPECT_EQ(c.model2_parameters, keys_of(model2["parameters"]));
        EXPECT_TRUE(model2["parameters"]["K"].is_null());
        EXPECT_EQ(infinity, model2["parameters"]["B"].is_null());
        // Row 4 and the B/K parameter exist only at infinity; indexing them in the other case
        // would go past the end.
        if (infinity) {
            // The Wald bounds are 0.125 less and plus 0.008, about two of the standard errors of
            // 0.004.
            EXPECT_EQ(Json::parse(R"({"term": "B/K", "estimate": 0.125, "limit": null, "std_error": 0.004,
                                      "std_error_observed": 0.0045, "conf_low": null, "conf_high": null,
                                      "conf_pieces": null, "conf_method": null, "wald_low": 0.117, "wald_high": 0.133})"),
                      set["estimates"][4]);
            EXPECT_EQ(0.125, model2["parameters"]["B/K"]);
        }
    }
}

// Without model 3 there is no line: both are null, and model 2's variances
// are still there.
TEST(JsonReport, NoLineWithoutModel3) {
    DataSetFit fit = testing::typical_fit();
    fit.model3.reset();
    const Json document = Json::parse(format_json({fit}, FitOptions{}, "v"));
    const Json& set = document["data_sets"][0];
    EXPECT_TRUE(set["models"]["model3"].is_null());
    EXPECT_TRUE(set["model3_line"].is_null());
    EXPECT_EQ(Json::parse(R"({"12C": 0.00123456789, "13C": 0.002})"), set["variances"]);
}

TEST(JsonReport, NumbersReadBackToTheSameDouble) {
    // A fraction with no exact binary form, one that needs 16 digits, the smallest subnormal, the
    // largest double, and a zero whose sign must survive.
    const double awkward[] = {0.1, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, -0.0};
    DataSetFit fit;
    // The rate takes the negated value, so each number is written with both signs.
    for (const double x : awkward) fit.residuals.push_back({x, -x, 12, x, x});
    const Json document = Json::parse(format_json({fit}, FitOptions{}, "v"));
    const Json& residuals = document["data_sets"][0]["residuals"];
    ASSERT_EQ(std::size(awkward), residuals.size());
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        SCOPED_TRACE(awkward[i]);
        // Text with neither point nor exponent would parse as an integer, and "-0" would then lose
        // its sign.
        ASSERT_TRUE(residuals[i]["conc"].is_number_float());
        // Bits are compared because -0.0 == 0.0 holds.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(awkward[i]),
                  std::bit_cast<std::uint64_t>(residuals[i]["conc"].get<double>()));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(-awkward[i]),
                  std::bit_cast<std::uint64_t>(residuals[i]["rate"].get<double>()));
    }
}

TEST(JsonReport, NonFiniteNumbersAreNull) {
    DataSetFit fit;
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no text for infinity or NaN. The finite residual beside them shows that only the
    // affected fields turn null.
    fit.residuals.push_back({inf, -inf, 12, std::numeric_limits<double>::quiet_NaN(), 1.0});
    const Json document = Json::parse(format_json({fit}, FitOptions{}, "v"));
    EXPECT_EQ(Json::parse(R"({"conc": null, "rate": null, "type": 12, "fitted": null,
                              "residual": 1.0})"),
              document["data_sets"][0]["residuals"][0]);
}

// A name read from a file that is not UTF-8 still gives a readable document.
TEST(JsonReport, BytesThatAreNotUtf8AreReplaced) {
    DataSetFit fit;
    // The byte 0xE9 opens a three-byte UTF-8 sequence that never follows, so it is replaced by
    // U+FFFD, the bytes EF BF BD.
    fit.name = "caf\xe9";
    const Json document = Json::parse(format_json({fit}, FitOptions{}, "v"));
    EXPECT_EQ("caf\xef\xbf\xbd", document["data_sets"][0]["name"]);
}

TEST(JsonReport, NoDataSets) {
    // An empty list is written as [] with no line break inside, unlike a list with entries.
    EXPECT_EQ(
        "{\n  \"version\": \"v\",\n  \"options\": {\n    \"start\": null,\n"
        "    \"level\": 0.95,\n    \"intervals\": true,\n    \"bootstrap\": 0,\n"
        "    \"seed\": 20261222\n  },\n  \"data_sets\": []\n}\n",
        format_json({}, FitOptions{}, "v"));
}

// The document in pieces, as a streamed batch writes it, is the document;
// each JSON line is its data set's object.
TEST(JsonReport, PiecesAndLinesHoldTheDocumentsDataSets) {
    const std::vector<DataSetFit> fits{testing::typical_fit(), testing::failed_fit(),
                                       testing::fit_at_k_limit(KLimit::infinity)};
    const std::string whole = format_json(fits, FitOptions{}, "v");
    std::string pieces = json_document_head(FitOptions{}, "v");
    // The flag is true for the first set only. Neither head nor tail is told how many sets there
    // are, so the separators must come from the later pieces.
    for (std::size_t i = 0; i < fits.size(); ++i) pieces += json_data_set(fits[i], FitOptions{}, i == 0);
    EXPECT_EQ(pieces + json_document_tail(true), whole);
    const Json document = Json::parse(whole);
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const std::string line = json_line(fits[i], FitOptions{});
        // The first newline is also the last character, so a reader can split the output at
        // newlines.
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(Json::parse(line), document["data_sets"][i]);
    }
}

}  // namespace
}  // namespace tarnek
