#include "tarnek_fit/reports/text_table.hpp"

#include <algorithm>
#include <cstddef>

namespace tarnek {
namespace {

void append_line(std::string& out, const std::vector<TableColumn>& columns, const std::vector<std::size_t>& widths,
                 const std::vector<std::string>& cells) {
    std::string line = "  ";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string empty;
        const std::string& cell = c < cells.size() ? cells[c] : empty;
        const std::size_t pad = widths[c] - cell.size();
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
        widths.push_back(column.heading.size());
        headings.push_back(column.heading);
    }
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < std::min(row.size(), columns.size()); ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    std::string out;
    append_line(out, columns, widths, headings);
    for (const auto& row : rows) append_line(out, columns, widths, row);
    return out;
}

}  // namespace tarnek
