#include "tarnek_fit/input/csv_rows.hpp"

#include <algorithm>
#include <utility>

#include "tarnek_fit/input/csv_fields.hpp"
#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

namespace {

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

CsvRows::CsvRows(std::string_view name, RecordLines& lines, const InputOptions& options)
    : name_(name), lines_(lines), max_record_(options.max_line), asked_decimal_comma_(options.decimal_comma) {}

bool CsvRows::next(TableRow& row, std::size_t kept_fields) {
    std::string_view line;
    do {
        if (!lines_.next(line, false)) return false;
    } while (is_blank_line(line));
    if (!delimiter_known_) {
        // The first line that is not blank is the header's.
        delimiter_ = detect_delimiter(line);
        delimiter_known_ = true;
        // A decimal comma cannot be told from a delimiting one in a comma file:
        // there it must be asked for, and then the comma cannot delimit.
        decimal_comma_ = delimiter_ != ',' || asked_decimal_comma_;
    }
    row = TableRow{};
    row.line = lines_.line_number();
    bool inside = ends_inside_quotes(line, delimiter_, false);
    bool too_long = false;
    while (inside && !too_long && lines_.next(line, true)) {
        inside = ends_inside_quotes(line, delimiter_, true);
        too_long = lines_.record().size() > max_record_;
    }
    const std::string_view record = lines_.record();
    record_ = record;
    CsvLine split = split_csv_line(record, kept_fields, delimiter_);
    row.field_count = split.field_count;
    row.fields.reserve(split.fields.size());
    for (CsvField& field : split.fields) row.fields.push_back({std::move(field.text), field.start, std::nullopt});
    if (!split.error.empty()) {
        row.error = std::move(split.error);
        row.error_at = split.error_at;
    }
    if (inside) {
        row.ends_table = true;
        if (too_long) {
            row.error += " within " + std::to_string(max_record_) + " bytes (--max-line sets the limit)";
        }
    }
    return true;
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
