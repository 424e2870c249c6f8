#include "tarnek_fit/input/table_file.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>

#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/table_row.hpp"

namespace tarnek {

namespace {

std::string lines_text(const std::vector<int>& lines) {
    constexpr std::size_t shown = 10;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > shown) text += " and " + std::to_string(lines.size() - shown) + " more";
    return text;
}

std::string unused_columns_note(const std::vector<std::string>& unused) {
    if (unused.empty()) return {};
    std::string note = unused.size() == 1 ? "the column " : "the columns ";
    for (std::size_t i = 0; i < unused.size(); ++i) note += (i ? ", " : "") + unused[i];
    note += unused.size() == 1 ? " is not used" : " are not used";
    return note;
}

// The key of a row's data set among the samples': no sample is empty (an
// empty sample name is an error), so the empty key is the data set of the
// rows whose sample cannot be told.
const std::string& sample_key(const std::optional<std::string>& sample) {
    static const std::string untold;
    return sample ? *sample : untold;
}

}  // namespace

TableDataSets::TableDataSets(std::string_view name, TableRows& rows, const InputOptions& options,
                             SampleRows sample_rows)
    : name_(name), rows_(rows), sample_rows_(sample_rows) {
    // The header may have every field of its row: none is skipped.
    if (!rows_.next(split_, std::numeric_limits<std::size_t>::max())) {
        failed_ = unreadable_input(name_, std::string(name_) + ": no observations");
        return;
    }
    header_ = read_header(split_, rows_, options);
    if (!header_.error.empty()) {
        failed_ = unreadable_input(name_, std::move(header_.error));
        return;
    }
    by_sample_ = field_of(header_, Column::sample).has_value();
    unused_note_ = unused_columns_note(header_.unused);
    if (!by_sample_) {
        sets_.emplace_back();
        sets_.back().set.name = std::string(name_);
    }
}

std::optional<InputDataSet> TableDataSets::next() {
    if (ended_) return std::nullopt;
    if (sample_rows_ == SampleRows::anywhere) {
        while (!rows_ended_ && !failed_) rows_ended_ = !gather_row();
    } else {
        while (!rows_ended_ && !failed_ && !completed_) rows_ended_ = !gather_row();
    }
    if (failed_) {
        // A table that cannot be read is one data set: it stands alone.
        ended_ = true;
        return std::move(failed_);
    }
    if (completed_) {
        InputDataSet set = finished(std::move(*completed_));
        completed_.reset();
        ++given_;
        return set;
    }
    // The rows have ended: what is gathered is given in order.
    const std::size_t index = sample_rows_ == SampleRows::anywhere ? given_ : 0;
    if (index < sets_.size()) {
        InputDataSet set = finished(std::move(sets_[index]));
        ++given_;
        if (sample_rows_ == SampleRows::together) sets_.clear();
        return set;
    }
    ended_ = true;
    if (given_ == 0) return unreadable_input(name_, std::string(name_) + ": no observations");
    return std::nullopt;
}

// Reads the next row into its data set; false at the end of the table.
bool TableDataSets::gather_row() {
    if (!rows_.next(split_, header_.needed_fields)) return false;
    // A quote that is never closed leaves no row after it to read.
    if (split_.ends_table) {
        failed_ = unreadable_input(name_, rows_.field_place(split_, split_.error_at) + split_.error);
        sets_.clear();
        completed_.reset();
        return false;
    }
    Row row = read_row(split_, rows_, header_);
    if (row.place.skipped) return true;
    Gathering& gathering = gathering_for(row.place.sample);
    InputDataSet& set = gathering.set;
    if (!set.error.empty()) return true;  // the first error of a data set is its reason
    if (!row.error.empty()) {
        set.error = std::move(row.error);
    } else if (std::optional<std::string> error = take_family(gathering)) {
        set.error = std::move(*error);
        gathering.family.reset();
    } else if (row.missing) {
        gathering.missing_lines.push_back(split_.line);
    } else {
        set.observations.push_back(row.observation);
        set.lines.push_back(split_.line);
    }
    return true;
}

