/*
 * Turns the first row of a table into a Header that tells which field holds each column.
 * read_header takes the fields from left to right, splits each into name and unit, and looks the
 * name up among the user's own names first and the usual ones after. It stops at the first error,
 * and only after the last field does it check for columns that are missing. The rows that follow
 * are split and read by the positions and counts it leaves in the Header.
 */
#include "tarnek_fit/input/table_header.hpp"

#include <algorithm>
#include <string_view>

#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

namespace {

struct ColumnName {
    std::string_view name;
    Column column;
};

// The names must be in lower case here, since column_named lowers only the text it is given. A
// header with both "conc" and "concentration" fails as a repeated column.
constexpr ColumnName column_names[] = {
    {"conc", Column::conc}, {"concentration", Column::conc}, {"rate", Column::rate},
    {"type", Column::type}, {"carbon_type", Column::type},   {"sample", Column::sample},
};

// The columns every file needs, by the name a missing one is asked for by,
// in the order they are checked.
constexpr ColumnName required_columns[] = {{"conc", Column::conc}, {"rate", Column::rate}, {"type", Column::type}};

// Changes only the letters A to Z; other bytes, such as those of accented letters in UTF-8, stay
// as they are and must match exactly.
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

// Whether a header field is the column the user names: the whole field or
// its name part, in any case.
bool names_header(std::string_view given, std::string_view field, std::string_view name) {
    const std::string header = ascii_lower(given);
    // With the fields "v (1)" and "v (2)", the name "v (2)" picks the second alone, while "v"
    // matches both.
    return header == ascii_lower(field) || header == ascii_lower(name);
}

// A header field by the user's own names.
std::optional<Column> aliased_column(const InputOptions& options, std::string_view field, std::string_view name) {
    for (const ColumnAlias& alias : options.columns) {
        if (!names_header(alias.header, field, name)) continue;
        // An alias for a column that column_named does not know is passed over, and the search
        // goes on with the next alias.
        if (const std::optional<Column> column = column_named(alias.column)) return column;
    }
    return std::nullopt;
}

// This text repeats the names in column_names for the error message, so the two must be changed
// together.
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
    // Both are views into the field's text and must not outlive the row; read_header copies the
    // units it keeps.
    std::string_view name;
    std::string_view unit;
};

// "conc (mM)" opens at 5, leaves "mM)" after the bracket, and gives the name "conc" and the unit
// "mM". Text that begins with a bracket, or does not end with the matching one, as "conc (mM) x",
// is all name with no unit.
HeaderName split_unit(std::string_view text) {
    const std::size_t open = text.find_first_of("([");
    if (open == std::string_view::npos || open == 0) return {text, {}};
    const char close = text[open] == '(' ? ')' : ']';
    const std::string_view rest = trimmed(text.substr(open + 1));
    if (rest.empty() || rest.back() != close) return {text, {}};
    return {trimmed(text.substr(0, open)), trimmed(rest.substr(0, rest.size() - 1))};
}

}  // namespace

// Returns a reference, so that read_header can fill the place in; the const overload returns a
// copy. The enum's value is the index, so a new Column needs a larger column_count.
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
    // "conc,rate,type,," has 5 fields of which 3 are named, and read_row's message then expects "3
    // to 5" fields. An empty name before the last named field is still an error in the loop below.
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
        const bool names_family = options.family_column && names_header(*options.family_column, field.text, named.name);
        if (names_family) {
            if (header.family_field) {
                header.error = at + "repeated column " + shown_field(field.text);
                return header;
            }
            header.family_field = i;
            header.family_header = shown_field(field.text);
            // Rows are split only up to needed_fields; without this, take_family could find the
            // family column cut off and take it for empty.
            header.needed_fields = std::max(header.needed_fields, i + 1);
        }
        std::optional<Column> column = aliased_column(options, field.text, named.name);
        if (!column && options.columns.empty()) column = column_named(named.name);
        if (!column && !options.columns.empty()) {
            // The user's names stand beside the usual ones for the columns they do not rename.
            const std::optional<Column> usual = column_named(named.name);
            // If the user names "S" as conc, a field "conc" beside it counts as unused instead of
            // as a repeated column, while "rate" is still found by its usual name.
            const bool renamed =
                usual && std::any_of(options.columns.begin(), options.columns.end(),
                                     [&](const ColumnAlias& a) { return column_named(a.column) == usual; });
            if (!renamed) column = usual;
        }
        if (!column) {
            // The family column is read even when it is none of the four columns, so it is not
            // listed as unused.
            if (!names_family) header.unused.push_back(shown_field(field.text));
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
    // A missing sample column is no error: read_table then makes the table one data set.
    for (const ColumnName& required : required_columns) {
        if (!field_of(header, required.column)) {
            header.error = rows.row_place(row) + "missing column '" + std::string(required.name) + "' (" +
                           std::string(accepted_names) + ")";
            return header;
        }
    }
    if (options.family_column && !header.family_field)
        header.error = rows.row_place(row) + missing_family_column(*options.family_column);
    return header;
}

}  // namespace tarnek
