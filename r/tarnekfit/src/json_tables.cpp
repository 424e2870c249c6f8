/*
 * Turns a module fit into a named R list of data frames, and the CSV text of fitted curves into
 * one more data frame. Each data set's fit is written as JSON, parsed, and walked by the row
 * functions, which append to Tables; the comparisons follow in the same way. A Row holds bare
 * pointers into the parsed document or into values the Table made, so both must live until
 * Table::add has copied them. Once all rows are in, frame_of builds the data frames, choosing each
 * column's R type from all of its values.
 */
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

#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/reports/comparison_report.hpp"
#include "tarnek_fit/reports/json_report.hpp"

namespace tarnekfit {

namespace {

using json = nlohmann::ordered_json;

// One row: its values by column name, in the order they come; a value
// absent from a row is NA in its column.
using Row = std::vector<std::pair<std::string, const json*>>;

// A table made a row at a time, each value copied in, so that the document
// it came from need not be kept: its columns in order, the leading ones
// first, each holding a value a row (null where a row has none).
class Table {
public:
    // The leading columns exist before any row does, so a table that gets no rows still becomes a
    // data frame with these names and zero rows.
    explicit Table(const std::vector<std::string>& leading) : names_(leading), columns_(leading.size()) {}

    // Between calls every column holds exactly rows_ values. A row may name its columns in any
    // order, leave some out or bring new ones, and the steps below restore that rule.
    void add(const Row& row) {
        for (const auto& [key, value] : row) {
            std::size_t c = 0;
            while (c < names_.size() && names_[c] != key) ++c;
            if (c == names_.size()) {
                names_.push_back(key);
                // A new column starts with a null for each earlier row: a key first met in the
                // third row begins with two nulls.
                columns_.emplace_back(rows_);
            }
            // A column already holding rows_ + 1 values has had its value for this row, so the
            // first value given for a key wins and a repeat is dropped. A null pointer is stored
            // as a JSON null.
            if (columns_[c].size() == rows_) columns_[c].push_back(value ? *value : json());
        }
        ++rows_;
        // With the row counted, the columns it did not name are one value short and get a null.
        for (std::vector<json>& column : columns_)
            if (column.size() < rows_) column.emplace_back();
    }

    // A value the rows refer to besides the document's own (a data set's
    // name, a model's), kept until the rows holding it are added.
    const json* make(json value) {
        // A deque keeps its elements in place when it grows at the end, so pointers handed out
        // earlier stay good while a row makes several values.
        made_.push_back(std::move(value));
        return &made_.back();
    }
    // Ends the life of every pointer make() gave out, so it may run only after the rows using them
    // were added.
    void forget_made() { made_.clear(); }

    const std::vector<std::string>& names() const { return names_; }
    const std::vector<std::vector<json>>& columns() const { return columns_; }
    std::size_t rows() const { return rows_; }

private:
    std::vector<std::string> names_;
    // Parallel to names_: columns_[c] holds the values of the column names_[c], and the two grow
    // together.
    std::vector<std::vector<json>> columns_;
    std::size_t rows_ = 0;
    std::deque<json> made_;
};

// Whether a number can be an R integer. Unsigned values are tested first, because
// is_number_integer() is true for them too and a huge one would turn negative as an int64. The
// smallest int is refused because R uses it for NA: 2147483647 fits, while 2147483648 and
// -2147483648 do not. A float does not fit even when whole, such as 2.0.
bool fits_int(const json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (!value.is_number_integer()) return false;
    const std::int64_t n = value.get<std::int64_t>();
    return n > std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Marks the string as UTF-8, so that R does not read its bytes in the session's own encoding. The
// result is not protected from R's garbage collector, so callers store it in a vector at once.
SEXP utf8(const std::string& text) { return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()), CE_UTF8); }

// Declared ahead because array_of and value_of call each other for nested values.
SEXP value_of(const json& value);

// An array of numbers is a numeric vector; any other array a list.
SEXP array_of(const json& values) {
    // An empty array leaves this true and becomes a numeric vector of length zero. A null is not a
    // number, so [1, null] becomes a list of 1 and NA.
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

// One JSON value as an R object, going down through arrays and objects. A null is a logical NA of
// length one, and a whole number too large for an R integer becomes a double.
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
            // ordered_json keeps the keys as they were written, so the named list has the
            // document's order.
            for (const auto& [key, item] : value.items()) {
                out[i] = value_of(item);
                names[i] = utf8(key);
                ++i;
            }
            out.names() = names;
            return out;
        }
        // Only binary or discarded values come here, and parsing JSON text yields neither.
        default:
            return R_NilValue;
    }
}

