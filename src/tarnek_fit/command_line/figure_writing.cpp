/*
 * Renders one SVG in each format asked for and writes each result to its own file. A format that
 * fails adds its error and leaves the others to be tried.
 */
#include "tarnek_fit/command_line/figure_writing.hpp"

#include "tarnek_fit/command_line/version.hpp"
#include "tarnek_fit/figure_rendering/figure_rendering.hpp"
#include "tarnek_fit/reports/atomic_file.hpp"

namespace tarnek {

void write_figure(const std::string& stem, const std::string& svg, const std::string& title, const CommandLine& line,
                  std::int64_t date, std::vector<std::string>& errors) {
    // Shared by all formats, so they carry the same date, title and program version.
    const RenderOptions render{line.dpi, date, title, "tarnek-fit " + std::string(fit_version())};
    for (const FigureFormat format : line.figure_formats) {
        const std::string path = stem + "." + std::string(name(format));
        const RenderedFigure figure = render_figure(svg, format, render);
        if (figure.error) {
            errors.push_back(path + ": cannot render: " + *figure.error);
            continue;
        }
        // The error is added as it comes, without the path put before it.
        if (const std::optional<std::string> error = write_file_atomically(path, figure.bytes))
            errors.push_back(*error);
    }
}

}  // namespace tarnek
