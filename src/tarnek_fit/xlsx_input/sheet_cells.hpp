#pragma once
// The cells of a worksheet part, with their values read as the workbook's
// shared strings, styles and date system say.

#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/xlsx_input/cell_styles.hpp"
#include "tarnek_fit/xlsx_input/serial_dates.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"
#include "tarnek_fit/xlsx_input/xml_part.hpp"

namespace tarnek {

struct WorkbookContext {
    const std::vector<std::string>& shared_strings;
    const CellStyles& styles;
    DateSystem date_system = DateSystem::from_1900;
};

struct SheetCells {
    std::vector<XlsxRow> rows;
    std::string error;  // empty when read, else why not, naming the sheet and the cell
};

// `sheet_name` names the sheet in messages: "Sheet1!C7: ...".
SheetCells sheet_cells(const pugi::xml_document& worksheet, std::string_view sheet_name,
                       const WorkbookContext& workbook);

// The sheet's name as a message shows it before "!C7": quoted ('My data', with
// a quote within doubled) unless it is letters, digits, "_" and "." only.
std::string sheet_label(std::string_view sheet_name);

}  // namespace tarnek
