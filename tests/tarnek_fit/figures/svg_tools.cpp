/*
 * Runs a Python interpreter and an SVG renderer as child processes and turns what they print into
 * strings and colours a test can compare. The checking and rendering calls return an empty string
 * on success and a message otherwise, while reading a pixel throws. A usual path is to render to a
 * PNG, read a pixel of it, and compare that with a hex colour within a tolerance.
 */
#include "svg_tools.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "support/command_run.hpp"
#include "support/process_run.hpp"

namespace tarnek::testing {
namespace {

// The system interpreter, for which the distribution's imaging library is
// installed; a version manager's python may lack it.
const std::string python = "/usr/bin/python3";
const std::string renderer = "/usr/bin/rsvg-convert";

// ElementTree spells a tag as {namespace}name, so an svg root without the namespace is refused
// too. sys.exit with a string prints it to stderr and exits with status 1.
constexpr const char* parse_script =
    "import sys, xml.etree.ElementTree as ET\n"
    "root = ET.parse(sys.argv[1]).getroot()\n"
    "if root.tag != '{http://www.w3.org/2000/svg}svg': sys.exit('root is ' + root.tag)\n";

constexpr const char* pixel_script =
    "import sys\n"
    "from PIL import Image\n"
    "image = Image.open(sys.argv[1]).convert('RGB')\n"
    "print(*image.getpixel((int(sys.argv[2]), int(sys.argv[3]))))\n";

}  // namespace

std::string xml_problem(const std::filesystem::path& svg) {
    if (!std::filesystem::exists(python)) return "no " + python + ": install python3 and python3-pil";
    TempDir dir;
    const CommandRun run = run_command(python, {"-c", parse_script, svg.string()}, dir.path());
    // The status keeps the message non-empty even when the program failed silently, so a failure
    // can't read as success.
    return run.exit_status == 0 ? "" : run.err + "(status " + std::to_string(run.exit_status) + ")";
}

std::string render_png(const std::filesystem::path& svg, const std::filesystem::path& png, int pixels_per_point) {
    if (!std::filesystem::exists(renderer)) return "no " + renderer + ": install librsvg2-bin";
    TempDir dir;
    // 72 points to the inch.
    const std::string dpi = std::to_string(72 * pixels_per_point);
    const CommandRun run = run_command(renderer, {"-d", dpi, "-p", dpi, "-o", png.string(), svg.string()}, dir.path());
    return run.exit_status == 0 ? "" : run.err + "(status " + std::to_string(run.exit_status) + ")";
}

Rgb pixel_at(const std::filesystem::path& png, double x, double y) {
    TempDir dir;
    // x and y are pixels of the PNG, not points. Flooring picks the pixel that holds the position:
    // 12.7 gives 12.
    const CommandRun run = run_command(python,
                                       {"-c", pixel_script, png.string(), std::to_string(std::lround(std::floor(x))),
                                        std::to_string(std::lround(std::floor(y)))},
                                       dir.path());
    if (run.exit_status != 0) throw std::runtime_error("reading a pixel failed: " + run.err);
    Rgb c;
    std::istringstream in(run.out);
    in >> c.r >> c.g >> c.b;
    return c;
}

Rgb colour_of(const std::string& hex) {
    // Offset 1 skips the '#': "#D55E00" gives 213, 94, 0.
    const auto channel = [&](int at) { return static_cast<int>(std::strtol(hex.substr(at, 2).c_str(), nullptr, 16)); };
    return {channel(1), channel(3), channel(5)};
}

bool close_colours(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace tarnek::testing
