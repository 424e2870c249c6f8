#include "tarnek_fit/input/csv_rows.hpp"

#include <algorithm>
#include <utility>

#include "tarnek_fit/input/csv_fields.hpp"
#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

CsvRows::CsvRows(std::string_view name, RecordLines& lines, const InputOptions& options)
    : name_(name), lines_(lines), max_record_(options.max_line), asked_decimal_comma_(options.decimal_comma) {}

CsvRows::CsvRows(std::string_view name, RecordLines& lines, const InputOptions& options, char delimiter)
    : CsvRows(name, lines, options) {
    know_delimiter(delimiter);
}

void CsvRows::know_delimiter(char delimiter) {
    delimiter_ = delimiter;
    delimiter_known_ = true;
    // A decimal comma cannot be told from a delimiting one in a comma file:
    // there it must be asked for, and then the comma cannot delimit.
    decimal_comma_ = delimiter_ != ',' || asked_decimal_comma_;
}

bool CsvRows::next(TableRow& row, std::size_t kept_fields) {
    std::string_view line;
    do {
        if (!lines_.next(line, false)) return false;
    } while (is_blank_line(line));
    read_record(line, row, kept_fields);
    return true;
}

void CsvRows::read_record(std::string_view line, TableRow& row, std::size_t kept_fields) {
    // The first line that is not blank is the header's.
    if (!delimiter_known_) know_delimiter(detect_delimiter(line));
    // The row's storage is reused from row to row.
    row.field_count = 0;
    row.error.clear();
    row.error_at = 0;
    row.ends_table = false;
    row.line = lines_.line_number();
    bool inside = ends_inside_quotes(line, delimiter_, false);
    bool too_long = false;
    while (inside && !too_long && lines_.next(line, true)) {
        inside = ends_inside_quotes(line, delimiter_, true);
        too_long = lines_.record().size() > max_record_;
    }
    const std::string_view record = lines_.record();
    record_ = record;
    split_csv_line(record, kept_fields, delimiter_, split_);
    row.field_count = split_.field_count;
    row.fields.resize(split_.fields.size());
    for (std::size_t i = 0; i < split_.fields.size(); ++i) {
        TableField& field = row.fields[i];
        // Swapped, so that both keep their storage for the next row.
        field.text.swap(split_.fields[i].text);
        field.start = split_.fields[i].start;
        field.number.reset();
    }
    if (!split_.error.empty()) {
        row.error = split_.error;
        row.error_at = split_.error_at;
    }
    if (inside) {
        row.ends_table = true;
        if (too_long) {
            row.error += " within " + std::to_string(max_record_) + " bytes (--max-line sets the limit)";
        }
    }
}

std::string CsvRows::field_place(const TableRow& row, std::size_t start) const {
    // The record read last is the row's: places are asked for while it is read.
    const std::string_view record = record_.substr(0, std::min(start, record_.size()));
    int line = row.line;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (c != '\r' && c != '\n') continue;
        if (c == '\r' && i + 1 < record_.size() && record_[i + 1] == '\n') ++i;
        ++line;
        line_start = i + 1;
    }
    const std::string_view from_line = record_.substr(std::min(line_start, record_.size()));
    return at_column(name_, line, character_column(from_line, start - std::min(line_start, start)));
}

std::string CsvRows::row_place(const TableRow& row) const { return at_line(name_, row.line); }

}  // namespace tarnek
