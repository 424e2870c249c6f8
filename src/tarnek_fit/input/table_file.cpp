#include "tarnek_fit/input/table_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text_io/utf8_text.hpp"
#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

namespace {

enum class Column { conc, rate, type, sample };
constexpr std::size_t column_count = 4;

struct ColumnName {
    std::string_view name;
    Column column;
};

constexpr ColumnName column_names[] = {
    {"conc", Column::conc}, {"concentration", Column::conc}, {"rate", Column::rate},
    {"type", Column::type}, {"carbon_type", Column::type},   {"sample", Column::sample},
};

// The columns every file needs, by the name a missing one is asked for by,
// in the order they are checked.
constexpr ColumnName required_columns[] = {{"conc", Column::conc}, {"rate", Column::rate}, {"type", Column::type}};

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<Column> column_named(std::string_view text) {
    const std::string lower = ascii_lower(text);
    for (const ColumnName& known : column_names) {
        if (known.name == lower) return known.column;
    }
    return std::nullopt;
}

// A header field by the user's own names: the whole field or its name part,
// in any case.
std::optional<Column> aliased_column(const InputOptions& options, std::string_view field, std::string_view name) {
    for (const ColumnAlias& alias : options.columns) {
        const std::string header = ascii_lower(alias.header);
        if (header != ascii_lower(field) && header != ascii_lower(name)) continue;
        if (const std::optional<Column> column = column_named(alias.column)) return column;
    }
    return std::nullopt;
}

constexpr std::string_view accepted_names =
    "accepted: conc or concentration, rate, type or carbon_type, and optionally sample, in any case, each with its "
    "unit "
    "in parentheses or brackets if wanted";

std::string_view trimmed(std::string_view text) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// A header's name and the unit it may carry in parentheses or brackets
// after it: "conc (mM)", "rate [nmol g-1 h-1]".
struct HeaderName {
    std::string_view name;
    std::string_view unit;
};

HeaderName split_unit(std::string_view text) {
    const std::size_t open = text.find_first_of("([");
    if (open == std::string_view::npos || open == 0) return {text, {}};
    const char close = text[open] == '(' ? ')' : ']';
    const std::string_view rest = trimmed(text.substr(open + 1));
    if (rest.empty() || rest.back() != close) return {text, {}};
    return {trimmed(text.substr(0, open)), trimmed(rest.substr(0, rest.size() - 1))};
}

// Where each column stands in a row, how many fields a row has, and what
// else the header says.
struct Header {
    std::array<std::optional<std::size_t>, column_count> field_of;
    std::size_t field_count = 0;      // of the header
    std::size_t named_fields = 0;     // without the empty ones at its end
    std::size_t needed_fields = 0;    // up to the last column read
    std::vector<std::string> unused;  // the columns not read, as shown
    std::string conc_unit, rate_unit;
    std::string error;
};

std::optional<std::size_t>& field_of(Header& header, Column column) {
    return header.field_of[static_cast<std::size_t>(column)];
}
std::optional<std::size_t> field_of(const Header& header, Column column) {
    return header.field_of[static_cast<std::size_t>(column)];
}

Header read_header(const TableRow& row, const TableRows& rows, const InputOptions& options) {
    Header header;
    if (!row.error.empty()) {
        header.error = rows.field_place(row, row.error_at) + row.error;
        return header;
    }
    const std::vector<TableField>& fields = row.fields;
    header.field_count = fields.size();
    header.named_fields = header.field_count;
    while (header.named_fields > 0 && fields[header.named_fields - 1].text.empty()) --header.named_fields;
    for (std::size_t i = 0; i < header.named_fields; ++i) {
        const TableField& field = fields[i];
        const std::string at = rows.field_place(row, field.start);
        if (field.text.empty()) {
            header.error = at + "empty column name";
            return header;
        }
        const HeaderName named = split_unit(field.text);
        std::optional<Column> column = aliased_column(options, field.text, named.name);
        if (!column && options.columns.empty()) column = column_named(named.name);
        if (!column && !options.columns.empty()) {
            // The user's names stand beside the usual ones for the columns they do not rename.
            const std::optional<Column> usual = column_named(named.name);
            const bool renamed =
                usual && std::any_of(options.columns.begin(), options.columns.end(),
                                     [&](const ColumnAlias& a) { return column_named(a.column) == usual; });
            if (!renamed) column = usual;
        }
        if (!column) {
            header.unused.push_back(shown_field(field.text));
            continue;
        }
        std::optional<std::size_t>& place = field_of(header, *column);
        if (place) {
            header.error = at + "repeated column " + shown_field(field.text);
            return header;
        }
        place = i;
        header.needed_fields = std::max(header.needed_fields, i + 1);
        if (*column == Column::conc) header.conc_unit = std::string(named.unit);
        if (*column == Column::rate) header.rate_unit = std::string(named.unit);
    }
    for (const ColumnName& required : required_columns) {
        if (!field_of(header, required.column)) {
            header.error = rows.row_place(row) + "missing column '" + std::string(required.name) + "' (" +
                           std::string(accepted_names) + ")";
            return header;
        }
    }
    return header;
}

// A numeric field must hold a digit before any exponent: scanned alone, a
// sign, a point or an empty mantissa would pass as zero, and "-" or "." are
// what some programs write for a missing value.
bool has_mantissa_digit(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (at < text.size() && text[at] == '.') ++at;
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

class RowError {
public:
    RowError(const TableRows& rows, const TableRow& row) : rows_(rows), row_(row) {}

    std::string at(const TableField& field, std::string_view problem) const {
        return rows_.field_place(row_, field.start) + std::string(problem);
    }
    std::string found(const TableField& field, std::string_view problem) const {
        if (field.text.empty()) return at(field, std::string(problem) + ", found an empty field");
        return at(field, std::string(problem) + ", found " + shown_field(field.text));
    }

private:
    const TableRows& rows_;
    const TableRow& row_;
};

// What spreadsheets and statistics programs write for a missing value.
bool is_missing(std::string_view text) {
    constexpr std::string_view missing[] = {"", "NA", "NaN", "nan", "-", ".", "#N/A"};
    for (const std::string_view m : missing)
        if (text == m) return true;
    return false;
}

// Reads a real field; an error message when it is not one. With a decimal
// comma the comma is read as the point. A workbook's number is its own.
std::optional<std::string> read_real(const TableField& field, const RowError& row, bool decimal_comma, double& value) {
    if (field.number) {
        value = *field.number;
        return std::nullopt;
    }
    std::string text = field.text;
    if (decimal_comma)
        for (char& c : text)
            if (c == ',') c = '.';
    const ScannedReal scanned = scan_real(text, 0);
    if (scanned.fault != NumberFault::none) return row.found(field, number_problem(scanned.fault, false));
    if (scanned.end != text.size() || !has_mantissa_digit(text)) {
        return row.found(field, number_problem(NumberFault::none, false));
    }
    value = scanned.value;
    return std::nullopt;
}

std::optional<std::string> read_type(const TableField& field, const RowError& row, std::int32_t& value) {
    if (field.number) {
        // A workbook's number is a type only when it is a whole number an int holds.
        const double number = *field.number;
        if (number == std::trunc(number) && number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            value = static_cast<std::int32_t>(number);
            return std::nullopt;
        }
        return row.found(field, number_problem(NumberFault::none, true));
    }
    const ScannedInteger scanned = scan_integer(field.text, 0);
    if (scanned.fault != NumberFault::none || scanned.end != field.text.size()) {
        return row.found(field, number_problem(scanned.fault, true));
    }
    value = scanned.value;
    return std::nullopt;
}

// One row: its observation and sample, or why it cannot be read.
struct Row {
    Observation observation;
    std::string sample;
    bool sample_read = false;  // the sample is known, whatever else failed
    bool empty = false;        // every field empty: no row at all
    bool missing = false;      // a missing concentration or rate: the observation is left out
    std::string error;
};

Row read_row(TableRow& split, const TableRows& rows, const Header& header) {
    Row row;
    if (!split.error.empty()) {
        row.error = rows.field_place(split, split.error_at) + split.error;
        return row;
    }
    row.empty =
        std::all_of(split.fields.begin(), split.fields.end(), [](const TableField& f) { return f.text.empty(); });
    if (row.empty && (!rows.counts_fields() || split.field_count <= header.field_count)) return row;
    // The sample first, so that an error in the row costs only its own data set.
    const RowError errors(rows, split);
    if (const std::optional<std::size_t> at = field_of(header, Column::sample); at && *at < split.fields.size()) {
        TableField& field = split.fields[*at];
        if (field.text.empty()) {
            row.error = errors.at(field, "empty sample name");
            return row;
        }
        row.sample = field.text;
        row.sample_read = true;
    }
    if (rows.counts_fields() && (split.field_count < header.needed_fields || split.field_count > header.field_count)) {
        const std::string expected =
            header.named_fields == header.field_count
                ? std::to_string(header.field_count)
                : std::to_string(header.named_fields) + " to " + std::to_string(header.field_count);
        row.error =
            rows.row_place(split) + "expected " + expected + " fields, found " + std::to_string(split.field_count);
        return row;
    }
    // Fields are checked from left to right, so the error names the first bad one.
    for (std::size_t i = 0; i < split.fields.size(); ++i) {
        TableField& field = split.fields[i];
        std::optional<std::string> error;
        Observation& o = row.observation;
        const bool conc = i == field_of(header, Column::conc), rate = i == field_of(header, Column::rate);
        if ((conc || rate) && is_missing(field.text)) {
            row.missing = true;
            continue;
        }
        if (conc) {
            error = read_real(field, errors, rows.decimal_comma(), o.conc);
            if (!error && o.conc < 0.0) error = errors.found(field, "a concentration cannot be negative");
        }
        if (rate) error = read_real(field, errors, rows.decimal_comma(), o.rate);
        if (i == field_of(header, Column::type)) error = read_type(field, errors, o.carbon_type);
        if (error) {
            row.error = std::move(*error);
            return row;
        }
    }
    return row;
}

// The data sets as they are gathered, with the index of each sample's, and
// the lines of each whose observations were left out as missing.
struct Gathered {
    std::vector<InputDataSet> sets;
    std::vector<std::vector<int>> missing_lines;
    std::unordered_map<std::string, std::size_t> set_of_sample;
};

std::size_t data_set_for(Gathered& gathered, std::string set_name, const std::string& sample) {
    const auto [place, added] = gathered.set_of_sample.try_emplace(sample, gathered.sets.size());
    if (added) {
        InputDataSet set;
        set.name = std::move(set_name);
        gathered.sets.push_back(std::move(set));
        gathered.missing_lines.emplace_back();
    }
    return place->second;
}

std::string lines_text(const std::vector<int>& lines) {
    constexpr std::size_t shown = 10;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > shown) text += " and " + std::to_string(lines.size() - shown) + " more";
    return text;
}

}  // namespace

