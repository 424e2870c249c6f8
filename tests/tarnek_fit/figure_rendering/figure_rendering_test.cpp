#include "tarnek_fit/figure_rendering/figure_rendering.hpp"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/command_run.hpp"
#include "support/process_run.hpp"
#include "tarnek_fit/figure_rendering/pdf_date.hpp"

namespace tarnek::testing {
namespace {

// The system interpreter, for which the distribution's imaging library is
// installed; a version manager's python may lack it.
const std::string python = "/usr/bin/python3";
const std::string pdf_rasteriser = "/usr/bin/pdftoppm";
const std::string pdf_information = "/usr/bin/pdfinfo";

// 100 by 50 points: a blue square with text beside it, and a translucent
// band across both, as the figures draw them.
constexpr std::string_view document =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100.00pt" height="50.00pt" viewBox="0 0 100.00 50.00" )"
    R"(font-family="sans-serif">)"
    "\n<title>Test</title>\n"
    R"(<rect x="0" y="0" width="100" height="50" fill="#ffffff"/>)"
    R"(<rect x="10" y="10" width="20" height="20" fill="#0072B2"/>)"
    R"(<polygon points="0,40 100,40 100,45 0,45" fill="#D55E00" fill-opacity="0.25"/>)"
    R"(<text x="40" y="25" font-size="10">CH₄ ¹³C − f(c)</text>)"
    "</svg>\n";

// The image's size, its resolution as recorded, the colour at (x, y) in
// points and the share of pixels that are not white.
constexpr const char* inspect_script =
    "import sys\n"
    "from PIL import Image\n"
    "image = Image.open(sys.argv[1])\n"
    "dpi = image.info.get('dpi', (0, 0))[0]\n"
    "rgb = image.convert('RGB')\n"
    "scale = float(sys.argv[2])\n"
    "x, y = int(float(sys.argv[3]) * scale), int(float(sys.argv[4]) * scale)\n"
    "pixels = list(rgb.getdata())\n"
    "inked = sum(1 for p in pixels if p != (255, 255, 255)) / len(pixels)\n"
    "print(image.size[0], image.size[1], round(dpi), *rgb.getpixel((x, y)), inked)\n";

struct Inspection {
    int width = 0, height = 0, dpi = 0;
    int r = 0, g = 0, b = 0;
    double inked = 0.0;
    std::string problem;
};

// `scale` is the image's pixels to a point.
Inspection inspect(const std::filesystem::path& image, double scale, double x, double y) {
    TempDir dir;
    const CommandRun run = run_command(
        python, {"-c", inspect_script, image.string(), std::to_string(scale), std::to_string(x), std::to_string(y)},
        dir.path());
    Inspection out;
    if (run.exit_status != 0) {
        out.problem = run.err;
        return out;
    }
    std::istringstream in(run.out);
    in >> out.width >> out.height >> out.dpi >> out.r >> out.g >> out.b >> out.inked;
    return out;
}

RenderOptions options_at(int dpi) {
    RenderOptions options;
    options.dpi = dpi;
    options.date = 1767225600;  // 2026-01-01T00:00:00Z
    options.title = "Fit of test";
    options.creator = "tarnek-fit test";
    return options;
}

// The PNG at each resolution: its size in pixels, its recorded resolution,
// and the square in its colour where it is drawn; the same bytes each time.
TEST(FigureRendering, APngAtTheResolutionAskedFor) {
    for (const int dpi : {72, 150, 300}) {
        SCOPED_TRACE(dpi);
        const RenderedFigure png = render_figure(document, FigureFormat::png, options_at(dpi));
        ASSERT_FALSE(png.error) << *png.error;
        EXPECT_EQ(png.bytes, render_figure(document, FigureFormat::png, options_at(dpi)).bytes);
        TempDir dir;
        write_file(dir.path() / "figure.png", png.bytes);
        const double scale = dpi / 72.0;
        const Inspection square = inspect(dir.path() / "figure.png", scale, 20.0, 20.0);
        ASSERT_EQ(square.problem, "");
        EXPECT_EQ(square.width, static_cast<int>(std::ceil(100.0 * scale - 1e-6)));
        EXPECT_EQ(square.height, static_cast<int>(std::ceil(50.0 * scale - 1e-6)));
        EXPECT_EQ(square.dpi, dpi);
        EXPECT_NEAR(square.r, 0x00, 2);
        EXPECT_NEAR(square.g, 0x72, 2);
        EXPECT_NEAR(square.b, 0xB2, 2);
        // The text, the square and the band: some ink, far from all.
        EXPECT_GT(square.inked, 0.1);
        EXPECT_LT(square.inked, 0.5);
        // The band over white, a quarter of its colour.
        const Inspection band = inspect(dir.path() / "figure.png", scale, 5.0, 42.5);
        EXPECT_NEAR(band.r, 245, 3);
        EXPECT_NEAR(band.g, 215, 3);
        EXPECT_NEAR(band.b, 191, 3);
    }
}

// The PDF, rendered back by another program: the square where it is drawn,
// the text, and the dates and title given; the same bytes each time.
TEST(FigureRendering, APdfOfTheFiguresSizeWithTheDateGiven) {
    ASSERT_TRUE(std::filesystem::exists(pdf_rasteriser)) << "install poppler-utils";
    const RenderedFigure pdf = render_figure(document, FigureFormat::pdf, options_at(300));
    ASSERT_FALSE(pdf.error) << *pdf.error;
    EXPECT_EQ(pdf.bytes.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdf.bytes, render_figure(document, FigureFormat::pdf, options_at(300)).bytes);

    TempDir dir;
    write_file(dir.path() / "figure.pdf", pdf.bytes);
    // The metadata as another program reads it.
    const auto metadata = [&](const std::string& file) {
        return run_command(pdf_information, {"-isodates", file}, dir.path()).out;
    };
    const std::string info = metadata("figure.pdf");
    for (const char* line : {"Title:           Fit of test\n", "Creator:         tarnek-fit test\n",
                             "CreationDate:    2026-01-01T00:00:00Z\n", "ModDate:         2026-01-01T00:00:00Z\n",
                             "Page size:       100 x 50 pts\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    RenderOptions epoch = options_at(300);
    epoch.date = 0;
    write_file(dir.path() / "epoch.pdf", render_figure(document, FigureFormat::pdf, epoch).bytes);
    EXPECT_NE(metadata("epoch.pdf").find("CreationDate:    1970-01-01T00:00:00Z\n"), std::string::npos);

    // 144 pixels to the inch: 2 to a point.
    const CommandRun run =
        run_command(pdf_rasteriser, {"-png", "-r", "144", "-singlefile", "figure.pdf", "page"}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const Inspection square = inspect(dir.path() / "page.png", 2.0, 20.0, 20.0);
    ASSERT_EQ(square.problem, "");
    EXPECT_EQ(square.width, 200);
    EXPECT_EQ(square.height, 100);
    EXPECT_NEAR(square.r, 0x00, 3);
    EXPECT_NEAR(square.g, 0x72, 3);
    EXPECT_NEAR(square.b, 0xB2, 3);
    EXPECT_GT(square.inked, 0.1);
    EXPECT_LT(square.inked, 0.5);
    // The text is text, with its font in the file.
    const CommandRun fonts = run_command("/usr/bin/pdffonts", {"figure.pdf"}, dir.path());
    EXPECT_EQ(fonts.exit_status, 0);
    EXPECT_NE(fonts.out.find(" yes "), std::string::npos) << fonts.out;
}

TEST(FigureRendering, TheSvgIsTheDocumentItself) {
    EXPECT_EQ(render_figure(document, FigureFormat::svg, {}).bytes, document);
}

// What cannot be rendered says why, and nothing is made.
TEST(FigureRendering, RefusesWhatItCannotRender) {
    const struct {
        const char* what;
        std::string svg;
        FigureFormat format;
        int dpi;
        const char* error;
    } cases[] = {
        {"not XML", "<svg", FigureFormat::pdf, 300, "the SVG document cannot be read"},
        {"not XML", "plain text", FigureFormat::png, 300, "the SVG document cannot be read"},
        {"no size", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)", FigureFormat::png, 300,
         "the SVG document has no size of its own"},
        {"too few dots", std::string(document), FigureFormat::png, 71, "the resolution must lie in 72 to 1200"},
        {"too many dots", std::string(document), FigureFormat::png, 1201, "the resolution must lie in 72 to 1200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RenderedFigure figure = render_figure(c.svg, c.format, options_at(c.dpi));
        ASSERT_TRUE(figure.error);
        EXPECT_EQ(figure.error->rfind(c.error, 0), 0u) << *figure.error;
        EXPECT_EQ(figure.bytes, "");
    }
}

TEST(PdfDate, SecondsAsAnIsoDate) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1767225600, "2026-01-01T00:00:00Z"},
        {951782399, "2000-02-28T23:59:59Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {-5, "1970-01-01T00:00:00Z"},
        {253402300800, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(iso_utc_date(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tarnek::testing
