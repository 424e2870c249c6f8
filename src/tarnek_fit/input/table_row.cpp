#include "tarnek_fit/input/table_row.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

namespace {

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

}  // namespace

RowSample row_sample(const TableRow& split, const TableRows& rows, const Header& header) {
    RowSample told;
    if (!split.error.empty()) {
        told.error = rows.field_place(split, split.error_at) + split.error;
        return told;
    }
    const bool empty =
        std::all_of(split.fields.begin(), split.fields.end(), [](const TableField& f) { return f.text.empty(); });
    if (empty && (!rows.counts_fields() || split.field_count <= header.field_count)) {
        told.skipped = true;
        return told;
    }
    if (const std::optional<std::size_t> at = field_of(header, Column::sample); at && *at < split.fields.size()) {
        const TableField& field = split.fields[*at];
        if (field.text.empty()) {
            told.error = RowError(rows, split).at(field, "empty sample name");
            return told;
        }
        told.sample = field.text;
    }
    return told;
}

Row read_row(const TableRow& split, const TableRows& rows, const Header& header) {
    Row row;
    // The sample first, so that an error in the row costs only its own data set.
    row.place = row_sample(split, rows, header);
    if (row.place.skipped) return row;
    if (!row.place.error.empty()) {
        row.error = row.place.error;
        return row;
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
    const RowError errors(rows, split);
    // Fields are checked from left to right, so the error names the first bad one.
    for (std::size_t i = 0; i < split.fields.size(); ++i) {
        const TableField& field = split.fields[i];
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

}  // namespace tarnek
