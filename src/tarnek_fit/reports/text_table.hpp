#pragma once

#include <string>
#include <vector>

namespace tarnek {

enum class Align { left, right };

struct TableColumn {
    std::string heading;
    Align align = Align::right;
};

// A heading line and one line per row, each column as wide as its widest
// cell in characters (UTF-8), columns two spaces apart, every line indented by two spaces and
// free of trailing blanks. A row with fewer cells than columns leaves the
// rest empty; cells beyond the columns are not shown.
std::string format_table(const std::vector<TableColumn>& columns, const std::vector<std::vector<std::string>>& rows);

}  // namespace tarnek
