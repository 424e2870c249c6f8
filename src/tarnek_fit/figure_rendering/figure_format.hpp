#pragma once
// The file formats a figure is written in.

#include <optional>
#include <string_view>

namespace tarnek {

// The SVG as drawn, or rendered from it: a PDF of the same size in points
// and a PNG at a chosen resolution.
enum class FigureFormat { svg, pdf, png };

// The format's name, which is also its file name's extension.
constexpr std::string_view name(FigureFormat format) {
    switch (format) {
        case FigureFormat::svg:
            return "svg";
        case FigureFormat::pdf:
            return "pdf";
        case FigureFormat::png:
            return "png";
    }
    return "";
}

constexpr std::optional<FigureFormat> figure_format_named(std::string_view text) {
    for (const FigureFormat format : {FigureFormat::svg, FigureFormat::pdf, FigureFormat::png}) {
        if (text == name(format)) return format;
    }
    return std::nullopt;
}

}  // namespace tarnek
