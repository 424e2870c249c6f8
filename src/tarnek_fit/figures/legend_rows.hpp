#pragma once
// A figure's legend above its panels: entries (a symbol and its label) side by
// side in rows of one size, in the figures' common measures.

#include <vector>

#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {

inline constexpr double legend_font_size = 6.5;
inline constexpr double legend_row_height = 9.0;
inline constexpr double legend_symbol_width = 14.0;
inline constexpr double legend_entry_gap = 9.0;

// Places entries side by side from `left`, a new row when one would pass
// `right`, the first row's middle line `row_height / 2` below `top`; returns
// the rows used. An entry has `at` (the left end of its symbol, on the middle
// line of its text) and `label`.
template <class Entry>
int place_legend(std::vector<Entry>& entries, double left, double right, double top) {
    int rows = 1;
    double x = left;
    for (Entry& entry : entries) {
        const double width = legend_symbol_width + 3.0 + estimated_text_width(entry.label, legend_font_size);
        if (x > left && x + width > right) {
            ++rows;
            x = left;
        }
        entry.at = {x, top + (rows - 0.5) * legend_row_height};
        x += width + legend_entry_gap;
    }
    return rows;
}

}  // namespace tarnek
