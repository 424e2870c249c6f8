#include "tarnek_fit/input/csv_file.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/text_io/utf8_text.hpp"
#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek_fit/input/csv_fields.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/text_lines.hpp"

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

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Where each column stands in a row, and how many fields a row has.
struct Header {
    std::array<std::optional<std::size_t>, column_count> field_of;
    std::size_t field_count = 0;
    std::string error;
};

std::optional<std::size_t>& field_of(Header& header, Column column) {
    return header.field_of[static_cast<std::size_t>(column)];
}
std::optional<std::size_t> field_of(const Header& header, Column column) {
    return header.field_of[static_cast<std::size_t>(column)];
}

Header read_header(std::string_view name, std::string_view line, int line_number) {
    Header header;
    // Among more fields than there are columns one is unknown or repeated, and
    // one such is among the first column_count + 1: those are all it takes.
    const CsvLine split = split_csv_line(line, column_count + 1);
    if (!split.error.empty()) {
        header.error = at_column(name, line_number, character_column(line, split.error_at)) + split.error;
        return header;
    }
    for (std::size_t i = 0; i < split.fields.size(); ++i) {
        const CsvField& field = split.fields[i];
        const std::string at = at_column(name, line_number, character_column(line, field.start));
        if (field.text.empty()) {
            header.error = at + "empty column name";
            return header;
        }
        const std::optional<Column> column = column_named(field.text);
        if (!column) {
            header.error = at + "unknown column " + shown_field(field.text);
            return header;
        }
        std::optional<std::size_t>& place = field_of(header, *column);
        if (place) {
            header.error = at + "repeated column " + shown_field(field.text);
            return header;
        }
        place = i;
    }
    for (const ColumnName& required : required_columns) {
        if (!field_of(header, required.column)) {
            header.error = at_line(name, line_number) + "missing column '" + std::string(required.name) + "'";
            return header;
        }
    }
    header.field_count = split.fields.size();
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
    RowError(std::string_view name, std::string_view line, int line_number)
        : name_(name), line_(line), line_number_(line_number) {}

    std::string at(const CsvField& field, std::string_view problem) const {
        return at_column(name_, line_number_, character_column(line_, field.start)) + std::string(problem);
    }
    std::string found(const CsvField& field, std::string_view problem) const {
        if (field.text.empty()) return at(field, std::string(problem) + ", found an empty field");
        return at(field, std::string(problem) + ", found " + shown_field(field.text));
    }

private:
    std::string_view name_;
    std::string_view line_;
    int line_number_;
};

// Reads a real field; an error message when it is not one.
std::optional<std::string> read_real(const CsvField& field, const RowError& row, double& value) {
    const ScannedReal scanned = scan_real(field.text, 0);
    if (scanned.fault != NumberFault::none) return row.found(field, number_problem(scanned.fault, false));
    if (scanned.end != field.text.size() || !has_mantissa_digit(field.text)) {
        return row.found(field, number_problem(NumberFault::none, false));
    }
    value = scanned.value;
    return std::nullopt;
}

std::optional<std::string> read_type(const CsvField& field, const RowError& row, std::int32_t& value) {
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
    std::string error;
};

Row read_row(std::string_view name, std::string_view line, int line_number, const Header& header) {
    Row row;
    CsvLine split = split_csv_line(line, header.field_count);
    if (!split.error.empty()) {
        row.error = at_column(name, line_number, character_column(line, split.error_at)) + split.error;
        return row;
    }
    if (split.field_count != header.field_count) {
        row.error = at_line(name, line_number) + "expected " + std::to_string(header.field_count) + " fields, found " +
                    std::to_string(split.field_count);
        return row;
    }
    // Fields are checked from left to right, so the error names the first bad one.
    const RowError errors(name, line, line_number);
    for (std::size_t i = 0; i < split.fields.size(); ++i) {
        CsvField& field = split.fields[i];
        std::optional<std::string> error;
        Observation& o = row.observation;
        if (i == field_of(header, Column::conc)) error = read_real(field, errors, o.conc);
        if (i == field_of(header, Column::rate)) error = read_real(field, errors, o.rate);
        if (i == field_of(header, Column::type)) error = read_type(field, errors, o.carbon_type);
        if (i == field_of(header, Column::sample)) {
            if (field.text.empty()) {
                error = errors.at(field, "empty sample name");
            } else if (!is_valid_utf8(field.text)) {
                error = errors.at(field, "sample name is not valid UTF-8");
            } else {
                row.sample = std::move(field.text);
            }
        }
        if (error) {
            row.error = std::move(*error);
            return row;
        }
    }
    return row;
}

// The data sets as they are gathered, with the index of each sample's.
struct Gathered {
    std::vector<InputDataSet> sets;
    std::unordered_map<std::string, std::size_t> set_of_sample;
};

InputDataSet& data_set_for(Gathered& gathered, std::string_view name, const std::string& sample) {
    const auto [place, added] = gathered.set_of_sample.try_emplace(sample, gathered.sets.size());
    if (added) {
        InputDataSet set;
        set.name = std::string(name) + ":" + sample;
        gathered.sets.push_back(std::move(set));
    }
    return gathered.sets[place->second];
}

}  // namespace

std::vector<InputDataSet> read_csv_file(std::string_view name, std::string_view contents) {
    TextLines lines(contents);
    std::string_view line;
    bool header_found = false;
    while (!header_found && lines.next(line)) header_found = !is_blank_line(line);
    if (!header_found) return {unreadable_input(name, std::string(name) + ": no observations")};
    Header header = read_header(name, line, lines.line_number());
    if (!header.error.empty()) return {unreadable_input(name, std::move(header.error))};
    const bool by_sample = field_of(header, Column::sample).has_value();

    Gathered gathered;
    if (!by_sample) {
        InputDataSet set;
        set.name = std::string(name);
        gathered.sets.push_back(std::move(set));
    }
    while (lines.next(line)) {
        if (is_blank_line(line)) continue;
        Row row = read_row(name, line, lines.line_number(), header);
        if (!row.error.empty()) return {unreadable_input(name, std::move(row.error))};
        InputDataSet& set = by_sample ? data_set_for(gathered, name, row.sample) : gathered.sets.front();
        set.observations.push_back(row.observation);
        set.lines.push_back(lines.line_number());
    }
    if (gathered.sets.empty() || gathered.sets.front().observations.empty()) {
        return {unreadable_input(name, std::string(name) + ": no observations")};
    }
    return std::move(gathered.sets);
}

}  // namespace tarnek
