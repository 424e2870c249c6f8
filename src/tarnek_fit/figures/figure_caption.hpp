#pragma once
// A figure's caption below its panels: lines of text, left-aligned, in the
// figures' common measures.

#include <string>
#include <vector>

#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {

inline constexpr double caption_font_size = 6.5;
inline constexpr double caption_line_height = 8.5;

// Draws `lines` from `left`, the first on the baseline `top`.
inline void draw_caption(SvgWriter& svg, const std::vector<std::string>& lines, double left, double top) {
    const TextStyle style{caption_font_size, TextAnchor::start, 0.0, "#000000"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        svg.text({left, top + static_cast<double>(i) * caption_line_height}, lines[i], style);
}

}  // namespace tarnek
