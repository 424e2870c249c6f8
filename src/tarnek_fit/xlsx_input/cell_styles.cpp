/*
 * Works out, for each cell style, whether it shows a number as a date or time. cell_styles_in
 * first judges the format codes the workbook writes out, then looks up each style's format id
 * among them, falling back on the built-in ids. The result is indexed by style, which is how
 * shows_date reads it.
 */
#include "tarnek_fit/xlsx_input/cell_styles.hpp"

#include <charconv>
#include <map>
#include <string>

namespace tarnek {
namespace {

// Nothing unless the whole attribute is an unsigned number: an absent or empty one fails in
// from_chars, and "14x" stops before the end.
std::optional<unsigned> format_id(pugi::xml_attribute attribute) {
    const std::string_view text = attribute.value();
    unsigned id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}

}  // namespace

bool is_built_in_date_format(unsigned id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

bool is_date_format_code(std::string_view code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        switch (code[i]) {
            case '"': {
                const std::size_t close = code.find('"', i + 1);
                // An unclosed quote or bracket ends the scan with no date found, since a date
                // letter before it would already have returned.
                if (close == std::string_view::npos) return false;
                // The loop's own step then moves past the closing mark, so the "d" in "[Red]0.00"
                // is not taken for a day.
                i = close;
                break;
            }
            case '[': {
                const std::size_t close = code.find(']', i + 1);
                if (close == std::string_view::npos) return false;
                i = close;
                break;
            }
            case '\\':
            case '_':
            case '*':
                ++i;  // the next character is shown (or its width kept), not read as a code
                break;
            case 'y':
            case 'Y':
            case 'm':
            case 'M':
            case 'd':
            case 'D':
            case 'h':
            case 'H':
            case 's':
            case 'S':
                return true;
            default:
                break;
        }
    }
    return false;
}

CellStyles cell_styles_in(const pugi::xml_document& styles) {
    const pugi::xml_node style_sheet = child_element(styles, "styleSheet");
    std::map<unsigned, bool> written_formats;  // the formats the workbook writes out, whether each shows a date
    visit_children(child_element(style_sheet, "numFmts"), "numFmt", [&](pugi::xml_node format) {
        if (const std::optional<unsigned> id = format_id(format.attribute("numFmtId"))) {
            // If an id is written twice, the later code wins.
            written_formats[*id] = is_date_format_code(format.attribute("formatCode").value());
        }
        return true;
    });
    CellStyles cell_styles;
    visit_children(child_element(style_sheet, "cellXfs"), "xf", [&](pugi::xml_node xf) {
        // A style without a readable format shows numbers as General does.
        const unsigned id = format_id(xf.attribute("numFmtId")).value_or(0);
        // A written format goes before the built-in meaning of its id: if the workbook writes id
        // 14 as "0.00", its styles show no date. Each xf visited adds one entry, even with an
        // unreadable id, so later styles keep their index.
        const auto written = written_formats.find(id);
        cell_styles.shows_date.push_back(written != written_formats.end() ? written->second
                                                                          : is_built_in_date_format(id));
        return true;
    });
    return cell_styles;
}

bool shows_date(const CellStyles& styles, std::size_t style) {
    // A style index past the end counts as no date, which also covers a workbook without styles.
    return style < styles.shows_date.size() && styles.shows_date[style];
}

}  // namespace tarnek
