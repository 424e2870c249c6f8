/*
 * Sets column widths from headings and cells, and counts the lines a heading then wraps to. Both
 * overloads end in the same calculation; the one given a table gathers its facts first.
 * heading_lines takes a width with the padding included, as column_widths returns it.
 */
#include "tarnek_fit/workbook/column_widths.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "tarnek_fit/workbook/column_facts.hpp"

namespace tarnek {
namespace {

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        // Repeated spaces give no empty words.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// As much of a heading as its column needs to be wide for: the whole of a
// short one, a line's worth of a long one, which wraps; never less than its
// longest word.
std::size_t heading_length(std::string_view heading) {
    std::size_t longest_word = 0;
    for (const std::string_view word : words_of(heading)) longest_word = std::max(longest_word, characters(word));
    // A 40-character heading of short words asks for 24, a 12-character one for 12, and a single
    // 30-letter word for 30.
    return std::min(characters(heading), std::max(longest_word, heading_line));
}

}  // namespace

std::vector<double> column_widths(const std::vector<std::string>& headings, const std::vector<std::size_t>& longest) {
    std::vector<double> widths;
    for (std::size_t c = 0; c < headings.size(); ++c) {
        const std::size_t length = std::max(heading_length(headings[c]), c < longest.size() ? longest[c] : 0);
        // Padding is added after the clamp, so widths run from 5 to 61.
        widths.push_back(std::clamp(static_cast<double>(length), narrowest_column, widest_column) + column_padding);
    }
    return widths;
}

std::vector<double> column_widths(const SheetTable& table, const std::vector<Notation>& notations) {
    ColumnFacts facts;
    for (const std::vector<SheetCell>& row : table.rows) facts.add(row);
    return column_widths(table.headings, facts.longest(notations));
}

int heading_lines(std::string_view heading, double width) {
    const auto room = static_cast<std::size_t>(std::max(1.0, width - column_padding));
    int lines = 1;
    std::size_t used = 0;
    for (const std::string_view word : words_of(heading)) {
        const std::size_t length = characters(word);
        // A word wider than the room takes a line of its own, with no empty line before it. With
        // room for 24, words of 10, 10 and 8 fill 21 and then wrap, making two lines.
        if (used > 0 && used + 1 + length > room) {
            ++lines;
            used = 0;
        }
        used += (used > 0 ? 1 : 0) + length;
    }
    return lines;
}

}  // namespace tarnek
