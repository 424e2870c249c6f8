/*
 * Writes fits as JSON through a JsonWriter, in two shapes that share data_set_value: an indented
 * document, and one line per fit. The helpers ending in _value each append one value at the
 * writer's current place, so the caller writes the key first and the helper must put something
 * there, null included. The document's outer object is begun by the writer in json_document_head
 * but closed by plain text in json_document_tail, so head, data sets and tail must be joined in
 * that order, as format_json does.
 */
#include "tarnek_fit/reports/json_report.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tarnek_fit/reports/json_profile_pieces.hpp"
#include "tarnek_fit/reports/json_writer.hpp"
#include "tarnek_fit/results/limit_reporting.hpp"

namespace tarnek {
namespace {

void limit_value(JsonWriter& json, const std::optional<KLimit>& limit) {
    if (limit) {
        json.string(name(*limit));
    } else {
        json.null();
    }
}

template <class Parameters>
void model_value(JsonWriter& json, const std::optional<ModelFit<Parameters>>& model) {
    // The caller has already written the key, so an absent model must still give a value here.
    if (!model) return json.null();
    json.begin_object();
    json.key("converged").boolean(model->converged);
    json.key("evaluations").integer(model->evaluations);
    json.key("logLik").number(model->log_lik);
    json.key("AIC").number(model->aic);
    json.key("AICc").number(model->aicc);
    json.key("BIC").number(model->bic);
    json.key("n_params").integer(model->n_params);
    json.key("k_limit");
    limit_value(json, model->k_limit);
    json.key("parameters").begin_object();
    for (const NamedParameter& p : reported_parameters(*model)) json.key(p.name).number(p.value);
    json.end_object();
    json.end_object();
}

// Rows and columns in the order A, B, K.
void matrix_value(JsonWriter& json, const std::optional<AbkMatrix>& values) {
    if (!values) return json.null();
    json.begin_array();
    for (std::size_t row = 0; row < 3; ++row) {
        json.begin_array();
        // The values lie row after row: row 1 and column 2, which is B with K, is element 1 * 3 +
        // 2 = 5.
        for (std::size_t column = 0; column < 3; ++column) json.number((*values)[row * 3 + column]);
        json.end_array();
    }
    json.end_array();
}

void start_value(JsonWriter& json, const std::optional<FitStart>& start) {
    if (!start) return json.null();
    json.begin_object();
    json.key("B").number(start->b);
    json.key("K").number(start->k);
    json.key("method").string(name(start->method));
    json.end_object();
}

void options_value(JsonWriter& json, const FitOptions& options) {
    json.begin_object();
    json.key("start");
    if (options.start) {
        json.begin_object();
        json.key("B").number(options.start->b);
        json.key("K").number(options.start->k);
        json.end_object();
    } else {
        json.null();
    }
    json.key("level").number(options.level);
    json.key("intervals").boolean(options.intervals);
    json.key("bootstrap").integer(options.bootstrap);
    json.key("seed").unsigned_integer(options.seed);
    json.end_object();
}

// The bootstrap flag comes from the options, not from the estimate, so the estimates of one
// document have the same keys; one without bootstrap results has null under them rather than
// lacking them.
void estimate_value(JsonWriter& json, std::string_view term, const Estimate& e, bool bootstrap) {
    const std::optional<ProfileInterval>& profile = e.profile;
    const std::optional<ConfidenceInterval>& wald = e.wald;
    json.begin_object();
    json.key("term").string(term);
    json.key("estimate").number(e.estimate);
    json.key("limit");
    limit_value(json, e.limit);
    json.key("std_error").number(e.std_error);
    json.key("std_error_observed").number(e.std_error_observed);
    // The ends of a profile are optional themselves, so null here means either no profile or an
    // open end; conf_method tells which, being null only without a profile.
    json.key("conf_low").number(profile ? profile->low : std::nullopt);
    json.key("conf_high").number(profile ? profile->high : std::nullopt);
    json.key("conf_pieces");
    if (profile) {
        profile_pieces_value(json, *profile);
    } else {
        json.null();
    }
    json.key("conf_method").string_or_null(profile ? std::optional(profile_method_name) : std::nullopt);
    // The conditional needs one type for both branches, so the value is wrapped in an optional
    // before it meets std::nullopt; the profile's ends above are optionals already.
    json.key("wald_low").number(wald ? std::optional(wald->low) : std::nullopt);
    json.key("wald_high").number(wald ? std::optional(wald->high) : std::nullopt);
    if (bootstrap) {
        json.key("boot_low").number(e.bootstrap ? std::optional(e.bootstrap->low) : std::nullopt);
        json.key("boot_high").number(e.bootstrap ? std::optional(e.bootstrap->high) : std::nullopt);
        const std::optional<CalibratedInterval>& calibrated = e.calibrated;
        json.key("calibrated_low").number(calibrated ? calibrated->interval.low : std::nullopt);
        json.key("calibrated_high").number(calibrated ? calibrated->interval.high : std::nullopt);
        json.key("calibrated_cutoff").number(calibrated ? std::optional(calibrated->cutoff) : std::nullopt);
    }
    json.end_object();
}

void test_value(JsonWriter& json, const TestResult& t, bool bootstrap) {
    json.begin_object();
    json.key("name").string(name(t.test));
    json.key("statistic").number(t.statistic);
    json.key("df").integer(t.df);
    json.key("p_value").number(t.p_value);
    if (bootstrap) {
        const std::optional<BootstrapRefits>& refits = t.bootstrap;
        // Refits can exist without a p value, so both are checked before the value is read; the
        // Bartlett results below can be missing on their own and have a check of their own.
        const bool p = refits && refits->p_value;
        json.key("p_value_bootstrap").number(p ? std::optional(refits->p_value->estimate) : std::nullopt);
        json.key("p_value_bootstrap_se").number(p ? std::optional(refits->p_value->std_error) : std::nullopt);
        // Without the bootstrap no replicate was drawn, and none failed.
        json.key("bootstrap_replicates").integer(refits ? refits->replicates : 0);
        json.key("bootstrap_failed").integer(refits ? refits->failed : 0);
        const bool bartlett = refits && refits->bartlett;
        json.key("statistic_bartlett").number(bartlett ? std::optional(refits->bartlett->statistic) : std::nullopt);
        json.key("p_value_bartlett").number(bartlett ? std::optional(refits->bartlett->p_value) : std::nullopt);
    }
    json.end_object();
}

std::optional<std::string_view> unit_or_null(const std::string& unit) {
    // The view points into the caller's string, which must outlive the writing; here it is a
    // member of the fit.
    return unit.empty() ? std::nullopt : std::optional<std::string_view>(unit);
}

void data_set_value(JsonWriter& json, const DataSetFit& fit, const FitOptions& options) {
    // One flag for the whole data set: with options.bootstrap at 0 the bootstrap keys are left out
    // of estimates and tests, with 1 or more they are present even where their values are null.
    const bool bootstrap = options.bootstrap > 0;
    json.begin_object();
    json.key("name").string(fit.name);
    json.key("n12").integer(fit.n12);
    json.key("n13").integer(fit.n13);
    json.key("n_other").integer(fit.n_other);
    json.key("units").begin_object();
    json.key("conc").string_or_null(unit_or_null(fit.conc_unit));
    json.key("rate").string_or_null(unit_or_null(fit.rate_unit));
    json.end_object();
    json.key("start");
    start_value(json, fit.start);
    json.key("models").begin_object();
    json.key("model1");
    model_value(json, fit.model1);
    json.key("model2");
    model_value(json, fit.model2);
    json.key("model3");
    model_value(json, fit.model3);
    json.end_object();

    json.key("estimates").begin_array();
    // A fit without estimates leaves an empty array, not null; the initial slope follows the terms
    // only when it exists, so the array's length can vary.
    if (fit.estimates) {
        for (const Term term : all_terms) estimate_value(json, name(term), fit.estimates->terms[term], bootstrap);
        if (const std::optional<Estimate>& slope = fit.estimates->initial_slope)
            estimate_value(json, initial_slope_name, *slope, bootstrap);
    }
    json.end_array();
    json.key("covariance");
    matrix_value(json, fit.estimates ? fit.estimates->covariance : std::nullopt);
    json.key("correlation");
    matrix_value(json, fit.estimates ? fit.estimates->correlation : std::nullopt);

    // Model 2's residual variances, and model 3's line.
    json.key("variances").begin_object();
    // Both keys stay when model 2 is missing, with null values, while model3_line below becomes
    // null as a whole.
    json.key(name(Series::c12)).number(fit.model2 ? std::optional(fit.model2->parameters.sigma2_12) : std::nullopt);
    json.key(name(Series::c13)).number(fit.model2 ? std::optional(fit.model2->parameters.sigma2_13) : std::nullopt);
    json.end_object();
    json.key("model3_line");
    if (fit.model3) {
        json.begin_object();
        json.key("intercept").number(fit.model3->parameters.intercept);
        json.key("slope").number(fit.model3->parameters.slope);
        json.end_object();
    } else {
        json.null();
    }

    json.key("tests").begin_array();
    for (const TestResult& t : fit.tests) test_value(json, t, bootstrap);
    json.end_array();
    json.key("diagnostics").begin_array();
    for (const Diagnostic& d : fit.diagnostics) {
        json.begin_object();
        json.key("series").string(name(d.series));
        json.key("test").string(name(d.test));
        json.key("statistic").number(d.statistic);
        json.key("p_value").number(d.p_value);
        json.end_object();
    }
    json.end_array();
    json.key("residuals").begin_array();
    for (const Residual& r : fit.residuals) {
        json.begin_object();
        json.key("conc").number(r.conc);
        json.key("rate").number(r.rate);
        json.key("type").integer(r.type);
        json.key("fitted").number(r.fitted);
        json.key("residual").number(r.residual);
        json.end_object();
    }
    json.end_array();
    json.key("warnings").begin_array();
    for (const std::string& w : fit.warnings) json.string(w);
    json.end_array();
    // Written for every fit. Nothing above is skipped because of an error, only because its own
    // value is missing.
    json.key("error").string_or_null(fit.error ? std::optional<std::string_view>(*fit.error) : std::nullopt);
    json.end_object();
}

// The depth of a data set's object within the document: in "data_sets".
constexpr int data_set_depth = 2;

}  // namespace

std::string json_document_head(const FitOptions& options, std::string_view version) {
    std::string out;
    {
        // The object is begun but not ended here, and the text after the block goes on inside it;
        // json_document_tail writes its closing brace.
        JsonWriter json(out);
        json.begin_object();
        json.key("version").string(version);
        json.key("options");
        options_value(json, options);
    }
    // Follows the writer's two-space layout by hand; no newline comes after the bracket, so that
    // an empty list closes as [].
    out += ",\n  \"data_sets\": [";
    return out;
}

// About what a data set's object takes, so that it is written into one
// allocation.
static std::size_t expected_size(const DataSetFit& fit) { return 6000 + 200 * fit.residuals.size(); }

static void append_data_set(std::string& out, const DataSetFit& fit, const FitOptions& options, bool first) {
    // The separator goes before each object, so a batch needs to know only which one is first, not
    // which is last. The four spaces match data_set_depth, two levels of two spaces.
    out += first ? "\n    " : ",\n    ";
    JsonWriter json(out, JsonLayout::indented, data_set_depth);
    data_set_value(json, fit, options);
}

std::string json_data_set(const DataSetFit& fit, const FitOptions& options, bool first) {
    std::string out;
    // With 50 residuals this reserves 6000 + 200 * 50 = 16000 bytes; it is an estimate, and a
    // longer text only makes the string grow.
    out.reserve(expected_size(fit));
    append_data_set(out, fit, options, first);
    return out;
}

std::string json_document_tail(bool any_data_set, std::string_view after_data_sets) {
    // The flag must agree with what was written: false after a data set puts the bracket on the
    // object's last line, and true after none splits the empty list over two lines. Both still
    // parse.
    return (any_data_set ? "\n  ]" : "]") + std::string(after_data_sets) + "\n}\n";
}

std::string json_lines_head(const FitOptions& options, std::string_view version) {
    std::string out;
    {
        // Unlike the document's head, this object is ended here, so the line can be parsed on its
        // own.
        JsonWriter json(out, JsonLayout::one_line);
        json.begin_object();
        json.key("version").string(version);
        json.key("options");
        options_value(json, options);
        json.end_object();
    }
    out += '\n';
    return out;
}

std::string json_line(const DataSetFit& fit, const FitOptions& options) {
    std::string out;
    out.reserve(expected_size(fit));
    {
        JsonWriter json(out, JsonLayout::one_line);
        data_set_value(json, fit, options);
    }
    out += '\n';
    return out;
}

std::string format_json(const std::vector<DataSetFit>& fits, const FitOptions& options, std::string_view version) {
    std::string out = json_document_head(options, version);
    // Counts the head already written plus each fit's estimate, so two fits of 10 residuals add 2
    // * 8000 = 16000 bytes, to keep reallocations few.
    std::size_t size = out.size();
    for (const DataSetFit& fit : fits) size += expected_size(fit);
    out.reserve(size);
    for (std::size_t i = 0; i < fits.size(); ++i) append_data_set(out, fits[i], options, i == 0);
    out += json_document_tail(!fits.empty());
    return out;
}

}  // namespace tarnek