std::vector<InputDataSet> read_table(std::string_view name, TableRows& rows, const InputOptions& options) {
    TableRow split;
    // The header may have every field of its row: none is skipped.
    if (!rows.next(split, std::numeric_limits<std::size_t>::max())) {
        return {unreadable_input(name, std::string(name) + ": no observations")};
    }
    Header header = read_header(split, rows, options);
    if (!header.error.empty()) return {unreadable_input(name, std::move(header.error))};
    const bool by_sample = field_of(header, Column::sample).has_value();

    Gathered gathered;
    // A row whose sample cannot be told fails a data set of its own, named
    // after the file; without a sample column that is the file's one set.
    const std::string file_key = "\x00file";
    if (!by_sample) data_set_for(gathered, std::string(name), file_key);
    while (rows.next(split, header.needed_fields)) {
        // A quote that is never closed leaves no row after it to read.
        if (split.ends_table) return {unreadable_input(name, rows.field_place(split, split.error_at) + split.error)};
        Row row = read_row(split, rows, header);
        if (row.empty && row.error.empty()) continue;
        const std::size_t index =
            !by_sample        ? 0
            : row.sample_read ? data_set_for(gathered, std::string(name) + ":" + safe_name(row.sample), row.sample)
                              : data_set_for(gathered, std::string(name) + ":", file_key);
        InputDataSet& set = gathered.sets[index];
        if (!set.error.empty()) continue;  // the first error of a data set is its reason
        if (!row.error.empty()) {
            set.error = std::move(row.error);
            continue;
        }
        if (row.missing) {
            gathered.missing_lines[index].push_back(split.line);
            continue;
        }
        set.observations.push_back(row.observation);
        set.lines.push_back(split.line);
    }
    if (gathered.sets.empty()) return {unreadable_input(name, std::string(name) + ": no observations")};
    std::string unused_note;
    if (!header.unused.empty()) {
        unused_note = header.unused.size() == 1 ? "the column " : "the columns ";
        for (std::size_t i = 0; i < header.unused.size(); ++i) unused_note += (i ? ", " : "") + header.unused[i];
        unused_note += header.unused.size() == 1 ? " is not used" : " are not used";
    }
    for (std::size_t i = 0; i < gathered.sets.size(); ++i) {
        InputDataSet& set = gathered.sets[i];
        set.conc_unit = header.conc_unit;
        set.rate_unit = header.rate_unit;
        if (!set.error.empty()) {
            set.observations.clear();
            set.lines.clear();
            continue;
        }
        if (!unused_note.empty()) set.warnings.push_back(unused_note);
        const std::vector<int>& missing = gathered.missing_lines[i];
        if (!missing.empty())
            set.warnings.push_back(std::to_string(missing.size()) +
                                   (missing.size() == 1 ? " observation with a missing concentration or rate is"
                                                        : " observations with a missing concentration or rate are") +
                                   " left out (" + rows.row_word() + (missing.size() == 1 ? " " : "s ") +
                                   lines_text(missing) + ")");
        if (set.observations.empty()) set.error = set.name + ": no observations";
    }
    return std::move(gathered.sets);
}

}  // namespace tarnek
