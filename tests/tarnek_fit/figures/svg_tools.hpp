#pragma once
// Outside tools the figure tests judge an SVG document with: an XML parser,
// a renderer, and a reader of the rendered pixels.

#include <filesystem>
#include <string>

namespace tarnek::testing {

// Empty when the file is well-formed XML whose root is an SVG element;
// otherwise the parser's complaint.
std::string xml_problem(const std::filesystem::path& svg);

// Renders at `pixels_per_point` pixels to each point (user unit) of the
// figure; empty on success, otherwise the renderer's complaint.
std::string render_png(const std::filesystem::path& svg, const std::filesystem::path& png, int pixels_per_point);

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb pixel_at(const std::filesystem::path& png, double x, double y);

// "#D55E00" as a colour.
Rgb colour_of(const std::string& hex);

// Each channel within `tolerance` of the other's.
bool close_colours(const Rgb& a, const Rgb& b, int tolerance = 10);

std::string describe(const Rgb& c);

}  // namespace tarnek::testing
