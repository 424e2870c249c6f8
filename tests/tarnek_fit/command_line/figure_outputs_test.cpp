// tarnek-fit as a process: the figures in each format and the fitted-curve
// table, read back by other programs.

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/command_run.hpp"
#include "support/process_run.hpp"

namespace tarnek::testing {
namespace {

namespace fs = std::filesystem;

const std::string fit_binary = TARNEK_FIT_BINARY;
const fs::path fit_data = fs::path(TARNEK_TEST_DATA) / "fit";
// The system interpreter, for which the distribution's imaging library is
// installed.
const std::string python = "/usr/bin/python3";

std::string example_text() { return read_file(fs::path(TARNEK_SOURCE_DIR) / "examples" / "ch4mm.dat"); }

// The image's size, its recorded resolution and the share of pixels that
// are not white.
constexpr const char* image_script =
    "import sys\n"
    "from PIL import Image\n"
    "image = Image.open(sys.argv[1])\n"
    "pixels = list(image.convert('RGB').getdata())\n"
    "inked = sum(1 for p in pixels if p != (255, 255, 255)) / len(pixels)\n"
    "print(image.size[0], image.size[1], round(image.info.get('dpi', (0, 0))[0]), inked)\n";

constexpr const char* xml_script =
    "import sys, xml.etree.ElementTree as ET\n"
    "root = ET.parse(sys.argv[1]).getroot()\n"
    "if root.tag != '{http://www.w3.org/2000/svg}svg': sys.exit('root is ' + root.tag)\n";

struct Image {
    int width = 0, height = 0, dpi = 0;
    double inked = 0.0;
};

Image image_of(const fs::path& file) {
    TempDir dir;
    const CommandRun run = run_command(python, {"-c", image_script, file.string()}, dir.path());
    Image image;
    std::istringstream in(run.out);
    in >> image.width >> image.height >> image.dpi >> image.inked;
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return image;
}

// The example's curves, and those of fits at K -> 0 and at K -> infinity
// (whose 12C line has no band), as recorded; '-' writes them to standard
// output; a data set that fails has no rows.
TEST(FitCommandCurves, ReproducesTheRecordedCurveTables) {
    TempDir dir;
    write_file(dir.path() / "ch4mm.dat", example_text());
    const CommandRun example =
        run_command(fit_binary, {"--quiet", "--curves-csv", "curves.csv", "ch4mm.dat"}, dir.path());
    EXPECT_EQ(example.exit_status, 0) << example.err;
    const std::string recorded = read_file(fit_data / "example" / "curves.csv");
    EXPECT_EQ(read_file(dir.path() / "curves.csv"), recorded);

    const CommandRun to_stdout = run_command(fit_binary, {"--quiet", "--curves-csv", "-", "ch4mm.dat"}, dir.path());
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, recorded);

    write_file(dir.path() / "bad.dat", "0.1 0.9 12\n");
    const CommandRun with_failure =
        run_command(fit_binary, {"--quiet", "--curves-csv", "-", "bad.dat", "ch4mm.dat"}, dir.path());
    EXPECT_EQ(with_failure.exit_status, 1);
    EXPECT_EQ(with_failure.out, recorded);

