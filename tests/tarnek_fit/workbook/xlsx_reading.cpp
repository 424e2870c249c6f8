/*
 * Runs `unzip` to pull single XML parts out of a workbook and picks out the values the tests
 * compare, by plain text search rather than an XML parser. `read_workbook` first fetches the
 * style, shared string and property parts, then turns the first two into lookup tables, because a
 * cell in a worksheet holds only indexes into them. `read_sheet` then goes through each
 * worksheet's cells, resolving those indexes and placing each cell by its reference. `bold_style`
 * goes back to the kept style XML for fonts, which the tables leave out. A part that cannot be
 * extracted, or an index past the end of its table, ends in an exception.
 */
#include "xlsx_reading.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <sys/wait.h>

namespace tarnek::testing {
namespace {

// The value of attribute `name` in an element's start tag, or "".
std::string attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    // The leading space makes the whole attribute name match: without it, asking for `s` would
    // also find the end of `spans="1:3"`. The value comes back still escaped, so callers unescape
    // it where it is free text.
    const std::size_t start = tag.find(key);
    if (start == std::string::npos) return "";
    const std::size_t from = start + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

// Replaces the five predefined XML entities in one pass. Replaced text is not looked at again, so
// `&amp;lt;` becomes `&lt;` and not `<`. Anything else that starts with `&`, such as a numeric
// reference, is copied as it stands.
std::string unescaped(const std::string& xml) {
    static constexpr std::pair<const char*, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (std::size_t i = 0; i < xml.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : entities) {
            const std::string_view e(entity);
            if (xml.compare(i, e.size(), e) == 0) {
                out += c;
                i += e.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += xml[i++];
    }
    return out;
}

// The texts between each <open ...> and </close> in turn.
std::vector<std::string> contents_of(const std::string& xml, const std::string& open, const std::string& close) {
    std::vector<std::string> out;
    // The next search begins at the closing tag just found. If there is none, the text runs to the
    // end of `xml` and the search from `npos` ends the loop.
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        const std::size_t body = xml.find('>', at) + 1;
        const std::size_t end = xml.find(close, body);
        out.push_back(xml.substr(body, end - body));
        at = end;
    }
    return out;
}

std::vector<std::string> shared_strings(const std::string& xml) {
    std::vector<std::string> out;
    for (const std::string& item : contents_of(xml, "<si>", "</si>")) {
        const std::vector<std::string> texts = contents_of(item, "<t", "</t>");
        // An item without a `<t>` still adds an empty string, since cells refer to these texts by
        // their place in the list.
        out.push_back(texts.empty() ? "" : unescaped(texts.front()));
    }
    return out;
}

// "C12" as zero-based (row 11, column 2).
std::pair<std::size_t, std::size_t> position(const std::string& ref) {
    std::size_t column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        // Letters are digits of base 26 that run from 1 to 26, with no zero: "AA" gives 1, then 1
        // * 26 + 1 = 27, which is column 26 once counted from zero.
        column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    }
    return {std::stoul(ref.substr(i)) - 1, column - 1};
}

// The format code of each cell format in styles.xml, in the order of cellXfs:
// "" for the built-in general format.
std::vector<std::string> format_codes(const std::string& styles_xml) {
    std::vector<std::pair<std::string, std::string>> custom;
    const std::vector<std::string> num_fmts = contents_of(styles_xml, "<numFmts", "</numFmts>");
    if (!num_fmts.empty()) {
        const std::string& list = num_fmts.front();
        // The space after the name keeps a search for one element from stopping at a longer name
        // that begins the same way, such as `<numFmts`.
        for (std::size_t at = list.find("<numFmt "); at != std::string::npos; at = list.find("<numFmt ", at + 1)) {
            const std::string tag = list.substr(at, list.find('>', at) - at);
            custom.emplace_back(attribute(tag, "numFmtId"), unescaped(attribute(tag, "formatCode")));
        }
    }
    std::vector<std::string> codes;
    const std::string cell_xfs = contents_of(styles_xml, "<cellXfs", "</cellXfs>").at(0);
    for (std::size_t at = cell_xfs.find("<xf "); at != std::string::npos; at = cell_xfs.find("<xf ", at + 1)) {
        const std::string id = attribute(cell_xfs.substr(at, cell_xfs.find('>', at) - at), "numFmtId");
        std::string code;
        for (const auto& [custom_id, custom_code] : custom) {
            // An id with no custom code leaves `code` empty, so built-in formats other than the
            // general one read as "" too.
            if (custom_id == id) code = custom_code;
        }
        codes.push_back(code);
    }
    return codes;
}

// Takes the cells in file order, but places each by its `r` attribute, so rows and columns the XML
// skips become default cells: no value, style 0 and an empty format.
ReadSheet read_sheet(const std::string& name, std::string xml, const std::vector<std::string>& strings,
                     const std::vector<std::string>& codes) {
    ReadSheet sheet{name, std::move(xml), {}};
    std::size_t width = 0;
    for (std::size_t at = sheet.xml.find("<c "); at != std::string::npos; at = sheet.xml.find("<c ", at + 1)) {
        const std::size_t tag_end = sheet.xml.find('>', at);
        const std::string tag = sheet.xml.substr(at, tag_end - at);
        ReadCell cell;
        const std::string style = attribute(tag, "s");
        // Without an `s` attribute the cell keeps style 0, and so gets the first cell format's
        // code.
        if (!style.empty()) cell.style = std::stoi(style);
        cell.number_format = codes.at(static_cast<std::size_t>(cell.style));
        // A tag that ends in `/` has no body. Looking for `</c>` from there would run into a later
        // cell and take its value, so the cell stays blank with only its style.
        if (tag.back() != '/') {
            const std::size_t end = sheet.xml.find("</c>", tag_end);
            const std::string body = sheet.xml.substr(tag_end + 1, end - tag_end - 1);
            const std::vector<std::string> values = contents_of(body, "<v", "</v>");
            if (!values.empty()) {
                if (attribute(tag, "t") == "s") {
                    // For type `s` the `<v>` text is an index into the shared strings, not the
                    // text itself.
                    cell.value = strings.at(std::stoul(values.front()));
                } else if (attribute(tag, "t").empty()) {
                    cell.value = std::strtod(values.front().c_str(), nullptr);
                } else {
                    throw std::runtime_error("unexpected cell type in " + tag);
                }
            }
        }
        const auto [row, column] = position(attribute(tag, "r"));
        if (sheet.rows.size() <= row) sheet.rows.resize(row + 1);
        if (sheet.rows[row].size() <= column) sheet.rows[row].resize(column + 1);
        sheet.rows[row][column] = std::move(cell);
        width = std::max(width, column + 1);
    }
    // The full width is known only after the last cell, so the rows are evened out here; a row
    // with no cells becomes a row of blanks.
    for (auto& row : sheet.rows) row.resize(width);
    return sheet;
}

}  // namespace

