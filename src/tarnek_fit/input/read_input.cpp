#include "tarnek_fit/input/read_input.hpp"

#include <optional>
#include <string>
#include <utility>

#include "tarnek/free_form/free_form_number.hpp"
#include "tarnek_fit/input/csv_file.hpp"
#include "tarnek_fit/input/input_file_stream.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/observation_file.hpp"
#include "tarnek_fit/input/text_lines.hpp"
#include "tarnek_fit/input/workbook_file.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
// The bytes at the start of an input that binary_file_kind looks at.
constexpr std::size_t binary_bytes_looked_at = 8000;

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A field the free-form reader takes for a number, even one it then finds
// too large: the observation reader's message says more than "unknown
// column" would.
bool scans_as_number(std::string_view field) {
    const ScannedReal scanned = scan_real(field, 0);
    return scanned.fault != NumberFault::none || scanned.end == field.size();
}

// A number, or a repeat count r* with or without a number after it, which
// the free-form reader also takes as the start of an observation.
bool is_free_form_value(std::string_view field) {
    std::size_t digits = 0;
    while (digits < field.size() && is_digit(field[digits])) ++digits;
    if (digits > 0 && digits < field.size() && field[digits] == '*') {
        return scans_as_number(field.substr(digits + 1));
    }
    return scans_as_number(field);
}

// What a file that is neither text nor a workbook is, said so that its user
// knows what to do; nothing when it may be text. Only its start is looked at:
// a stray zero byte later on is a bad field of its own row.
std::optional<std::string> binary_file_kind(std::string_view contents) {
    constexpr std::string_view compound_file = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    constexpr std::string_view utf16_little = "\xFF\xFE", utf16_big = "\xFE\xFF";
    if (contents.starts_with(compound_file)) {
        return "neither text nor an .xlsx workbook: an older .xls workbook, or one with a password, is not read; "
               "save it as .xlsx or as CSV";
    }
    if (contents.starts_with(utf16_little) || contents.starts_with(utf16_big)) {
        return "UTF-16 text, which is not read: save it as CSV in UTF-8";
    }
    if (looks_like_zip(contents)) return std::nullopt;
    if (contents.substr(0, binary_bytes_looked_at).find('\0') != std::string_view::npos) {
        return "neither text nor an .xlsx workbook (it holds zero bytes)";
    }
    return std::nullopt;
}

}  // namespace

bool begins_with_header(std::string_view contents) {
    TextLines lines(contents);
    std::string_view line;
    while (lines.next(line)) {
        if (is_blank(line)) continue;
        const std::size_t start = line.find_first_not_of(" \t");
        const std::size_t end = line.find_first_of(" \t,/", start);
        const std::size_t length = end == std::string_view::npos ? line.size() - start : end - start;
        return !is_free_form_value(line.substr(start, length));
    }
    return false;
}

std::size_t byte_order_mark_size(std::string_view contents) {
    return contents.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
}

bool reads_as_csv(std::string_view contents) {
    contents.remove_prefix(byte_order_mark_size(contents));
    return !binary_file_kind(contents) && !looks_like_zip(contents) && begins_with_header(contents);
}

bool tells_its_kind(std::string_view start) {
    if (start.size() < byte_order_mark.size() + binary_bytes_looked_at) return false;
    start.remove_prefix(byte_order_mark_size(start));
    for (std::size_t at = 0;;) {
        const FoundLine found = find_line(start, at, true);
        if (found.found != LineFound::line) return found.found == LineFound::end_of_text;
        if (!is_blank(found.line)) return true;
        at = found.next;
    }
}

void limit_observations(InputDataSet& set, const InputOptions& options) {
    if (set.error.empty() && set.observations.size() > options.max_observations) {
        set.error = set.name + ": more than " + std::to_string(options.max_observations) +
                    " observations (--max-observations sets the limit)";
        set.observations = {};
        set.lines = {};
    }
}

std::vector<InputDataSet> read_data_sets(std::string_view name, std::string_view contents,
                                         const InputOptions& options) {
    contents.remove_prefix(byte_order_mark_size(contents));
    if (const std::optional<std::string> not_text = binary_file_kind(contents)) {
        return {unreadable_input(name, std::string(name) + ": " + *not_text)};
    }
    const bool table = looks_like_zip(contents) || begins_with_header(contents);
    // An observation file has no columns: none can name its family.
    if (!table && options.family_column) {
        std::string error(name);
        error += ": ";
        error += missing_family_column(*options.family_column);
        error += " (an observation file has no header)";
        return {unreadable_input(name, std::move(error))};
    }
    std::vector<InputDataSet> sets = looks_like_zip(contents) ? read_workbook_file(name, contents, options)
                                     : begins_with_header(contents)
                                         ? read_csv_file(name, contents, options)
                                         : std::vector{read_observation_file(name, contents)};
    for (InputDataSet& set : sets) limit_observations(set, options);
    return sets;
}

std::vector<InputDataSet> read_input_file(const std::string& path, const InputOptions& options) {
    InputFileDataSets file(path, options);
    std::vector<InputDataSet> sets;
    while (std::optional<InputDataSet> set = file.next()) sets.push_back(std::move(*set));
    return sets;
}

}  // namespace tarnek
