/*
 * Gathers the rows of a table into data sets and gives each its final form. read_table takes the
 * notes from the header once, hands each row that is not skipped to gather_row with the Gathering
 * of its data set, and calls finished_data_set when the rows have ended. The Gathering is the
 * state kept between rows: after its first error, later rows change nothing in it.
 */
#include "tarnek_fit/input/table_gathering.hpp"

#include <utility>

#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

namespace {

// Names at most ten lines and counts the rest: twelve lines give the first ten and then " and 2
// more", while exactly ten give no tail.
std::string lines_text(const std::vector<int>& lines) {
    constexpr std::size_t shown = 10;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) {
        if (i) text += ", ";
        text += std::to_string(lines[i]);
    }
    if (lines.size() > shown) {
        text += " and ";
        text += std::to_string(lines.size() - shown);
        text += " more";
    }
    return text;
}

std::string unused_columns_note(const std::vector<std::string>& unused) {
    if (unused.empty()) return {};
    std::string note = unused.size() == 1 ? "the column " : "the columns ";
    for (std::size_t i = 0; i < unused.size(); ++i) {
        if (i) note += ", ";
        note += unused[i];
    }
    note += unused.size() == 1 ? " is not used" : " are not used";
    return note;
}

// The family the row names, held for its data set; why the data set fails
// when it names none, or another than its rows before.
std::optional<std::string> take_family(Gathering& gathering, const TableRow& split, const TableRows& rows,
                                       const Header& header) {
    if (!header.family_field) return std::nullopt;
    const std::size_t at = *header.family_field;
    // A sheet's row may end before the column: its cell there is empty.
    static const TableField no_cell;
    const TableField& field = at < split.fields.size() ? split.fields[at] : no_cell;
    std::string place = rows.field_place(split, at);
    if (field.text.empty()) return place + "empty family name in column " + header.family_header;
    if (!gathering.family) {
        // A row with a missing value gets here too, so it can be the one that settles the family.
        // Its line is kept for the message about a later row that differs.
        gathering.family = field.text;
        gathering.family_line = split.line;
        return std::nullopt;
    }
    if (*gathering.family == field.text) return std::nullopt;
    place += shown_field(field.text);
    place += " in column ";
    place += header.family_header;
    place += " differs from ";
    place += shown_field(*gathering.family);
    place += " on ";
    place += rows.row_word();
    place += " ";
    place += std::to_string(gathering.family_line);
    place += ": the rows of a data set name one family";
    return place;
}

}  // namespace

TableNotes table_notes(const Header& header, const TableRows& rows) {
    return {header.conc_unit, header.rate_unit, unused_columns_note(header.unused), rows.row_word()};
}

void gather_row(Gathering& gathering, Row&& row, const TableRow& split, const TableRows& rows, const Header& header) {
    const int line = split.line;
    InputDataSet& set = gathering.set;
    if (!set.error.empty()) return;  // the first error of a data set is its reason
    // The row's own error is looked at before the family, so a row that cannot be read neither
    // settles nor contradicts it.
    if (!row.error.empty()) {
        set.error = std::move(row.error);
    } else if (std::optional<std::string> error = take_family(gathering, split, rows, header)) {
        set.error = std::move(*error);
        // finished_data_set copies the family before it looks at the error, so a value left here
        // would end up in the failed set.
        gathering.family.reset();
    } else if (row.missing) {
        gathering.missing_lines.push_back(line);
    } else {
        set.observations.push_back(row.observation);
        // Entry i of lines belongs to entry i of observations, so the two must grow and be cleared
        // together.
        set.lines.push_back(line);
    }
}

InputDataSet finished_data_set(Gathering&& gathering, const TableNotes& notes) {
    InputDataSet set = std::move(gathering.set);
    set.conc_unit = notes.conc_unit;
    set.rate_unit = notes.rate_unit;
    if (gathering.family) set.family = safe_name(*gathering.family);
    if (!set.error.empty()) {
        set.observations.clear();
        set.lines.clear();
        return set;
    }
    if (!notes.unused_note.empty()) set.warnings.push_back(notes.unused_note);
    const std::vector<int>& missing = gathering.missing_lines;
    if (!missing.empty()) {
        std::string warning = std::to_string(missing.size());
        warning += missing.size() == 1 ? " observation with a missing concentration or rate is"
                                       : " observations with a missing concentration or rate are";
        warning += " left out (";
        warning += notes.row_word;
        warning += missing.size() == 1 ? " " : "s ";
        warning += lines_text(missing);
        warning += ")";
        set.warnings.push_back(std::move(warning));
    }
    // A set whose rows were all left out as missing fails here, and keeps the warning above that
    // says why.
    if (set.observations.empty()) set.error = set.name + ": no observations";
    return set;
}

}  // namespace tarnek