std::string unzipped(const std::filesystem::path& archive, const std::string& member) {
    const std::string command = "unzip -p '" + archive.string() + "' '" + member + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The exit status is there only once the pipe is closed, after the output was read to its end.
    // Output from a run that failed is thrown away with the exception.
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("failed (is unzip installed?): " + command);
    }
    return out;
}

ReadWorkbook read_workbook(const std::filesystem::path& archive) {
    ReadWorkbook book;
    book.styles_xml = unzipped(archive, "xl/styles.xml");
    book.shared_strings_xml = unzipped(archive, "xl/sharedStrings.xml");
    book.core_xml = unzipped(archive, "docProps/core.xml");
    const std::vector<std::string> strings = shared_strings(book.shared_strings_xml);
    const std::vector<std::string> codes = format_codes(book.styles_xml);
    const std::string workbook_xml = unzipped(archive, "xl/workbook.xml");
    // The library numbers the worksheet parts in the order of the sheets.
    std::size_t number = 1;
    // `<sheet ` with its space passes over the enclosing `<sheets>`. The loop moves `number` on
    // with each match, so the third sheet listed is read from `sheet3.xml`.
    for (std::size_t at = workbook_xml.find("<sheet "); at != std::string::npos;
         at = workbook_xml.find("<sheet ", at + 1), ++number) {
        const std::string tag = workbook_xml.substr(at, workbook_xml.find('>', at) - at);
        const std::string part = "xl/worksheets/sheet" + std::to_string(number) + ".xml";
        book.sheets.push_back(read_sheet(unescaped(attribute(tag, "name")), unzipped(archive, part), strings, codes));
    }
    return book;
}

// Follows two indexes: `style` picks an `<xf>` in `cellXfs`, and its `fontId` picks a `<font>` in
// the font list. With `fontId="1"`, the second font decides. Either index past its list throws.
bool bold_style(const std::string& styles_xml, int style) {
    const std::string cell_xfs = contents_of(styles_xml, "<cellXfs", "</cellXfs>").at(0);
    std::vector<std::string> xfs;
    for (std::size_t at = cell_xfs.find("<xf "); at != std::string::npos; at = cell_xfs.find("<xf ", at + 1)) {
        xfs.push_back(cell_xfs.substr(at, cell_xfs.find('>', at) - at));
    }
    const std::string font_id = attribute(xfs.at(static_cast<std::size_t>(style)), "fontId");
    const std::vector<std::string> fonts =
        contents_of(contents_of(styles_xml, "<fonts", "</fonts>").at(0), "<font>", "</font>");
    return fonts.at(std::stoul(font_id)).find("<b/>") != std::string::npos;
}

}  // namespace tarnek::testing
