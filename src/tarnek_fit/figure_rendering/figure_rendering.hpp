#pragma once
// Renders the figures' own SVG documents, in process, into the other
// formats: PDF (vector, text as text) and PNG (pixels), byte for byte the
// same whenever the same document is rendered with the same options on the
// same machine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarnek_fit/figure_rendering/figure_format.hpp"

namespace tarnek {

struct RenderOptions {
    static constexpr int min_dpi = 72;  // a pixel to a point
    static constexpr int max_dpi = 1200;
    static constexpr int default_dpi = 300;

    // A PNG's pixels to the inch, min_dpi to max_dpi; the PNG records it.
    int dpi = default_dpi;
    // A PDF's creation and modification dates, in seconds since
    // 1970-01-01T00:00:00Z (0 to the end of the year 9999): cairo would
    // otherwise stamp the moment it writes.
    std::int64_t date = 0;
    // A PDF's title and the program that made it, in its metadata.
    std::string title;
    std::string creator;
};

// The rendered file, or why it could not be made ("the SVG document cannot
// be read: ..."); the SVG format is the document itself.
struct RenderedFigure {
    std::string bytes;
    std::optional<std::string> error = std::nullopt;
};

RenderedFigure render_figure(std::string_view svg, FigureFormat format, const RenderOptions& options);

}  // namespace tarnek
