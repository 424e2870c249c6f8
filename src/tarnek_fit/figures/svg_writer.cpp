/*
 * Builds an SVG document by appending markup to one string. The SvgWriter constructor opens the
 * root element and paints the white ground, each drawing call adds its element after the earlier
 * ones and so on top of them, and finish closes the root and hands the string over. Every number
 * passed as a double is written through svg_number, and character data goes through escape_xml.
 * The width functions let layout code measure, shorten or wrap a text beforehand; they estimate
 * from the number of characters and the size, without a font.
 */
#include "tarnek_fit/figures/svg_writer.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tarnek {
namespace {

// Every glyph counted as wide as a digit of the widest common sans-serif
// faces (about 0.64 em), with a little to spare.
constexpr double average_width_em = 0.66;
// Used both when measuring runs and when drawing them, so that the estimated width follows the
// size set.
constexpr double superscript_scale = 0.7;
// In ems of the surrounding text, not of the smaller superscript: 2.8 points for a text of size 7.
constexpr double superscript_rise_em = 0.4;

// Counts the bytes that begin a UTF-8 character by passing over continuation bytes, those of the
// form 10xxxxxx. "K → 0" has 7 bytes but counts as 5.
std::size_t code_points(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string_view anchor_name(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::middle:
            return "middle";
        case TextAnchor::end:
            return "end";
        case TextAnchor::start:
            break;
    }
    return "start";
}

// Pairs as the SVG points attribute takes them: (1, 2) and (3.456, 4) give "1.00,2.00 3.46,4.00".
std::string points_attribute(const std::vector<Point>& points) {
    std::string out;
    for (const Point& p : points) {
        if (!out.empty()) out += ' ';
        out += svg_number(p.x);
        out += ',';
        out += svg_number(p.y);
    }
    return out;
}

// Starts with a space, so the callers' format strings put it straight after the previous
// attribute.
std::string stroke_attributes(const Stroke& stroke) {
    std::string out = fmt::format(R"( stroke="{}" stroke-width="{}")", stroke.colour, svg_number(stroke.width));
    if (!stroke.dash.empty()) out += fmt::format(R"( stroke-dasharray="{}")", stroke.dash);
    return out;
}

// Leaves out the anchor, fill and rotation where they equal SVG's own defaults, and ends the tag,
// so content can follow at once.
std::string text_open_tag(Point at, const TextStyle& style) {
    std::string out = fmt::format(R"(<text x="{}" y="{}" font-size="{}")", svg_number(at.x), svg_number(at.y),
                                  svg_number(style.size));
    if (style.anchor != TextAnchor::start) out += fmt::format(R"( text-anchor="{}")", anchor_name(style.anchor));
    if (style.fill != "#000000") out += fmt::format(R"( fill="{}")", style.fill);
    if (style.rotation != 0.0) {
        // The literal needs its own delimiter because its text contains a parenthesis followed by
        // a quote, which would end a plain raw string.
        out += fmt::format(R"svg( transform="rotate({} {} {})")svg", svg_number(style.rotation), svg_number(at.x),
                           svg_number(at.y));
    }
    return out + ">";
}

}  // namespace

// Works in one pass over the input, so the ampersands of the entities it adds are not escaped
// again. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string escape_xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

double estimated_text_width(std::string_view text, double size) {
    return static_cast<double>(code_points(text)) * average_width_em * size;
}

// Superscript runs count at their reduced size: at size 10, "10" with a raised "−6" takes 13.2 +
// 9.24 = 22.44.
double estimated_text_width(const std::vector<TextRun>& runs, double size) {
    double width = 0.0;
    for (const TextRun& run : runs) {
        width += estimated_text_width(run.text, run.superscript ? size * superscript_scale : size);
    }
    return width;
}

// At size 10 a character counts 6.6 wide, so a width of 40 has room for 6: the ellipsis and 5 kept
// characters, 2 from the start and 3 from the end. "abcdefghij" becomes "ab…hij".
std::string fitted_text(std::string_view text, double width, double size) {
    if (estimated_text_width(text, size) <= width) return std::string(text);
    // Every character counts as wide as any other: as many as fit beside the
    // ellipsis, a little more of them from the end.
    const double each = estimated_text_width("x", size);
    // The 1 taken off is the ellipsis's place. The lower limit of 0 keeps the conversion to an
    // unsigned type from seeing a negative number; the result is then the ellipsis alone.
    const auto kept = static_cast<std::size_t>(std::max(0.0, std::floor(width / each) - 1.0));
    const std::size_t head = kept / 2;
    const std::size_t tail = kept - head;
    // The byte where the character `n` (from 0) begins.
    const auto start_of = [&](std::size_t n) {
        std::size_t count = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
            if (count++ == n) return at;
        }
        // Reached when n is the number of characters, as for an empty tail: the substring from
        // here is empty.
        return text.size();
    };
    const std::size_t total = code_points(text);
    std::string out(text.substr(0, start_of(head)));
    out += "\u2026";
    out += text.substr(start_of(total - tail));
    return out;
}

