#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

// Writes `sheets` as one workbook straight to `file`, headings bold and
// wrapped, the heading row (and a sheet's frozen columns) frozen, widths from
// column_widths, each number in the format number_format gives it in its
// column's notation, and `created` (seconds since 1970-01-01T00:00:00Z) as
// the document's creation date, so that the same sheets give the same
// bytes. Nothing is checked or kept safe about `file` itself: it is
// a scratch file of the caller's. A sheet with more rows than a sheet holds
// fails as the library refuses it. Returns nullopt, or why it failed.
std::optional<std::string> write_xlsx(const std::string& file, const std::vector<SheetTable>& sheets,
                                      std::int64_t created);

}  // namespace tarnek