// The kind of R vector a column's values make: the narrowest that holds
// them all (whole numbers that fit are integers, other numbers doubles),
// a list when they are of several kinds or not scalars.
enum class ColumnKind { missing, logical, integer, real, text, list };

// Folds the values into one kind, starting from missing and skipping nulls. The column 1, null,
// 2.5 goes from integer to real; 1, "a" or true, 1 ends as a list. A column that is empty or all
// null stays missing.
ColumnKind kind_of(const std::vector<json>& values) {
    ColumnKind kind = ColumnKind::missing;
    for (const json& own_value : values) {
        const json* value = &own_value;
        if (value->is_null()) continue;
        // Arrays and objects match no test below and keep this kind, which makes the whole column
        // a list whatever else it holds.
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
            // No later value can bring a mixed column back to a single kind, so the rest need not
            // be read.
            return ColumnKind::list;
        }
    }
    return kind;
}

// Builds the R vector for one column. The typed reads below rely on kind_of having seen every
// value that is not null; a column of integers and floats is real, and its integers are converted
// by get<double>().
SEXP column_of(const std::vector<json>& values) {
    const auto missing = [](const json& v) { return v.is_null(); };
    const R_xlen_t n = static_cast<R_xlen_t>(values.size());
    switch (kind_of(values)) {
        case ColumnKind::missing:
            // With no value to tell the type, the column is logical NA, which R widens to another
            // type when frames are combined.
            return Rcpp::LogicalVector(n, NA_LOGICAL);
        case ColumnKind::logical: {
            Rcpp::LogicalVector out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? NA_LOGICAL : int(values[i].get<bool>());
            return out;
        }
        case ColumnKind::integer: {
            Rcpp::IntegerVector out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? NA_INTEGER : values[i].get<int>();
            return out;
        }
        case ColumnKind::real: {
            Rcpp::NumericVector out(n);
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? NA_REAL : values[i].get<double>();
            return out;
        }
        case ColumnKind::text: {
            Rcpp::CharacterVector out(n);
            for (R_xlen_t i = 0; i < n; ++i)
                out[i] = missing(values[i]) ? NA_STRING : utf8(values[i].get_ref<const std::string&>());
            return out;
        }
        case ColumnKind::list: {
            Rcpp::List out(n);
            // A null becomes R's NULL here, where value_of would give NA. Assigning it to an
            // element keeps the list's length, so the rows stay aligned.
            for (R_xlen_t i = 0; i < n; ++i) out[i] = missing(values[i]) ? R_NilValue : value_of(values[i]);
            return out;
        }
    }
    return R_NilValue;
}

// A data frame of the table's columns.
Rcpp::List frame_of(const Table& table) {
    const std::vector<std::string>& names = table.names();
    Rcpp::List out(names.size());
    Rcpp::CharacterVector column_names(names.size());
    for (std::size_t c = 0; c < names.size(); ++c) {
        out[c] = column_of(table.columns()[c]);
        column_names[c] = utf8(names[c]);
    }
    out.names() = column_names;
    // R's compact form of automatic row names is NA followed by minus the row count: five rows
    // give NA, -5, which R shows as 1 to 5. Without row names the list would not be a valid data
    // frame.
    out.attr("row.names") = Rcpp::IntegerVector::create(NA_INTEGER, -static_cast<int>(table.rows()));
    out.attr("class") = "data.frame";
    return out;
}

