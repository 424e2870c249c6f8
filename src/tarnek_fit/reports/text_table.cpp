#include "tarnek_fit/reports/text_table.hpp"

#include <algorithm>
#include <cstddef>

namespace tarnek {
namespace {

// The columns a cell takes: its characters, not its bytes (an arrow or an
// infinity is three bytes of UTF-8 in one column). Every byte but a
// continuation byte begins a character.
std::size_t display_width(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void append_line(std::string& out, const std::vector<TableColumn>& columns, const std::vector<std::size_t>& widths,
                 const std::vector<std::string>& cells) {
    std::string line = "  ";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string empty;
        const std::string& cell = c < cells.size() ? cells[c] : empty;
        const std::size_t pad = widths[c] - display_width(cell);
        if (c > 0) line += "  ";
        if (columns[c].align == Align::right) line.append(pad, ' ');
        line += cell;
        if (columns[c].align == Align::left) line.append(pad, ' ');
    }
    // Padding a left-aligned last column would leave blanks at the end.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
}

}  // namespace

std::string format_table(const std::vector<TableColumn>& columns, const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    std::vector<std::string> headings;
    for (const TableColumn& column : columns) {
        widths.push_back(display_width(column.heading));
        headings.push_back(column.heading);
    }
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < std::min(row.size(), columns.size()); ++c) {
            widths[c] = std::max(widths[c], display_width(row[c]));
        }
    }
    std::string out;
    append_line(out, columns, widths, headings);
    for (const auto& row : rows) append_line(out, columns, widths, row);
    return out;
}

}  // namespace tarnek