// The family the row names, held for its data set; why the data set fails
// when it names none, or another than its rows before.
std::optional<std::string> TableDataSets::take_family(Gathering& gathering) const {
    if (!header_.family_field) return std::nullopt;
    const std::size_t at = *header_.family_field;
    // A sheet's row may end before the column: its cell there is empty.
    static const TableField no_cell;
    const TableField& field = at < split_.fields.size() ? split_.fields[at] : no_cell;
    std::string place = rows_.field_place(split_, at);
    if (field.text.empty()) return place + "empty family name in column " + header_.family_header;
    if (!gathering.family) {
        gathering.family = field.text;
        gathering.family_line = split_.line;
        return std::nullopt;
    }
    if (*gathering.family == field.text) return std::nullopt;
    place += shown_field(field.text);
    place += " in column ";
    place += header_.family_header;
    place += " differs from ";
    place += shown_field(*gathering.family);
    place += " on ";
    place += rows_.row_word();
    place += " ";
    place += std::to_string(gathering.family_line);
    place += ": the rows of a data set name one family";
    return place;
}

TableDataSets::Gathering& TableDataSets::gathering_for(const std::optional<std::string>& sample) {
    if (!by_sample_) return sets_.front();
    const auto added = [&]() -> Gathering& {
        Gathering& gathering = sets_.emplace_back();
        gathering.set.name = std::string(name_) + ":" + (sample ? safe_name(*sample) : std::string());
        return gathering;
    };
    if (sample_rows_ == SampleRows::anywhere) {
        const auto [place, is_new] = set_of_sample_.try_emplace(sample_key(sample), sets_.size());
        return is_new ? added() : sets_[place->second];
    }
    if (!sets_.empty() && current_sample_ == sample) return sets_.back();
    // Another sample's row: the current sample's rows have ended.
    if (!sets_.empty()) completed_ = std::move(sets_.back());
    sets_.clear();
    current_sample_ = sample;
    return added();
}

InputDataSet TableDataSets::finished(Gathering&& gathering) const {
    InputDataSet set = std::move(gathering.set);
    set.conc_unit = header_.conc_unit;
    set.rate_unit = header_.rate_unit;
    if (gathering.family) set.family = safe_name(*gathering.family);
    if (!set.error.empty()) {
        set.observations.clear();
        set.lines.clear();
        return set;
    }
    if (!unused_note_.empty()) set.warnings.push_back(unused_note_);
    const std::vector<int>& missing = gathering.missing_lines;
    if (!missing.empty())
        set.warnings.push_back(std::to_string(missing.size()) +
                               (missing.size() == 1 ? " observation with a missing concentration or rate is"
                                                    : " observations with a missing concentration or rate are") +
                               " left out (" + rows_.row_word() + (missing.size() == 1 ? " " : "s ") +
                               lines_text(missing) + ")");
    if (set.observations.empty()) set.error = set.name + ": no observations";
    return set;
}

std::vector<InputDataSet> read_table(std::string_view name, TableRows& rows, const InputOptions& options) {
    TableDataSets table(name, rows, options, SampleRows::anywhere);
    std::vector<InputDataSet> sets;
    while (std::optional<InputDataSet> set = table.next()) sets.push_back(std::move(*set));
    return sets;
}

bool samples_come_together(TableRows& rows, const InputOptions& options) {
    TableRow split;
    if (!rows.next(split, std::numeric_limits<std::size_t>::max())) return true;
    const Header header = read_header(split, rows, options);
    if (!header.error.empty() || !field_of(header, Column::sample)) return true;
    // The samples whose rows have ended, by their hashes: two samples of one
    // hash only make a table be gathered whole that need not be.
    std::unordered_set<std::size_t> ended;
    std::optional<std::string> current;
    bool any = false;
    while (rows.next(split, header.needed_fields)) {
        if (split.ends_table) return false;
        RowSample told = row_sample(split, rows, header);
        if (told.skipped || (any && told.sample == current)) continue;
        if (any) ended.insert(std::hash<std::string>{}(sample_key(current)));
        if (ended.contains(std::hash<std::string>{}(sample_key(told.sample)))) return false;
        current = std::move(told.sample);
        any = true;
    }
    return true;
}

}  // namespace tarnek
