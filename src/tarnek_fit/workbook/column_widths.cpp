#include "tarnek_fit/workbook/column_widths.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "tarnek_fit/reports/number_text.hpp"

namespace tarnek {
namespace {

constexpr std::size_t shown_number_length = 11;

// Characters, not bytes: every byte but a UTF-8 continuation starts one.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct ShownLength {
    std::size_t operator()(std::monostate) const { return 0; }
    std::size_t operator()(const std::string& text) const { return characters(text); }
    std::size_t operator()(double number) const { return std::min(shortest(number).size(), shown_number_length); }
};

}  // namespace

std::vector<double> column_widths(const SheetTable& table) {
    std::vector<std::size_t> longest;
    for (const std::string& heading : table.headings) longest.push_back(characters(heading));
    for (const std::vector<SheetCell>& row : table.rows) {
        for (std::size_t column = 0; column < row.size() && column < longest.size(); ++column) {
            longest[column] = std::max(longest[column], std::visit(ShownLength{}, row[column]));
        }
    }
    std::vector<double> widths;
    for (const std::size_t length : longest) {
        widths.push_back(std::clamp(static_cast<double>(length), narrowest_column, widest_column) + column_padding);
    }
    return widths;
}

}  // namespace tarnek