// Looks a key up without failing: a missing key, or an object that is not one, gives a shared
// static null. Lookups can therefore be chained, and the address of the result may go into a Row.
// Looping over a null runs zero times, so an absent array adds no rows.
const json& member(const json& object, const char* key) {
    static const json null;
    if (!object.is_object()) return null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

// A row of each element of every data set's array `key`, after the data
// set's name.
void each_row(const json& document, const char* key, Table& table) {
    for (const json& data_set : member(document, "data_sets")) {
        const json* name = &member(data_set, "name");
        for (const json& element : member(data_set, key)) {
            Row row{{"data_set", name}};
            for (const auto& [field, value] : element.items()) row.emplace_back(field, &value);
            table.add(row);
        }
    }
}

// One row per data set, with nested members flattened into names such as start_B. Only data_set is
// a leading column of this table, so the order of the others is set by the first row added here; a
// part the data set lacks leaves its columns NA.
void data_set_rows(const json& document, Table& table) {
    for (const json& d : member(document, "data_sets")) {
        const json& units = member(d, "units");
        const json& start = member(d, "start");
        const json& variances = member(d, "variances");
        const json& line = member(d, "model3_line");
        table.add(Row{{"data_set", &member(d, "name")},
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
}

void model_rows(const json& document, Table& table) {
    for (const json& d : member(document, "data_sets")) {
        const json& models = member(d, "models");
        // items() on an array would give indexes for keys, so anything but an object is passed
        // over.
        if (!models.is_object()) continue;
        for (const auto& [model, fitted] : models.items()) {
            // A model whose value is null gets no row here, and none in parameter_rows either.
            if (fitted.is_null()) continue;
            // The model's name is a key in the document, not a JSON value, so it has no json to
            // point at until the table makes one.
            Row row{{"data_set", &member(d, "name")}, {"model", table.make(model)}};
            // The parameters are an object of their own and get a row each in parameter_rows.
            // Every other field becomes a column, beyond the leading ones if need be.
            for (const auto& [key, value] : fitted.items())
                if (key != "parameters") row.emplace_back(key, &value);
            table.add(row);
        }
    }
}

// A long table: one row per data set, model and parameter, so models with different parameters
// share the same four columns.
void parameter_rows(const json& document, Table& table) {
    for (const json& d : member(document, "data_sets")) {
        const json& models = member(d, "models");
        if (!models.is_object()) continue;
        for (const auto& [model, fitted] : models.items()) {
            if (fitted.is_null()) continue;
            // Made once and shared by all rows of the model; the parameter names made afterwards
            // do not move it.
            const json* model_name = table.make(model);
            for (const auto& [parameter, value] : member(fitted, "parameters").items())
                table.add(Row{{"data_set", &member(d, "name")},
                              {"model", model_name},
                              {"parameter", table.make(parameter)},
                              {"estimate", &value}});
        }
    }
}

// Model 2's covariance and correlation of A, B and K, a row each pair.
void covariance_rows(const json& document, Table& table) {
    // Row and column i of both matrices are labelled with terms[i], so this order must match the
    // order in which the matrices are written.
    static const char* const terms[] = {"A", "B", "K"};
    for (const json& d : member(document, "data_sets")) {
        const json& covariance = member(d, "covariance");
        if (!covariance.is_array()) continue;
        const json& correlation = member(d, "correlation");
        // The bounds follow the matrix itself, so a smaller one gives fewer rows. A full 3 by 3
        // matrix gives nine rows, the diagonal and both (A, B) and (B, A) included.
        for (std::size_t i = 0; i < 3 && i < covariance.size(); ++i)
            for (std::size_t j = 0; j < 3 && j < covariance[i].size(); ++j) {
                // The correlation is checked apart from the covariance, cell by cell. Where it has
                // no such cell the pointer stays null and the row keeps its covariance with an NA
                // correlation.
                const bool correlated = correlation.is_array() && i < correlation.size() && j < correlation[i].size();
                const json* r = correlated ? &correlation[i][j] : nullptr;
                table.add(Row{{"data_set", &member(d, "name")},
                              {"term_1", table.make(terms[i])},
                              {"term_2", table.make(terms[j])},
                              {"covariance", &covariance[i][j]},
                              {"correlation", r}});
            }
    }
}

// A row per warning, so a data set with two warnings appears twice and one with none does not
// appear.
void warning_rows(const json& document, Table& table) {
    for (const json& d : member(document, "data_sets"))
        for (const json& warning : member(d, "warnings"))
            table.add(Row{{"data_set", &member(d, "name")}, {"warning", &warning}});
}

// Only data sets that have an error get a row, unlike data_set_rows, which has an error column for
// all of them.
void error_rows(const json& document, Table& table) {
    for (const json& d : member(document, "data_sets"))
        if (!member(d, "error").is_null())
            table.add(Row{{"data_set", &member(d, "name")}, {"error", &member(d, "error")}});
}

// A row per comparison. Its arrays "shared" and "pairwise" are left out, as comparison_part_rows
// spreads them over tables of their own.
void comparison_rows(const json& document, Table& table) {
    for (const json& c : member(document, "comparisons")) {
        Row row;
        for (const auto& [key, value] : c.items())
            if (key != "shared" && key != "pairwise") row.emplace_back(key, &value);
        table.add(row);
    }
}

// The rows of each comparison's array `key`, after its family and hypothesis.
void comparison_part_rows(const json& document, const char* key, Table& table) {
    for (const json& c : member(document, "comparisons"))
        for (const json& element : member(c, key)) {
            // Family and hypothesis are repeated on each row, so that it can be matched with its
            // row in the comparisons table.
            Row row{{"family", &member(c, "family")}, {"hypothesis", &member(c, "hypothesis")}};
            for (const auto& [field, value] : element.items()) row.emplace_back(field, &value);
            table.add(row);
        }
}

// The next field of CSV text at `rest`, which it leaves after the field's
// comma or line end; `row_ended` tells whether a line ended there. Only a
// data set's name is ever quoted, and it may hold a comma, a quote or a line
// break.
std::string next_field(std::string_view& rest, bool& row_ended) {
    // Given text that is not empty, each call consumes at least one character, so the callers'
    // loops end. For example, "a ""b"", c",x yields a "b", c and leaves x.
    std::string field;
    std::size_t i = 0;
    if (!rest.empty() && rest.front() == '"') {
        for (i = 1; i < rest.size(); ++i) {
            if (rest[i] != '"') {
                field += rest[i];
            } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
                // A doubled quote inside a quoted field stands for one quote, so the second is
                // skipped and the field goes on.
                field += '"';
                ++i;
            } else {
                // Steps over the closing quote, so that the loop below starts at the comma or line
                // end after it.
                ++i;
                break;
            }
        }
    }
    // Reads an unquoted field, or whatever follows a closing quote. Carriage returns are dropped,
    // so lines ending in CR LF read the same as those ending in LF.
    for (; i < rest.size() && rest[i] != ',' && rest[i] != '\n'; ++i)
        if (rest[i] != '\r') field += rest[i];
    // The end of the text ends a row too, so a last line without a line break is still complete.
    row_ended = i >= rest.size() || rest[i] == '\n';
    // Drops the separator with the field. At the end of the text i + 1 would exceed the size,
    // which remove_prefix does not allow.
    rest.remove_prefix(std::min(rest.size(), i + 1));
    return field;
}

double number_field(const std::string& text) {
    // from_chars leaves this untouched when the text does not start with a number or the number is
    // out of range, so NA stays the answer. Unlike strtod it ignores the locale, so the decimal
    // mark is always a point.
    double value = NA_REAL;
    if (text.empty()) return value;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// Fills the tables one data set at a time, then adds the comparisons, and converts to R vectors
// only at the end, when each column's kind can be judged from all its rows.
Rcpp::List json_tables(const tarnek::ModuleFit& fit) {
    // The position of an entry is the index used in tables[...] below, so an entry put in or moved
    // here needs those indexes changed too. The columns listed come first in the data frame and
    // are there even without rows; other fields follow in the order they are met.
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
    std::vector<Table> tables;
    for (const auto& [name, columns] : leading) tables.emplace_back(columns);
    // A data set's piece of the document at a time, read and let go, so that
    // the whole document is never held.
    for (const tarnek::DataSetFit& data_set : fit.fits) {
        // The single data set is wrapped as {"data_sets": [...]}, the shape the row functions
        // expect of a document.
        json document = json::object();
        document["data_sets"] = json::array();
        document["data_sets"].push_back(json::parse(tarnek::json_data_set(data_set, fit.request.options, true)));
        data_set_rows(document, tables[0]);
        each_row(document, "estimates", tables[1]);
        model_rows(document, tables[2]);
        parameter_rows(document, tables[3]);
        covariance_rows(document, tables[4]);
        each_row(document, "tests", tables[5]);
        each_row(document, "diagnostics", tables[6]);
        each_row(document, "residuals", tables[7]);
        warning_rows(document, tables[8]);
        error_rows(document, tables[9]);
        // Must come after the last row function for this data set. It keeps the made names from
        // piling up over a large batch.
        for (Table& table : tables) table.forget_made();
    }
    // Without a comparison the last three tables stay empty, but still come out as data frames
    // with their leading columns.
    if (fit.request.comparison) {
        // The document's comparisons, after no data set.
        const json document =
            json::parse(tarnek::json_document_head(fit.request.options, tarnek::fit_version()) +
                        tarnek::json_document_tail(false, tarnek::json_comparisons_member(fit.comparisons)));
        comparison_rows(document, tables[10]);
        comparison_part_rows(document, "shared", tables[11]);
        comparison_part_rows(document, "pairwise", tables[12]);
    }
    Rcpp::List out(leading.size());
    Rcpp::CharacterVector names(leading.size());
    for (std::size_t i = 0; i < leading.size(); ++i) {
        out[i] = frame_of(tables[i]);
        names[i] = leading[i].first;
    }
    out.names() = names;
    return out;
}

// Reads the columns by position, not by the header's names: data set, series, conc, fitted,
// conf_low, conf_high. The view only points into csv, which outlives it.
Rcpp::List curves_table(const std::string& csv) {
    std::vector<std::string> data_sets, series;
    std::vector<double> numbers[4];
    std::string_view rest(csv);
    bool row_ended = false;
    while (!rest.empty() && !row_ended) next_field(rest, row_ended);  // the header
    while (!rest.empty()) {
        std::vector<std::string> fields;
        // Still true from the header or the row before, and the loop below would read nothing if
        // it were not reset.
        row_ended = false;
        while (!rest.empty() && !row_ended) fields.push_back(next_field(rest, row_ended));
        // A blank line gives one empty field and is passed over, like any row with fewer than six.
        // The check also guards the fixed indexes below; fields past the sixth are ignored.
        if (fields.size() < 6) continue;
        data_sets.push_back(fields[0]);
        series.push_back(fields[1]);
        // Fields 2 to 5 go to numbers[0] to numbers[3]. An empty field, such as an absent
        // confidence limit, becomes NA.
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
    // The same compact row names as in frame_of; all six columns have this length, as each row
    // kept above adds one value to each.
    out.attr("row.names") = Rcpp::IntegerVector::create(NA_INTEGER, -static_cast<int>(data_sets.size()));
    out.attr("class") = "data.frame";
    return out;
}

}  // namespace tarnekfit