    for (const char* file : {"plateau.dat", "line.dat"})
        write_file(dir.path() / file, read_file(fit_data / "limits" / file));
    const CommandRun limits = run_command(
        fit_binary, {"--quiet", "--no-intervals", "--curves-csv", "limits.csv", "plateau.dat", "line.dat"}, dir.path());
    EXPECT_EQ(limits.exit_status, 0) << limits.err;
    const std::string limit_curves = read_file(dir.path() / "limits.csv");
    EXPECT_EQ(limit_curves, read_file(fit_data / "limits" / "curves.csv"));
    EXPECT_NE(limit_curves.find("\nline.dat,12C,0.031,"), std::string::npos);
    EXPECT_NE(limit_curves.find("\nline.dat,13C,0,0,0,0\n"), std::string::npos);
}

// With --log-x the grid is log-spaced from the smallest positive
// concentration; the level is the intervals'.
TEST(FitCommandCurves, TheGridAndTheLevelFollowTheOptions) {
    TempDir dir;
    write_file(dir.path() / "ch4mm.dat", example_text());
    const CommandRun run = run_command(
        fit_binary, {"--quiet", "--no-intervals", "--log-x", "--level", "0.5", "--curves-csv", "-", "ch4mm.dat"},
        dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::istringstream in(run.out);
    std::string header, first, second;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first.rfind("ch4mm.dat,12C,0.005,", 0), 0u) << first;
    EXPECT_EQ(second.rfind("ch4mm.dat,12C,0.005134", 0), 0u) << second;  // 0.005 * 200^(1/200)
    // The 50 % band is narrower than the 95 % one by 0.674 / 1.960.
    const CommandRun wide =
        run_command(fit_binary, {"--quiet", "--no-intervals", "--log-x", "--curves-csv", "-", "ch4mm.dat"}, dir.path());
    const auto half_width = [](const std::string& line) {
        std::vector<double> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(std::strtod(field.c_str(), nullptr));
        return (fields[5] - fields[4]) / 2.0;
    };
    std::istringstream wide_in(wide.out);
    std::string wide_first;
    std::getline(wide_in, wide_first);
    std::getline(wide_in, wide_first);
    EXPECT_NEAR(half_width(first) / half_width(wide_first), 0.6744897501960817 / 1.959963984540054, 1e-12);
}

// Each figure in each format under one stem: the SVGs parse, the PDFs render
// back and the PNGs read, none blank, at the resolution asked for; a second
// run gives the same bytes, and the PDFs carry the date of the environment.
TEST(FitCommandFigures, EveryFormatReadsBackAndIsReproducible) {
    ASSERT_TRUE(fs::exists("/usr/bin/pdftoppm")) << "install poppler-utils";
    TempDir dir;
    write_file(dir.path() / "ch4mm.dat", example_text());
    const auto run_into = [&](const std::string& plots, const std::string& date) {
        return run_command(
            "/bin/sh",
            {"-c",
             date + "exec \"$0\" --quiet --plots " + plots + " --figure-format png,svg,pdf,svg --dpi 150 ch4mm.dat",
             fit_binary},
            dir.path());
    };
    const CommandRun first = run_into("first", "");
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // A clock that stamped the files would show in a later second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const CommandRun second = run_into("second", "");
    ASSERT_EQ(second.exit_status, 0) << second.err;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path() / "first")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"ch4mm.dat-profile.pdf", "ch4mm.dat-profile.png", "ch4mm.dat-profile.svg",
                                        "ch4mm.dat.pdf", "ch4mm.dat.png", "ch4mm.dat.svg"}));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = dir.path() / "first" / name;
        EXPECT_EQ(read_file(file), read_file(dir.path() / "second" / name)) << "not reproducible";
        if (name.ends_with(".svg")) {
            const CommandRun parsed = run_command(python, {"-c", xml_script, file.string()}, dir.path());
            EXPECT_EQ(parsed.exit_status, 0) << parsed.err;
            continue;
        }
        fs::path png = file;
        if (name.ends_with(".pdf")) {
            const CommandRun rendered = run_command(
                "/usr/bin/pdftoppm", {"-png", "-r", "72", "-singlefile", file.string(), (dir.path() / "page").string()},
                dir.path());
            ASSERT_EQ(rendered.exit_status, 0) << rendered.err;
            png = dir.path() / "page.png";
        }
        const Image image = image_of(png);
        // One column wide: 252 points, at 72 or 150 to the inch.
        EXPECT_EQ(image.width, name.ends_with(".pdf") ? 252 : 525);
        if (name.ends_with(".png")) {
            EXPECT_EQ(image.dpi, 150);
        }
        EXPECT_GT(image.inked, 0.02);
        EXPECT_LT(image.inked, 0.6);
    }

    const CommandRun dated = run_into("dated", "SOURCE_DATE_EPOCH=86400 ");
    ASSERT_EQ(dated.exit_status, 0) << dated.err;
    const CommandRun info = run_command("/usr/bin/pdfinfo", {"-isodates", "dated/ch4mm.dat.pdf"}, dir.path());
    EXPECT_NE(info.out.find("CreationDate:    1970-01-02T00:00:00Z\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("ModDate:         1970-01-02T00:00:00Z\n"), std::string::npos) << info.out;
    const CommandRun fixed = run_command("/usr/bin/pdfinfo", {"-isodates", "first/ch4mm.dat.pdf"}, dir.path());
    EXPECT_NE(fixed.out.find("CreationDate:    2026-01-01T00:00:00Z\n"), std::string::npos) << fixed.out;
}

}  // namespace
}  // namespace tarnek::testing
