#pragma once
// The XML of one part of a workbook, read with pugixml. Elements are found
// by their local name: writers differ in the namespace prefixes they use
// ("x:row" is "row").

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tarnek {

struct XmlPart {
    pugi::xml_document document;  // empty unless well-formed
    std::string error;            // empty when well-formed, else why not (naming the part)
};

XmlPart parse_xml_part(std::string_view bytes, const std::string& part_name);

std::string_view local_name(const char* qualified_name);

// The first child element of that local name (an empty node when none).
pugi::xml_node child_element(pugi::xml_node parent, std::string_view name);

// The value of the attribute of that local name with a namespace prefix,
// such as "r:id" (an empty attribute when none).
pugi::xml_attribute prefixed_attribute(pugi::xml_node element, std::string_view name);

// The element's character data, every text and CDATA child joined.
std::string element_text(pugi::xml_node element);

// Calls visit(child) for each child element of that local name, in order,
// as long as visit returns true; returns whether it always did.
template <class Visit>
bool visit_children(pugi::xml_node parent, std::string_view name, Visit&& visit) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name && !visit(child)) return false;
    }
    return true;
}

}  // namespace tarnek
