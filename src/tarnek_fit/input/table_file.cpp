#include "tarnek_fit/input/table_file.hpp"

#include <limits>
#include <unordered_map>
#include <utility>

#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/table_gathering.hpp"
#include "tarnek_fit/input/table_row.hpp"

namespace tarnek {

namespace {

// The key of a row's data set among the samples': no sample is empty (an
// empty sample name is an error), so the empty key is the data set of the
// rows whose sample cannot be told.
const std::string& sample_key(const std::optional<std::string>& sample) {
    static const std::string untold;
    return sample ? *sample : untold;
}

}  // namespace

std::string sample_data_set_name(std::string_view name, const std::optional<std::string>& sample) {
    std::string set_name(name);
    set_name += ':';
    if (sample) set_name += safe_name(*sample);
    return set_name;
}

std::variant<Header, InputDataSet> read_table_header(std::string_view name, TableRows& rows,
                                                     const InputOptions& options) {
    TableRow split;
    // The header may have every field of its row: none is skipped.
    if (!rows.next(split, std::numeric_limits<std::size_t>::max())) {
        return unreadable_input(name, std::string(name) + ": no observations");
    }
    Header header = read_header(split, rows, options);
    if (!header.error.empty()) return unreadable_input(name, std::move(header.error));
    return header;
}

std::vector<InputDataSet> read_table(std::string_view name, TableRows& rows, const InputOptions& options) {
    std::variant<Header, InputDataSet> start = read_table_header(name, rows, options);
    if (InputDataSet* failed = std::get_if<InputDataSet>(&start)) return {std::move(*failed)};
    const Header& header = std::get<Header>(start);
    const bool by_sample = field_of(header, Column::sample).has_value();
    const TableNotes notes = table_notes(header, rows);
    std::vector<Gathering> sets;
    std::unordered_map<std::string, std::size_t> set_of_sample;
    if (!by_sample) sets.emplace_back().set.name = std::string(name);
    TableRow split;
    while (rows.next(split, header.needed_fields)) {
        // A quote that is never closed leaves no row after it to read: the
        // table that cannot be read is one data set, standing alone.
        if (split.ends_table) return {unreadable_input(name, rows.field_place(split, split.error_at) + split.error)};
        Row row = read_row(split, rows, header);
        if (row.place.skipped) continue;
        std::size_t index = 0;
        if (by_sample) {
            const auto [place, is_new] = set_of_sample.try_emplace(sample_key(row.place.sample), sets.size());
            if (is_new) sets.emplace_back().set.name = sample_data_set_name(name, row.place.sample);
            index = place->second;
        }
        gather_row(sets[index], std::move(row), split, rows, header);
    }
    if (sets.empty()) return {unreadable_input(name, std::string(name) + ": no observations")};
    std::vector<InputDataSet> out;
    out.reserve(sets.size());
    for (Gathering& gathering : sets) out.push_back(finished_data_set(std::move(gathering), notes));
    return out;
}

}  // namespace tarnek
