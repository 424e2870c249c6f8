#include "tarnek_fit/input/csv_row_samples.hpp"

#include <functional>
#include <limits>
#include <unordered_set>

#include "tarnek_fit/input/table_row.hpp"

namespace tarnek {

namespace {

bool is_blank(char c, char delimiter) { return (c == ' ' || c == '\t') && c != delimiter; }

// A field without its blanks around it, as split_csv_line keeps it.
std::string_view trimmed(std::string_view field, char delimiter) {
    while (!field.empty() && is_blank(field.front(), delimiter)) field.remove_prefix(1);
    while (!field.empty() && is_blank(field.back(), delimiter)) field.remove_suffix(1);
    return field;
}

// The key of a sample among others: the empty key is the rows' whose sample
// cannot be told, as no sample is empty.
std::string_view key_of(const std::optional<std::string_view>& sample) { return sample ? *sample : std::string_view(); }

}  // namespace

CsvRowSamples::CsvRowSamples(RecordLines& lines, CsvRows& rows, const Header& header)
    : lines_(lines), rows_(rows), header_(header), sample_field_(field_of(header, Column::sample).value_or(0)) {}

bool CsvRowSamples::next(CsvRowSample& told) {
    std::string_view line;
    do {
        if (!lines_.next(line, false)) return false;
    } while (is_blank_line(line));
    told = CsvRowSample{};
    line_ = lines_.line_number();
    const std::size_t needed = header_.needed_fields;
    if (line.find('"') != std::string_view::npos) {
        // Quotes may hold delimiters and line ends: the row is read whole.
        rows_.read_record(line, split_, needed);
        record_ = rows_.record();
        if (split_.ends_table) {
            told.ends_table = true;
            return true;
        }
        RowSample exact = row_sample(split_, rows_, header_);
        told.skipped = exact.skipped;
        if (exact.sample) {
            sample_ = std::move(*exact.sample);
            told.sample = sample_;
        }
        return true;
    }
    // Without a quote the record is its line, its fields what lies between
    // delimiters, and nothing in it can fail to split.
    record_ = line;
    const char delimiter = rows_.delimiter();
    std::size_t count = 0;
    bool all_empty = true;
    std::optional<std::string_view> sample_field;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = line.find(delimiter, at);
        const std::size_t end = next == std::string_view::npos ? line.size() : next;
        if (count < needed) {
            const std::string_view field = trimmed(line.substr(at, end - at), delimiter);
            all_empty = all_empty && field.empty();
            if (count == sample_field_) sample_field = field;
        }
        ++count;
        if (next == std::string_view::npos) break;
        // Past the fields read, the count matters only to a row of empty ones.
        if (count >= needed && !all_empty) break;
        at = next + 1;
    }
    if (all_empty && count <= header_.field_count) {
        told.skipped = true;
        return true;
    }
    // An empty sample is an error of the row: its sample cannot be told.
    if (sample_field && !sample_field->empty()) told.sample = sample_field;
    return true;
}

bool samples_come_together(RecordLines& lines, CsvRows& rows, const InputOptions& options) {
    TableRow split;
    if (!rows.next(split, std::numeric_limits<std::size_t>::max())) return true;
    const Header header = read_header(split, rows, options);
    if (!header.error.empty() || !field_of(header, Column::sample)) return true;
    CsvRowSamples samples(lines, rows, header);
    // The samples whose rows have ended, by their hashes: two samples of one
    // hash only make a table be gathered whole that need not be.
    std::unordered_set<std::size_t> ended;
    std::optional<std::string> current;
    CsvRowSample told;
    while (samples.next(told)) {
        if (told.ends_table) return false;
        if (told.skipped) continue;
        if (current && key_of(told.sample) == *current) continue;
        if (current) ended.insert(std::hash<std::string_view>{}(*current));
        if (ended.contains(std::hash<std::string_view>{}(key_of(told.sample)))) return false;
        current = std::string(key_of(told.sample));
    }
    return true;
}

}  // namespace tarnek
