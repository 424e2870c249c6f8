/*
 * Reads the relationships listed for a part and resolves their targets to archive member names.
 * relationships_part_of says which member lists a part's relationships, relationships_in reads
 * that member once parsed, is_of_kind picks entries by type, and target_part turns a target into a
 * name without a leading slash.
 */
#include "tarnek_fit/xlsx_input/relationships.hpp"

#include <cstring>
#include <vector>

namespace tarnek {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A target is a URI: a part name with a space is written "my%20sheet.xml".
std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be there; otherwise the "%" is kept as it stands, as in "50%" or
        // "%zz". Decoding is done once: "%2520" becomes "%20", not a space.
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

std::vector<Relationship> relationships_in(const pugi::xml_document& document) {
    std::vector<Relationship> relationships;
    visit_children(child_element(document, "Relationships"), "Relationship", [&](pugi::xml_node element) {
        // An absent attribute reads as empty text, so a relationship without a TargetMode counts
        // as internal.
        relationships.push_back({element.attribute("Id").value(), element.attribute("Type").value(),
                                 element.attribute("Target").value(),
                                 std::strcmp(element.attribute("TargetMode").value(), "External") == 0});
        return true;
    });
    return relationships;
}

bool is_of_kind(const Relationship& relationship, std::string_view kind) {
    const std::string_view type = relationship.type;
    // The type must be longer than the kind, so that there is a character before it to test.
    // Requiring a slash there keeps "sheet" from matching ".../worksheet".
    return type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
           type[type.size() - kind.size() - 1] == '/';
}

std::string relationships_part_of(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::optional<std::string> target_part(std::string_view source_part, std::string_view target) {
    // A fragment or query names a place within a part, not another part.
    target = target.substr(0, target.find_first_of("#?"));
    // Tested after the cut, so a target that is only a fragment, such as "#Sheet2", names no part
    // either.
    if (target.empty() || target.back() == '/') return std::nullopt;  // a folder, not a part
    std::string path;
    if (!target.empty() && target.front() == '/') {
        path = percent_decoded(target);
    } else {
        const std::size_t slash = source_part.rfind('/');
        // A source part without a folder, or the package itself (""), leaves the path empty, so
        // the target is taken from the root.
        if (slash != std::string_view::npos) path = std::string(source_part.substr(0, slash + 1));
        path += percent_decoded(target);
    }
    // From "xl/worksheets/sheet1.xml", the target "../drawings/drawing1.xml" makes the path
    // "xl/worksheets/../drawings/drawing1.xml"; ".." drops "worksheets", which leaves
    // "xl/drawings/drawing1.xml". Escapes are decoded before this split, so an escaped slash or
    // dot acts like a written one.
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // With no folder left to drop, the target would climb out of the package.
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    if (segments.empty()) return std::nullopt;
    std::string part = segments.front();
    for (std::size_t i = 1; i < segments.size(); ++i) part += "/" + segments[i];
    return part;
}

}  // namespace tarnek
