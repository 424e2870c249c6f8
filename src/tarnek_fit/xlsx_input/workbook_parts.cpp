/*
 * Finds where in the archive the pieces of a workbook are, without reading any cell.
 * read_workbook_parts follows the package's relationships to the main part, takes the date system
 * and the sheet list from it, and then uses the main part's own relationships to turn sheet ids,
 * shared strings and styles into part names. The order is fixed, as each step needs the part name
 * found by the one before. A failure returns early with `error` set and whatever was found until
 * then still filled in.
 */
#include "tarnek_fit/xlsx_input/workbook_parts.hpp"

#include <string_view>

#include "tarnek_fit/xlsx_input/package_parts.hpp"
#include "tarnek_fit/xlsx_input/relationships.hpp"

namespace tarnek {
namespace {

constexpr const char* usual_workbook_part = "xl/workbook.xml";

// The part the package names as its main document. A package without its
// own relationships, or without that one, is taken to be where a workbook
// usually is.
struct MainPart {
    std::string part;
    std::string error;
};

MainPart main_part(ZipArchive& archive) {
    const std::string relationships_part = relationships_part_of("");
    PackagePart package = read_package_part(archive, relationships_part);
    // A relationships part that is there but cannot be read is an error; a missing one falls
    // through to the usual place.
    if (package.status == PartStatus::failed) return {{}, package.error};
    if (package.status == PartStatus::read) {
        for (const Relationship& relationship : relationships_in(package.document)) {
            if (!is_of_kind(relationship, "officeDocument") || relationship.external) continue;
            // A target that leads to no part is passed over, and the next relationship gets its
            // chance.
            if (std::optional<std::string> part = target_part("", relationship.target)) return {*part, {}};
        }
    }
    return {usual_workbook_part, {}};
}

// The first internal relationship of the kind whose target resolves wins, in the order given.
// Targets are resolved against `source`, the part that owns the relationships.
std::optional<std::string> part_of_kind(const std::vector<Relationship>& relationships, const std::string& source,
                                        std::string_view kind) {
    for (const Relationship& relationship : relationships) {
        if (is_of_kind(relationship, kind) && !relationship.external) {
            if (std::optional<std::string> part = target_part(source, relationship.target)) return part;
        }
    }
    return std::nullopt;
}

// XML booleans have both spellings. A missing attribute reads as an empty string and so counts as
// false.
bool is_true(std::string_view value) { return value == "1" || value == "true"; }

}  // namespace

WorkbookParts read_workbook_parts(ZipArchive& archive) {
    WorkbookParts parts;
    MainPart main = main_part(archive);
    if (!main.error.empty()) {
        parts.error = std::move(main.error);
        return parts;
    }
    parts.workbook_part = std::move(main.part);
    PackagePart workbook = read_package_part(archive, parts.workbook_part);
    if (workbook.status != PartStatus::read) {
        parts.error = workbook.status == PartStatus::missing ? "not a workbook: it has no " + parts.workbook_part
                                                             : std::move(workbook.error);
        return parts;
    }
    const pugi::xml_node root = child_element(workbook.document, "workbook");
    if (!root) {
        parts.error = "not a workbook: its main part " + parts.workbook_part + " is not a workbook";
        return parts;
    }
    // Without this element or attribute the 1900 default stays in place. Every date serial of the
    // workbook is read by this choice.
    if (is_true(child_element(root, "workbookPr").attribute("date1904").value())) {
        parts.date_system = DateSystem::from_1904;
    }

    // A missing relationships part leaves every sheet without a part, which
    // is said of the sheet that is read.
    parts.relationships_part = relationships_part_of(parts.workbook_part);
    PackagePart relationships_xml = read_package_part(archive, parts.relationships_part);
    if (relationships_xml.status == PartStatus::failed) {
        parts.error = std::move(relationships_xml.error);
        return parts;
    }
    const std::vector<Relationship> relationships = relationships_in(relationships_xml.document);

    visit_children(child_element(root, "sheets"), "sheet", [&](pugi::xml_node element) {
        WorkbookSheet sheet;
        sheet.name = element.attribute("name").value();
        // The file chooses the namespace prefix, commonly "r", so the attribute is found by having
        // a prefix and by what follows it.
        sheet.relationship_id = prefixed_attribute(element, "id").value();
        for (const Relationship& relationship : relationships) {
            // The first relationship with the id decides, even if its target is external; a later
            // one with the same id is not looked at.
            if (relationship.id != sheet.relationship_id) continue;
            sheet.kind = is_of_kind(relationship, "worksheet")    ? SheetKind::worksheet
                         : is_of_kind(relationship, "chartsheet") ? SheetKind::chartsheet
                                                                  : SheetKind::other;
            // An external target leaves the sheet without a part, though its kind is known.
            if (!relationship.external) sheet.part = target_part(parts.workbook_part, relationship.target);
            break;
        }
        // Sheets with no matching relationship are listed too, so that choosing by position or
        // name sees them all and the failure is told for the sheet asked for.
        parts.sheets.push_back(std::move(sheet));
        return true;
    });
    parts.shared_strings_part = part_of_kind(relationships, parts.workbook_part, "sharedStrings");
    parts.styles_part = part_of_kind(relationships, parts.workbook_part, "styles");
    return parts;
}

}  // namespace tarnek
