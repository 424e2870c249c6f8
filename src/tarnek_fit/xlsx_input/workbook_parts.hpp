#pragma once
// What a workbook's package says about the workbook: its sheets in order,
// the part each sheet is in, its date system and its shared strings and
// styles parts.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/xlsx_input/serial_dates.hpp"
#include "tarnek_fit/xlsx_input/zip_archive.hpp"

namespace tarnek {

enum class SheetKind {
    worksheet,   // a sheet of cells
    chartsheet,  // a chart alone
    other,       // a dialog sheet, a macro sheet or anything else
};

struct WorkbookSheet {
    std::string name;
    SheetKind kind = SheetKind::other;
    std::string relationship_id;      // how the workbook names its part
    std::optional<std::string> part;  // the archive member, when a relationship names one
};

struct WorkbookParts {
    std::string workbook_part;  // "xl/workbook.xml", or where the package says it is
    std::string relationships_part;
    std::vector<WorkbookSheet> sheets;  // in the workbook's order
    DateSystem date_system = DateSystem::from_1900;
    std::optional<std::string> shared_strings_part;
    std::optional<std::string> styles_part;
    std::string error;  // empty when read, else why the archive is no readable workbook
};

WorkbookParts read_workbook_parts(ZipArchive& archive);

}  // namespace tarnek
