#include "tarnek_fit/workbook/xlsx_file.hpp"

#include <cstddef>
#include <variant>

#include <xlsxwriter.h>

#include "tarnek_fit/workbook/column_widths.hpp"

namespace tarnek {
namespace {

// The library frees everything a workbook holds only when it closes it, so
// a workbook left part way is closed too (into the caller's scratch file).
class OpenWorkbook {
public:
    explicit OpenWorkbook(const std::string& file) {
        lxw_workbook_options options{};
        workbook_ = workbook_new_opt(file.c_str(), &options);
    }
    ~OpenWorkbook() {
        if (workbook_ != nullptr) workbook_close(workbook_);
    }
    OpenWorkbook(const OpenWorkbook&) = delete;
    OpenWorkbook& operator=(const OpenWorkbook&) = delete;

    lxw_workbook* get() const { return workbook_; }

    lxw_error close() {
        const lxw_error error = workbook_close(workbook_);
        workbook_ = nullptr;
        return error;
    }

private:
    lxw_workbook* workbook_ = nullptr;
};

struct CellWriter {
    lxw_worksheet* sheet;
    lxw_row_t row;
    lxw_col_t column;

    lxw_error operator()(std::monostate) const { return LXW_NO_ERROR; }
    lxw_error operator()(const std::string& text) const {
        return worksheet_write_string(sheet, row, column, text.c_str(), nullptr);
    }
    lxw_error operator()(double number) const { return worksheet_write_number(sheet, row, column, number, nullptr); }
};

lxw_error fill_sheet(lxw_worksheet* sheet, const SheetTable& table, lxw_format* heading) {
    const std::vector<double> widths = column_widths(table);
    for (std::size_t c = 0; c < table.headings.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        if (lxw_error e = worksheet_set_column(sheet, column, column, widths[c], nullptr)) return e;
        const char* text = table.headings[c].c_str();
        if (lxw_error e = worksheet_write_string(sheet, 0, column, text, heading)) return e;
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<SheetCell>& cells = table.rows[r];
        for (std::size_t c = 0; c < cells.size() && c < table.headings.size(); ++c) {
            const CellWriter writer{sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c)};
            if (lxw_error e = std::visit(writer, cells[c])) return e;
        }
    }
    worksheet_freeze_panes(sheet, 1, static_cast<lxw_col_t>(table.frozen_columns));
    return LXW_NO_ERROR;
}

}  // namespace

std::optional<std::string> write_xlsx(const std::string& file, const std::vector<SheetTable>& sheets) {
    OpenWorkbook workbook(file);
    if (workbook.get() == nullptr) return "the workbook cannot be made";
    lxw_format* heading = workbook_add_format(workbook.get());
    if (heading == nullptr) return "the workbook cannot be made";
    format_set_bold(heading);
    for (const SheetTable& table : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), table.name.c_str());
        if (sheet == nullptr) return table.name + ": the sheet cannot be made";
        if (const lxw_error e = fill_sheet(sheet, table, heading)) return lxw_strerror(e);
    }
    if (const lxw_error e = workbook.close()) return lxw_strerror(e);
    return std::nullopt;
}

}  // namespace tarnek
