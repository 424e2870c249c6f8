/*
 * Turns a list of data set fits into CSV text, a header line and then one line per fit.
 * data_set_row looks up estimates and tests by name and feeds them to a Row, which places the
 * commas and quotes the text fields. A result that is absent still fills its column, with NaN, so
 * the columns stay aligned.
 */
#include "fit_output/csv_report.hpp"

#include <limits>
#include <string_view>
#include <utility>

#include "fit_output/number_text.hpp"

namespace tarnek {
namespace {

// These 26 names must keep the order in which data_set_row adds its fields; nothing checks the two
// against each other.
constexpr std::string_view header =
    "name,n12,n13,n_other,A,A_se,B,B_se,K,K_se,P,P_se,s2_12,s2_13,"
    "lr_equal_variances,p_equal_variances,lr_constant_total,p_constant_total,"
    "logLik1,logLik2,logLik3,AICc1,AICc2,AICc3,warnings,error\n";

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// A quote inside the text is doubled and the whole is wrapped in quotes: a"b becomes "a""b".
std::string quoted(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// The pointer leads into fit.estimates, so it is valid only while that vector is unchanged; null
// means the term was not estimated.
const Estimate* find_estimate(const DataSetFit& fit, std::string_view term) {
    for (const Estimate& e : fit.estimates) {
        if (e.term == term) return &e;
    }
    return nullptr;
}

const TestResult* find_test(const DataSetFit& fit, std::string_view name) {
    for (const TestResult& t : fit.tests) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

std::string joined_warnings(const std::vector<std::string>& warnings) {
    std::string out;
    for (const std::string& w : warnings) {
        if (!out.empty()) out += "; ";
        out += w;
    }
    return out;
}

class Row {
public:
    void text(std::string_view value) { add(quoted(value)); }
    void integer(int value) { add(std::to_string(value)); }
    void number(double value) { add(shortest(value)); }

    // Moves the line out, so it must be the last call on a Row.
    std::string finish() { return std::move(line_) + "\n"; }

private:
    void add(const std::string& field) {
        // A flag rather than a test for an empty line_: an empty first field leaves line_ empty,
        // and its comma would be lost.
        if (!first_) line_ += ',';
        first_ = false;
        line_ += field;
    }

    std::string line_;
    bool first_ = true;
};

std::string data_set_row(const DataSetFit& fit) {
    Row row;
    row.text(fit.name);
    row.integer(fit.n12);
    row.integer(fit.n13);
    row.integer(fit.n_other);
    for (const std::string_view term : {"A", "B", "K", "P"}) {
        const Estimate* e = find_estimate(fit, term);
        row.number(e ? e->estimate : missing);
        row.number(e ? e->std_error : missing);
    }
    // Model 2's variances: without model 2 they do not exist.
    row.number(fit.model2 ? fit.variance12 : missing);
    row.number(fit.model2 ? fit.variance13 : missing);
    for (const std::string_view name : {"equal_variances", "constant_total"}) {
        const TestResult* t = find_test(fit, name);
        row.number(t ? t->statistic : missing);
        row.number(t ? t->p_value : missing);
    }
    // The list holds pointers, so no model is copied. The first * reaches the member, which may be
    // empty, and -> the fit inside it.
    for (const auto* model : {&fit.model1, &fit.model2, &fit.model3}) {
        row.number(*model ? (*model)->log_lik : missing);
    }
    // A second loop, because the header lists the three log-likelihoods before the three AICc
    // values.
    for (const auto* model : {&fit.model1, &fit.model2, &fit.model3}) {
        row.number(*model ? (*model)->aicc : missing);
    }
    row.text(joined_warnings(fit.warnings));
    row.text(fit.error);
    return row.finish();
}

}  // namespace

std::string format_csv(const std::vector<DataSetFit>& fits) {
    std::string out(header);
    for (const DataSetFit& fit : fits) out += data_set_row(fit);
    return out;
}

}  // namespace tarnek
