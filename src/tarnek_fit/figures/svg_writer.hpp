#pragma once
// Builds one SVG document as text: the few shapes the figures are drawn
// from, in user units of points, every text escaped.

#include <string>
#include <string_view>
#include <vector>

namespace tarnek {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Stroke {
    std::string_view colour = "#000000";
    double width = 0.5;
    std::string_view dash = "";  // an SVG dash array ("2 1.5"), or empty for a solid line
};

enum class TextAnchor { start, middle, end };

struct TextStyle {
    double size = 7.0;
    TextAnchor anchor = TextAnchor::start;
    double rotation = 0.0;  // degrees about the text's position
    std::string_view fill = "#000000";
};

// A piece of one text; a superscript is set smaller and raised.
struct TextRun {
    std::string text;
    bool superscript = false;
};

// &, <, >, " and ' as entities, so that any text can stand in character data
// and in attribute values of XML and of HTML.
std::string escape_xml(std::string_view text);

// How wide a text is likely to be set in a sans-serif face: a little wider
// than the average character, so that texts kept this far apart never touch.
double estimated_text_width(std::string_view text, double size);
double estimated_text_width(const std::vector<TextRun>& runs, double size);

// The text as it fits within `width`: whole when it does, otherwise with "…"
// in place of characters in its middle, so that its beginning and its end
// (where names of one input differ) both show.
std::string fitted_text(std::string_view text, double width, double size);

// The text in lines that each fit within `width`, broken at its spaces; a
// word longer than a line stands on a line of its own.
std::vector<std::string> wrapped_lines(std::string_view text, double width, double size);

// A coordinate or length with two decimals, never "-0.00"; clamped to a
// million points either way, far off any page, so that the text stays short.
std::string svg_number(double x);

class SvgWriter {
public:
    // A fixed-size figure: `width` by `height` points, on a white ground.
    SvgWriter(double width, double height, std::string_view title);

    void line(Point from, Point to, const Stroke& stroke);
    void polyline(const std::vector<Point>& points, const Stroke& stroke);
    // `opacity` below 1 lets what was drawn before show through.
    void polygon(const std::vector<Point>& points, std::string_view fill, double opacity = 1.0);
    void circle(Point centre, double radius, std::string_view fill);
    void rectangle(Point corner, double width, double height, const Stroke& stroke);
    void filled_rectangle(Point corner, double width, double height, std::string_view fill);
    void text(Point at, std::string_view text, const TextStyle& style);
    void text(Point at, const std::vector<TextRun>& runs, const TextStyle& style);

    std::string finish() &&;

private:
    std::string out_;
};

}  // namespace tarnek
