#include "json_tables.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <deque>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnekfit {

namespace {

using json = nlohmann::ordered_json;

// One row: its values by column name, in the order they come; a value
// absent from a row is NA in its column.
using Row = std::vector<std::pair<std::string, const json*>>;

// The rows of one table, with the values the rows were given besides the
// document's own (a data set's name, a model's), kept alive here.
struct Rows {
    std::vector<Row> rows;
    std::deque<json> made;

    const json* make(json value) {
        made.push_back(std::move(value));
        return &made.back();
    }
};

bool fits_int(const json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (!value.is_number_integer()) return false;
    const std::int64_t n = value.get<std::int64_t>();
    return n > std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

SEXP utf8(const std::string& text) { return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8); }

SEXP value_of(const json& value);

// An array of numbers is a numeric vector; any other array a list.
SEXP array_of(const json& values) {
    bool numbers = true;
    for (const json& v : values) numbers = numbers && v.is_number();
    if (numbers) {
        Rcpp::NumericVector out(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i].get<double>();
        return out;
    }
    Rcpp::List out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = value_of(values[i]);
    return out;
}

SEXP value_of(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return Rcpp::LogicalVector::create(NA_LOGICAL);
        case json::value_t::boolean:
            return Rcpp::LogicalVector::create(value.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            if (fits_int(value)) return Rcpp::IntegerVector::create(value.get<int>());
            return Rcpp::NumericVector::create(value.get<double>());
        case json::value_t::number_float:
            return Rcpp::NumericVector::create(value.get<double>());
        case json::value_t::string: {
            Rcpp::CharacterVector out(1);
            out[0] = utf8(value.get_ref<const std::string&>());
            return out;
        }
        case json::value_t::array:
            return array_of(value);
        case json::value_t::object: {
            Rcpp::List out(value.size());
            Rcpp::CharacterVector names(value.size());
            std::size_t i = 0;
            for (const auto& [key, item] : value.items()) {
                out[i] = value_of(item);
                names[i] = utf8(key);
                ++i;
            }
            out.names() = names;
            return out;
        }
        default:
            return R_NilValue;
    }
}

// The kind of R vector a column's values make: the narrowest that holds
// them all (whole numbers that fit are integers, other numbers doubles),
// a list when they are of several kinds or not scalars.
enum class ColumnKind { missing, logical, integer, real, text, list };

ColumnKind kind_of(const std::vector<const json*>& values) {
    ColumnKind kind = ColumnKind::missing;
    for (const json* value : values) {
        if (value == nullptr || value->is_null()) continue;
        ColumnKind own = ColumnKind::list;
        if (value->is_boolean())
            own = ColumnKind::logical;
        else if (value->is_number_float())
            own = ColumnKind::real;
        else if (value->is_number())
            own = fits_int(*value) ? ColumnKind::integer : ColumnKind::real;
        else if (value->is_string())
            own = ColumnKind::text;
        if (kind == ColumnKind::missing || kind == own) {
            kind = own;
        } else if ((kind == ColumnKind::integer && own == ColumnKind::real) ||
                   (kind == ColumnKind::real && own == ColumnKind::integer)) {
            kind = ColumnKind::real;
        } else {
            return ColumnKind::list;
        }
    }
    return kind;
}

SEXP column_of(const std::vector<const json*>& values) {
    const auto missing = [](const json* v) { return v == nullptr || v->is_null(); };
    const R_xlen_t n = static_cast<R_xlen_t>(values.size());
    switch (kind_of(values)) {
        case ColumnKind::missing:
            return Rcpp::LogicalVector(n, NA_LOGICAL);
        case ColumnKind::logical: {
            Rcpp::LogicalVector out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? NA_LOGICAL : int(values[i]->get<bool>());
            return out;
        }
        case ColumnKind::integer: {
            Rcpp::IntegerVector out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? NA_INTEGER : values[i]->get<int>();
            return out;
        }
        case ColumnKind::real: {
            Rcpp::NumericVector out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? NA_REAL : values[i]->get<double>();
            return out;
        }
        case ColumnKind::text: {
            Rcpp::CharacterVector out(n);
            for (R_xlen_t i = 0; i < n; ++i)
                out[i] = missing(values[i]) ? NA_STRING : utf8(values[i]->get_ref<const std::string&>());
            return out;
        }
        case ColumnKind::list: {
            Rcpp::List out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? R_NilValue : value_of(*values[i]);
            return out;
        }
    }
    return R_NilValue;
}

// A data frame of the rows: the leading columns always, even without a
// row, then any others in the order the rows first give them.
Rcpp::List frame_of(const Rows& table, const std::vector<std::string>& leading) {
    std::vector<std::string> names(leading);
    for (const Row& row : table.rows)
        for (const auto& [key, value] : row)
            if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
    Rcpp::List out(names.size());
    Rcpp::CharacterVector column_names(names.size());
    for (std::size_t c = 0; c < names.size(); ++c) {
        std::vector<const json*> values(table.rows.size(), nullptr);
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            for (const auto& [key, value] : table.rows[r])
                if (key == names[c]) {
                    values[r] = value;
                    break;
                }
        out[c] = column_of(values);
        column_names[c] = utf8(names[c]);
    }
    out.names() = column_names;
    out.attr("row.names") = Rcpp::IntegerVector::create(NA_INTEGER, -static_cast<int>(table.rows.size()));
    out.attr("class") = "data.frame";
    return out;
}

const json& member(const json& object, const char* key) {
    static const json null;
    if (!object.is_object()) return null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

// A row of each element of every data set's array `key`, after the data
// set's name.
Rows each_row(const json& document, const char* key) {
    Rows table;
    for (const json& data_set : member(document, "data_sets")) {
        const json* name = &member(data_set, "name");
        for (const json& element : member(data_set, key)) {
            Row row{{"data_set", name}};
            for (const auto& [field, value] : element.items()) row.emplace_back(field, &value);
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

Rows data_set_rows(const json& document) {
    Rows table;
    for (const json& d : member(document, "data_sets")) {
        const json& units = member(d, "units");
        const json& start = member(d, "start");
        const json& variances = member(d, "variances");
        const json& line = member(d, "model3_line");
        table.rows.push_back(Row{{"data_set", &member(d, "name")},
                                 {"n12", &member(d, "n12")},
                                 {"n13", &member(d, "n13")},
                                 {"n_other", &member(d, "n_other")},
                                 {"conc_unit", &member(units, "conc")},
                                 {"rate_unit", &member(units, "rate")},
                                 {"start_B", &member(start, "B")},
                                 {"start_K", &member(start, "K")},
                                 {"start_method", &member(start, "method")},
                                 {"variance_12C", &member(variances, "12C")},
                                 {"variance_13C", &member(variances, "13C")},
                                 {"model3_intercept", &member(line, "intercept")},
                                 {"model3_slope", &member(line, "slope")},
                                 {"error", &member(d, "error")}});
    }
    return table;
}

Rows model_rows(const json& document) {
    Rows table;
    for (const json& d : member(document, "data_sets")) {
        const json& models = member(d, "models");
        if (!models.is_object()) continue;
        for (const auto& [model, fitted] : models.items()) {
            if (fitted.is_null()) continue;
            Row row{{"data_set", &member(d, "name")}, {"model", table.make(model)}};
            for (const auto& [key, value] : fitted.items())
                if (key != "parameters") row.emplace_back(key, &value);
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

Rows parameter_rows(const json& document) {
    Rows table;
    for (const json& d : member(document, "data_sets")) {
        const json& models = member(d, "models");
        if (!models.is_object()) continue;
        for (const auto& [model, fitted] : models.items()) {
            if (fitted.is_null()) continue;
            const json* model_name = table.make(model);
            for (const auto& [parameter, value] : member(fitted, "parameters").items())
                table.rows.push_back(Row{{"data_set", &member(d, "name")},
                                         {"model", model_name},
                                         {"parameter", table.make(parameter)},
                                         {"estimate", &value}});
        }
    }
    return table;
}

// Model 2's covariance and correlation of A, B and K, a row each pair.
Rows covariance_rows(const json& document) {
    static const char* const terms[] = {"A", "B", "K"};
    Rows table;
    for (const json& d : member(document, "data_sets")) {
        const json& covariance = member(d, "covariance");
        if (!covariance.is_array()) continue;
        const json& correlation = member(d, "correlation");
        for (std::size_t i = 0; i < 3 && i < covariance.size(); ++i)
            for (std::size_t j = 0; j < 3 && j < covariance[i].size(); ++j) {
                const json* r = correlation.is_array() ? &correlation[i][j] : nullptr;
                table.rows.push_back(Row{{"data_set", &member(d, "name")},
                                         {"term_1", table.make(terms[i])},
                                         {"term_2", table.make(terms[j])},
                                         {"covariance", &covariance[i][j]},
                                         {"correlation", r}});
            }
    }
    return table;
}

Rows warning_rows(const json& document) {
    Rows table;
    for (const json& d : member(document, "data_sets"))
        for (const json& warning : member(d, "warnings"))
            table.rows.push_back(Row{{"data_set", &member(d, "name")}, {"warning", &warning}});
    return table;
}

Rows error_rows(const json& document) {
    Rows table;
    for (const json& d : member(document, "data_sets"))
        if (!member(d, "error").is_null())
            table.rows.push_back(Row{{"data_set", &member(d, "name")}, {"error", &member(d, "error")}});
    return table;
}

Rows comparison_rows(const json& document) {
    Rows table;
    for (const json& c : member(document, "comparisons")) {
        Row row;
        for (const auto& [key, value] : c.items())
            if (key != "shared" && key != "pairwise") row.emplace_back(key, &value);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The rows of each comparison's array `key`, after its family and hypothesis.
Rows comparison_part_rows(const json& document, const char* key) {
    Rows table;
    for (const json& c : member(document, "comparisons"))
        for (const json& element : member(c, key)) {
            Row row{{"family", &member(c, "family")}, {"hypothesis", &member(c, "hypothesis")}};
            for (const auto& [field, value] : element.items()) row.emplace_back(field, &value);
            table.rows.push_back(std::move(row));
        }
    return table;
}

// The next field of CSV text at `rest`, which it leaves after the field's
// comma or line end; `row_ended` tells whether a line ended there. Only a
// data set's name is ever quoted, and it may hold a comma, a quote or a line
// break.
std::string next_field(std::string_view& rest, bool& row_ended) {
    std::string field;
    std::size_t i = 0;
    if (!rest.empty() && rest.front() == '"') {
        for (i = 1; i < rest.size(); ++i) {
            if (rest[i] != '"') {
                field += rest[i];
            } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                ++i;
                break;
            }
        }
    }
    for (; i < rest.size() && rest[i] != ',' && rest[i] != '\n'; ++i)
        if (rest[i] != '\r') field += rest[i];
    row_ended = i >= rest.size() || rest[i] == '\n';
    rest.remove_prefix(std::min(rest.size(), i + 1));
    return field;
}

double number_field(const std::string& text) {
    double value = NA_REAL;
    if (text.empty()) return value;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

Rcpp::List json_tables(const std::string& text) {
    const json document = json::parse(text);
    const std::vector<std::pair<const char*, std::vector<std::string>>> leading = {
        {"data_sets", {"data_set"}},
        {"estimates", {"data_set", "term", "estimate", "std_error", "std_error_observed", "conf_low", "conf_high"}},
        {"models", {"data_set", "model", "logLik", "AIC", "AICc", "BIC", "converged"}},
        {"parameters", {"data_set", "model", "parameter", "estimate"}},
        {"covariance", {"data_set", "term_1", "term_2", "covariance", "correlation"}},
        {"tests", {"data_set", "name", "statistic", "df", "p_value"}},
        {"diagnostics", {"data_set", "series", "test", "statistic", "p_value"}},
        {"residuals", {"data_set", "conc", "rate", "type", "fitted", "residual"}},
        {"warnings", {"data_set", "warning"}},
        {"errors", {"data_set", "error"}},
        {"comparisons", {"family", "hypothesis", "end", "statistic", "df", "p_value"}},
        {"shared", {"family", "hypothesis", "term", "estimate", "conf_low", "conf_high"}},
        {"pairwise", {"family", "hypothesis", "data_set_1", "data_set_2", "statistic", "df", "p_value"}},
    };
    const Rows tables[] = {data_set_rows(document),
                           each_row(document, "estimates"),
                           model_rows(document),
                           parameter_rows(document),
                           covariance_rows(document),
                           each_row(document, "tests"),
                           each_row(document, "diagnostics"),
                           each_row(document, "residuals"),
                           warning_rows(document),
                           error_rows(document),
                           comparison_rows(document),
                           comparison_part_rows(document, "shared"),
                           comparison_part_rows(document, "pairwise")};
    Rcpp::List out(leading.size());
    Rcpp::CharacterVector names(leading.size());
    for (std::size_t i = 0; i < leading.size(); ++i) {
        out[i] = frame_of(tables[i], leading[i].second);
        names[i] = leading[i].first;
    }
    out.names() = names;
    return out;
}

Rcpp::List curves_table(const std::string& csv) {
    std::vector<std::string> data_sets, series;
    std::vector<double> numbers[4];
    std::string_view rest(csv);
    bool row_ended = false;
    while (!rest.empty() && !row_ended) next_field(rest, row_ended);  // the header
    while (!rest.empty()) {
        std::vector<std::string> fields;
        row_ended = false;
        while (!rest.empty() && !row_ended) fields.push_back(next_field(rest, row_ended));
        if (fields.size() < 6) continue;
        data_sets.push_back(fields[0]);
        series.push_back(fields[1]);
        for (std::size_t i = 0; i < 4; ++i) numbers[i].push_back(number_field(fields[2 + i]));
    }
    Rcpp::CharacterVector names_column(data_sets.size()), series_column(series.size());
    for (std::size_t i = 0; i < data_sets.size(); ++i) {
        names_column[i] = utf8(data_sets[i]);
        series_column[i] = utf8(series[i]);
    }
    Rcpp::List out = Rcpp::List::create(
        Rcpp::Named("data_set") = names_column, Rcpp::Named("series") = series_column,
        Rcpp::Named("conc") = Rcpp::wrap(numbers[0]), Rcpp::Named("fitted") = Rcpp::wrap(numbers[1]),
        Rcpp::Named("conf_low") = Rcpp::wrap(numbers[2]), Rcpp::Named("conf_high") = Rcpp::wrap(numbers[3]));
    out.attr("row.names") = Rcpp::IntegerVector::create(NA_INTEGER, -static_cast<int>(data_sets.size()));
    out.attr("class") = "data.frame";
    return out;
}

}  // namespace tarnekfit
