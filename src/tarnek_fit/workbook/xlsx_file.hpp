#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

// Writes `sheets` as one workbook straight to `file`, headings bold, the
// heading row (and a sheet's frozen columns) frozen, widths from
// column_widths. Nothing is checked or kept safe about `file` itself: it is
// a scratch file of the caller's. A sheet with more rows than a sheet holds
// fails as the library refuses it. Returns nullopt, or why it failed.
std::optional<std::string> write_xlsx(const std::string& file, const std::vector<SheetTable>& sheets);

}  // namespace tarnek
