#include "tarnek_fit/input/table_gathering.hpp"

#include <utility>

namespace tarnek {

namespace {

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

}  // namespace

TableNotes table_notes(const Header& header, const TableRows& rows) {
    return {header.conc_unit, header.rate_unit, unused_columns_note(header.unused), rows.row_word()};
}

void gather_row(Gathering& gathering, Row&& row, int line) {
    InputDataSet& set = gathering.set;
    if (!set.error.empty()) return;  // the first error of a data set is its reason
    if (!row.error.empty()) {
        set.error = std::move(row.error);
    } else if (row.missing) {
        gathering.missing_lines.push_back(line);
    } else {
        set.observations.push_back(row.observation);
        set.lines.push_back(line);
    }
}

InputDataSet finished_data_set(Gathering&& gathering, const TableNotes& notes) {
    InputDataSet set = std::move(gathering.set);
    set.conc_unit = notes.conc_unit;
    set.rate_unit = notes.rate_unit;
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
    if (set.observations.empty()) set.error = set.name + ": no observations";
    return set;
}

}  // namespace tarnek
