#pragma once
// The relationships of a workbook's parts: which part a relationship names,
// and the relationships part that lists those of a part.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/xlsx_input/xml_part.hpp"

namespace tarnek {

struct Relationship {
    std::string id;
    std::string type;    // the whole type, a URI ending in its kind: ".../worksheet"
    std::string target;  // as written: relative to the source part's folder, or absolute from "/"
    bool external = false;
};

// The relationships a parsed relationships part lists, in its order.
std::vector<Relationship> relationships_in(const pugi::xml_document& document);

// Whether the relationship's type is of that kind ("worksheet", "sharedStrings"):
// the last segment of its type, whichever namespace the type is written in.
bool is_of_kind(const Relationship& relationship, std::string_view kind);

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for the
// package itself ("").
std::string relationships_part_of(std::string_view part);

// The archive member a target names, seen from `source_part`: percent
// escapes decoded, "." and ".." followed. Nothing when it leaves the
// package or names no part.
std::optional<std::string> target_part(std::string_view source_part, std::string_view target);

}  // namespace tarnek
