/*
 * Reads one sheet of a workbook held in memory, from zip bytes to rows of cells. read_xlsx_sheet
 * opens the archive, has the workbook's parts located, chooses the sheet, loads the shared strings
 * and styles, and then parses the sheet's own part and converts its cells. Each step needs the
 * ones before it, and the first failure ends the read with its reason. The name is stored as soon
 * as a sheet is chosen, so later failures still carry it.
 */
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

#include <utility>

#include "tarnek_fit/xlsx_input/cell_styles.hpp"
#include "tarnek_fit/xlsx_input/package_parts.hpp"
#include "tarnek_fit/xlsx_input/shared_strings.hpp"
#include "tarnek_fit/xlsx_input/sheet_cells.hpp"
#include "tarnek_fit/xlsx_input/workbook_parts.hpp"
#include "tarnek_fit/xlsx_input/zip_archive.hpp"

namespace tarnek {
namespace {

bool same_in_ascii_case(std::string_view a, std::string_view b) {
    // Folds A to Z alone, whatever the locale. Other bytes must match exactly, so "LÄGERN" does
    // not match "lägern".
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct ChosenSheet {
    // Points into the vector given to choose_sheet, which must outlive this and stay unchanged.
    const WorkbookSheet* sheet = nullptr;  // one of the workbook's, when found
    std::string error;
};

ChosenSheet choose_sheet(const std::vector<WorkbookSheet>& sheets, const std::optional<std::string>& name) {
    if (sheets.empty()) return {nullptr, "the workbook has no sheets"};
    // Takes the first sheet whatever its kind; read_xlsx_sheet refuses it later if it holds no
    // cells.
    if (!name) return {&sheets.front(), {}};
    // The exact pass runs over all sheets first, so an exact name wins even when a sheet listed
    // earlier differs from it in case alone.
    for (const WorkbookSheet& sheet : sheets) {
        if (sheet.name == *name) return {&sheet, {}};
    }
    // Two sheets of a workbook never differ in case alone, so this is the one meant.
    const WorkbookSheet* found = nullptr;
    for (const WorkbookSheet& sheet : sheets) {
        if (!same_in_ascii_case(sheet.name, *name)) continue;
        // A second match makes the name ambiguous: with sheets "Data" and "DATA", asking for
        // "data" finds neither and ends in the message below.
        if (found != nullptr) {
            found = nullptr;
            break;
        }
        found = &sheet;
    }
    if (found != nullptr) return {found, {}};
    std::string names;
    for (const WorkbookSheet& sheet : sheets) names += (names.empty() ? "" : ", ") + sheet.name;
    return {nullptr, "the workbook has no sheet named '" + *name + "' (its sheets: " + names + ")"};
}

std::string not_cells(const WorkbookSheet& sheet, SheetKind kind) {
    return "the sheet '" + sheet.name + "' is " +
           (kind == SheetKind::chartsheet ? "a chart sheet, not a sheet of cells" : "not a sheet of cells");
}

// The strings and the styles a sheet's cells refer to: a workbook that has
// no part for them has none.
struct WorkbookExtras {
    std::vector<std::string> shared_strings;
    CellStyles styles;
    std::string error;
};

WorkbookExtras read_extras(ZipArchive& archive, const WorkbookParts& parts) {
    WorkbookExtras extras;
    if (parts.shared_strings_part) {
        // `part` lives in this block alone, so its tree is freed before the styles are parsed.
        const PackagePart part = read_package_part(archive, *parts.shared_strings_part);
        // A missing part is let through here; cell_value refuses a cell whose index lies beyond
        // the strings that were read.
        if (part.status == PartStatus::failed) return {{}, {}, part.error};
        extras.shared_strings = shared_strings_in(part.document);
    }
    if (parts.styles_part) {
        const PackagePart part = read_package_part(archive, *parts.styles_part);
        if (part.status == PartStatus::failed) return {{}, {}, part.error};
        extras.styles = cell_styles_in(part.document);
    }
    return extras;
}

}  // namespace

// substr shortens its count for input under four bytes, so short or empty input compares unequal.
bool looks_like_zip(std::string_view bytes) { return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

XlsxSheet read_xlsx_sheet(std::string_view bytes, const std::optional<std::string>& sheet,
                          std::size_t max_decompressed) {
    XlsxSheet result;
    // Moves `result` out through the captured reference, so a call must be returned at once and
    // `result` not used after it.
    const auto failed = [&result](std::string error) {
        result.error = std::move(error);
        return std::move(result);
    };
    OpenedArchive opened = ZipArchive::open(bytes, max_decompressed);
    if (!opened.archive) return failed("not a workbook: the zip archive cannot be read (" + opened.reason + ")");
    ZipArchive& archive = *opened.archive;

    const WorkbookParts parts = read_workbook_parts(archive);
    if (!parts.error.empty()) return failed(parts.error);
    const ChosenSheet chosen = choose_sheet(parts.sheets, sheet);
    if (chosen.sheet == nullptr) return failed(chosen.error);
    const WorkbookSheet& workbook_sheet = *chosen.sheet;
    result.name = workbook_sheet.name;
    // Checked before the kind, because a sheet whose id matches no relationship also has kind
    // `other` and would be reported as not holding cells, hiding the real reason.
    if (!workbook_sheet.part) {
        return failed("the sheet '" + workbook_sheet.name + "' has no part: " + parts.relationships_part +
                      " names none for '" + workbook_sheet.relationship_id + "'");
    }
    if (workbook_sheet.kind != SheetKind::worksheet) return failed(not_cells(workbook_sheet, workbook_sheet.kind));

    // The strings and styles first, so that their trees are gone before the sheet's is made.
    const WorkbookExtras extras = read_extras(archive, parts);
    if (!extras.error.empty()) return failed(extras.error);

    const PackagePart part = read_package_part(archive, *workbook_sheet.part);
    if (part.status == PartStatus::missing) {
        return failed("the sheet '" + workbook_sheet.name + "' is missing: the workbook has no " +
                      *workbook_sheet.part);
    }
    if (part.status == PartStatus::failed) return failed(part.error);
    // The relationship only claims a kind; the root element shows what the part holds. Without
    // this check another kind of document would have no sheet data to find and would pass for an
    // empty sheet.
    const pugi::xml_node root = part.document.document_element();
    if (local_name(root.name()) != "worksheet") {
        return failed(not_cells(workbook_sheet,
                                local_name(root.name()) == "chartsheet" ? SheetKind::chartsheet : SheetKind::other));
    }
    SheetCells cells = sheet_cells(part.document, workbook_sheet.name,
                                   WorkbookContext{extras.shared_strings, extras.styles, parts.date_system});
    result.rows = std::move(cells.rows);
    result.error = std::move(cells.error);
    return result;
}

}  // namespace tarnek
