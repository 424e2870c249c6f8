/*
 * Streams the fits into a workbook: each one's rows are made, handed to the writer and dropped
 * before the next one's. If opening fails, its error is returned before any row is made.
 */
#include "tarnek_fit/workbook/workbook.hpp"

#include <variant>

#include "tarnek_fit/workbook/workbook_rows.hpp"
#include "tarnek_fit/workbook/workbook_writer.hpp"

namespace tarnek {

std::optional<std::string> write_workbook(const std::string& path, const std::vector<DataSetFit>& fits,
                                          const WorkbookRun& run) {
    std::variant<WorkbookWriter, std::string> opened = WorkbookWriter::open(path, run);
    if (std::string* error = std::get_if<std::string>(&opened)) return std::move(*error);
    WorkbookWriter& writer = std::get<WorkbookWriter>(opened);
    for (const DataSetFit& fit : fits) writer.add(workbook_rows(fit));
    return writer.finish();
}

}  // namespace tarnek