std::vector<std::string> wrapped_lines(std::string_view text, double width, double size) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string_view word = text.substr(at, space == std::string_view::npos ? text.size() - at : space - at);
        at = space == std::string_view::npos ? text.size() : space + 1;
        // Leading, trailing and repeated spaces give empty words, which are dropped, so no line is
        // empty and a blank text gives no lines.
        if (word.empty()) continue;
        std::string longer = line;
        if (!longer.empty()) longer += ' ';
        longer += word;
        // An empty line takes its word whatever the width, which is how a word that is too long
        // gets a line of its own.
        if (!line.empty() && estimated_text_width(longer, size) > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = std::move(longer);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string svg_number(double x) {
    // Clamping leaves NaN as it is, so it needs its own case; infinities are clamped to a million.
    if (std::isnan(x)) return "0";
    std::string text = fmt::format("{:.2f}", std::clamp(x, -1e6, 1e6));
    // A small negative such as -0.004 rounds to this text.
    if (text == "-0.00") text = "0.00";
    return text;
}

// The viewBox repeats the size given in points, which makes one user unit one point.
SvgWriter::SvgWriter(double width, double height, std::string_view title) {
    out_ = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}pt" height="{1}pt" viewBox="0 0 {0} {1}" )"
                       R"(font-family="sans-serif">)"
                       "\n<title>{2}</title>\n"
                       R"(<rect x="0" y="0" width="{0}" height="{1}" fill="#ffffff"/>)"
                       "\n",
                       svg_number(width), svg_number(height), escape_xml(title));
}

void SvgWriter::line(Point from, Point to, const Stroke& stroke) {
    out_ += fmt::format(R"(<line x1="{}" y1="{}" x2="{}" y2="{}"{}/>)"
                        "\n",
                        svg_number(from.x), svg_number(from.y), svg_number(to.x), svg_number(to.y),
                        stroke_attributes(stroke));
}

void SvgWriter::polyline(const std::vector<Point>& points, const Stroke& stroke) {
    if (points.size() < 2) return;
    out_ += fmt::format(R"(<polyline points="{}" fill="none"{} stroke-linejoin="round"/>)"
                        "\n",
                        points_attribute(points), stroke_attributes(stroke));
}

void SvgWriter::polygon(const std::vector<Point>& points, std::string_view fill, double opacity) {
    if (points.size() < 3) return;
    std::string translucent;
    // The attribute is left out at full opacity, SVG's default.
    if (opacity < 1.0) translucent = fmt::format(R"( fill-opacity="{}")", svg_number(std::clamp(opacity, 0.0, 1.0)));
    out_ += fmt::format(R"(<polygon points="{}" fill="{}"{}/>)"
                        "\n",
                        points_attribute(points), fill, translucent);
}

void SvgWriter::circle(Point centre, double radius, std::string_view fill) {
    out_ += fmt::format(R"(<circle cx="{}" cy="{}" r="{}" fill="{}"/>)"
                        "\n",
                        svg_number(centre.x), svg_number(centre.y), svg_number(radius), fill);
}

void SvgWriter::rectangle(Point corner, double width, double height, const Stroke& stroke) {
    out_ += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="none"{}/>)"
                        "\n",
                        svg_number(corner.x), svg_number(corner.y), svg_number(width), svg_number(height),
                        stroke_attributes(stroke));
}

void SvgWriter::filled_rectangle(Point corner, double width, double height, std::string_view fill) {
    out_ += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)"
                        "\n",
                        svg_number(corner.x), svg_number(corner.y), svg_number(width), svg_number(height), fill);
}

void SvgWriter::text(Point at, std::string_view text, const TextStyle& style) {
    out_ += text_open_tag(at, style);
    out_ += escape_xml(text);
    out_ += "</text>\n";
}

void SvgWriter::text(Point at, const std::vector<TextRun>& runs, const TextStyle& style) {
    out_ += text_open_tag(at, style);
    // Each run after a superscript comes down to the baseline again.
    const double rise = superscript_rise_em * style.size;
    bool raised = false;
    for (const TextRun& run : runs) {
        std::string attributes;
        // A dy shift carries over to the text after it, so it is written only where the height
        // changes. At size 7, "10", a raised "−6" and ")" get no shift, -2.80 and 2.80; a second
        // superscript in a row would get none.
        if (run.superscript != raised)
            attributes += fmt::format(R"( dy="{}")", svg_number(run.superscript ? -rise : rise));
        if (run.superscript) {
            attributes += fmt::format(R"( font-size="{}")", svg_number(style.size * superscript_scale));
        }
        out_ += "<tspan" + attributes + ">";
        raised = run.superscript;
        out_ += escape_xml(run.text);
        out_ += "</tspan>";
    }
    out_ += "</text>\n";
}

// Callable only on an rvalue, since it moves the text out: the writer is spent afterwards.
std::string SvgWriter::finish() && {
    out_ += "</svg>\n";
    return std::move(out_);
}

}  // namespace tarnek
