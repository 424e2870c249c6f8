// Feeds arbitrary bytes, made safe as the reading of an input makes every
// name, to one of the writers as a data set's name and in a warning, or to a
// family's figures as the family's name and a data set's. Whatever the
// bytes, the text report holds no control character but the line end, and
// neither the SVG figures nor the HTML report gain markup: they hold as many
// '<' as they do for a plain name (besides the HTML's line breaks in a long
// name), and every output is valid UTF-8.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_io/utf8_text.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/figures/family_curves_figure.hpp"
#include "tarnek_fit/figures/fit_figure.hpp"
#include "tarnek_fit/figures/forest_figure.hpp"
#include "tarnek_fit/html/html_report.hpp"
#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/reports/text_report.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// One small data set, analysed once, without intervals.
const tarnek::DataSetFit& analysed() {
    static const tarnek::DataSetFit fit = [] {
        std::vector<tarnek::Observation> data;
        const double conc[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
        const double wobble[] = {0.3, -0.5, 0.8, -0.2, 0.6, -0.9, 0.1, -0.4};
        for (int i = 0; i < 8; ++i) {
            const double f = 0.15 * conc[i] / (0.045 + conc[i]);
            data.push_back({conc[i], 1.0 - f + 0.01 * wobble[i], tarnek::carbon12});
            data.push_back({conc[i], f + 0.003 * wobble[7 - i], tarnek::carbon13});
        }
        tarnek::FitOptions options;
        options.intervals = false;
        return tarnek::analyse_data_set("x", data, options);
    }();
    return fit;
}

tarnek::DataSetFit named(const std::string& name) {
    tarnek::DataSetFit fit = analysed();
    fit.name = name;
    fit.warnings.push_back("about " + name);
    return fit;
}

std::size_t markup(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
}

// The HTML report breaks a long name's line after its separators with
// <wbr>, which the name's own characters cannot make ('<' is escaped); the
// rest is what must not grow.
std::size_t markup_besides_breaks(std::string_view text) {
    constexpr std::string_view line_break = "<wbr>";
    std::size_t breaks = 0;
    for (std::size_t at = text.find(line_break); at != std::string_view::npos; at = text.find(line_break, at + 1)) {
        ++breaks;
    }
    return markup(text) - breaks;
}

// A family's caption takes as many lines as its name needs, a text element
// each: the rest is what must not grow.
std::size_t markup_besides_lines(std::string_view text) {
    constexpr std::string_view line = "<text ";
    std::size_t lines = 0;
    for (std::size_t at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) ++lines;
    return markup(text) - 2 * lines;
}

enum class Writer { text, svg, html, family };

// A family of two data sets like the analysed one, the second named `name`,
// with a shared P and an unbounded shared K.
std::vector<tarnek::FamilyFigureMember> family_named(const std::string& name) {
    const tarnek::DataSetFit& fit = analysed();
    tarnek::FamilyFigureMember m;
    for (const tarnek::Residual& r : fit.residuals) {
        m.observations.push_back({r.conc, r.rate, r.type == 12 ? tarnek::Series::c12 : tarnek::Series::c13});
    }
    m.a = fit.model2->parameters.a;
    m.curve = tarnek::labelled_curve(*fit.model2);
    m.estimates = fit.estimates->terms;
    std::vector<tarnek::FamilyFigureMember> members{m, m};
    members[0].name = "x";
    members[1].name = name;
    return members;
}

std::vector<tarnek::Comparison> family_comparisons() {
    tarnek::Comparison p;
    p.hypothesis = tarnek::Hypothesis::P;
    p.end = tarnek::ComparisonEnd::compared;
    p.shared = {tarnek::SharedEstimate{tarnek::Term::P, 15.0, std::nullopt, std::nullopt,
                                       tarnek::ProfileInterval{14.0, std::nullopt, {}}}};
    p.statistic = 1.0;
    p.df = 1;
    p.p_value = 0.3;
    tarnek::Comparison k;
    k.hypothesis = tarnek::Hypothesis::K;
    k.end = tarnek::ComparisonEnd::unbounded;
    return {p, k};
}

// Both of a family's figures, named `name` and holding a data set of that name.
std::string family_figures(const std::string& name) {
    const std::vector<tarnek::FamilyFigureMember> members = family_named(name);
    return tarnek::forest_figure_svg(name, members, family_comparisons(), {}) +
           tarnek::family_curves_svg(name, members, {});
}

std::string write(const tarnek::DataSetFit& fit, Writer writer) {
    switch (writer) {
        case Writer::text:
            return tarnek::format_text_report(fit);
        case Writer::svg:
            return tarnek::fit_figure_svg(fit, {});
        case Writer::family:
            return family_figures(fit.name);
        case Writer::html:
            break;
    }
    return tarnek::html_report({fit}, tarnek::FitOptions{}, "v", {});
}

}  // namespace

// The first byte chooses the writer: the HTML report, the slowest by far,
// for one input in sixteen, a family's figures for one in eight.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Writer writer = data[0] % 16 == 0   ? Writer::html
                          : data[0] % 16 == 8 ? Writer::family
                          : data[0] % 2 == 0  ? Writer::svg
                                              : Writer::text;
    static const std::string plain_svg = write(named("x"), Writer::svg);
    static const std::string plain_family = write(named("x"), Writer::family);
    static const std::string plain_html = write(named("x"), Writer::html);
    const std::string name = tarnek::safe_name(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    require(tarnek::is_valid_utf8(name));
    const std::string out = write(named(name), writer);
    require(tarnek::is_valid_utf8(out));
    switch (writer) {
        case Writer::text:
            for (const char c : out) {
                const auto byte = static_cast<unsigned char>(c);
                require(byte == '\n' || (byte >= 0x20 && byte != 0x7F));
            }
            break;
        case Writer::svg:
            require(markup(out) == markup(plain_svg));
            break;
        case Writer::family:
            require(markup_besides_lines(out) == markup_besides_lines(plain_family));
            break;
        case Writer::html:
            require(markup_besides_breaks(out) == markup_besides_breaks(plain_html));
            break;
    }
    return 0;
}
