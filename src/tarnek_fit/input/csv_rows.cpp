#include "tarnek_fit/input/csv_rows.hpp"

#include <algorithm>
#include <utility>

#include "tarnek_fit/input/csv_fields.hpp"
#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

namespace {

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The text from the start of `first` to the end of `last`, two lines of one text.
std::string_view joined(std::string_view first, std::string_view last) {
    return {first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data())};
}

}  // namespace

CsvRows::CsvRows(std::string_view name, std::string_view contents, const InputOptions& options)
    : name_(name), lines_(contents), max_record_(options.max_line) {
    TextLines ahead(contents);
    std::string_view line;
    while (ahead.next(line)) {
        if (is_blank_line(line)) continue;
        delimiter_ = detect_delimiter(line);
        break;
    }
    // A decimal comma cannot be told from a delimiting one in a comma file:
    // there it must be asked for, and then the comma cannot delimit.
    decimal_comma_ = delimiter_ != ',' || options.decimal_comma;
}

bool CsvRows::next(TableRow& row, std::size_t kept_fields) {
    std::string_view line;
    do {
        if (!lines_.next(line)) return false;
    } while (is_blank_line(line));
    row = TableRow{};
    row.line = lines_.line_number();
    std::string_view record = line;
    bool inside = ends_inside_quotes(line, delimiter_, false);
    bool too_long = false;
    while (inside && !too_long && lines_.next(line)) {
        record = joined(record, line);
        inside = ends_inside_quotes(line, delimiter_, true);
        too_long = record.size() > max_record_;
    }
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
