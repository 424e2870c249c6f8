/*
 * Parses XML parts and looks up nodes by name without regard to the namespace prefix, so "x:row"
 * is found as "row". parse_xml_part yields a tree or an error. The node lookups accept null nodes
 * and answer with null or empty results, so callers can chain them and check once at the end.
 */
#include "tarnek_fit/xlsx_input/xml_part.hpp"

#include <cctype>
#include <cstring>

namespace tarnek {

XmlPart parse_xml_part(std::string_view bytes, const std::string& part_name) {
    XmlPart part;
    // Whitespace alone is kept where it is an element's only text, as in a
    // cell's string of one space; between elements it is dropped. pugixml
    // expands no entity a document declares, so a small part stays small.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // load_buffer parses a copy of its own, so the tree does not depend on `bytes` afterwards.
    const pugi::xml_parse_result result =
        part.document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!result) {
        std::string description = result.description();
        if (!description.empty()) {
            description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
        }
        part.error =
            part_name + " is not well-formed XML: " + description + " at offset " + std::to_string(result.offset);
        // pugixml keeps what it had parsed before the error; the reset makes sure no half-read
        // tree is used.
        part.document.reset();
    }
    return part;
}

// The view points into the given name and is valid as long as that is.
std::string_view local_name(const char* qualified_name) {
    const std::string_view name(qualified_name);
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child_element(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name) return child;
    }
    return {};
}

pugi::xml_attribute prefixed_attribute(pugi::xml_node element, std::string_view name) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        const char* colon = std::strrchr(attribute.name(), ':');
        // An attribute without a prefix does not match, nor does a name that starts with the
        // colon.
        if (colon != nullptr && colon != attribute.name() && std::string_view(colon + 1) == name) return attribute;
    }
    return {};
}

std::string element_text(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // An element's text may be split over several nodes: "ab" as plain text followed by "c" in
        // a CDATA section gives "abc". Text inside child elements is left out.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

}  // namespace tarnek
