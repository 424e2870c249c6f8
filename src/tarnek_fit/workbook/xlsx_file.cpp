#include "tarnek_fit/workbook/xlsx_file.hpp"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <map>
#include <variant>

#include <xlsxwriter.h>

#include "tarnek_fit/workbook/column_widths.hpp"
#include "tarnek_fit/workbook/number_format.hpp"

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

// One format of the workbook for each number format code, made when first
// asked for; the workbook owns them.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook* workbook) : workbook_(workbook) {}

    lxw_format* operator()(const std::string& code) {
        const auto found = formats_.find(code);
        if (found != formats_.end()) return found->second;
        lxw_format* format = workbook_add_format(workbook_);
        if (format != nullptr) format_set_num_format(format, code.c_str());
        formats_.emplace(code, format);
        return format;
    }

private:
    lxw_workbook* workbook_;
    std::map<std::string, lxw_format*> formats_;
};

struct CellWriter {
    lxw_worksheet* sheet;
    lxw_row_t row;
    lxw_col_t column;
    Notation notation;
    NumberFormats& formats;

    lxw_error operator()(std::monostate) const { return LXW_NO_ERROR; }
    lxw_error operator()(const std::string& text) const {
        return worksheet_write_string(sheet, row, column, text.c_str(), nullptr);
    }
    lxw_error operator()(const SheetNumber& number) const {
        lxw_format* format = formats(number_format(number, notation).code);
        if (format == nullptr) return LXW_ERROR_MEMORY_MALLOC_FAILED;
        return worksheet_write_number(sheet, row, column, number.value, format);
    }
};

// The height of a row of the default font, in points.
constexpr double line_height = 15;

// Nothing, or why the sheet could not be written.
std::optional<std::string> fill_sheet(lxw_worksheet* sheet, const SheetToWrite& table, lxw_format* heading,
                                      NumberFormats& formats) {
    int lines = 1;
    for (std::size_t c = 0; c < table.headings.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        if (lxw_error e = worksheet_set_column(sheet, column, column, table.widths[c], nullptr)) return lxw_strerror(e);
        const char* text = table.headings[c].c_str();
        if (lxw_error e = worksheet_write_string(sheet, 0, column, text, heading)) return lxw_strerror(e);
        lines = std::max(lines, heading_lines(table.headings[c], table.widths[c]));
    }
    // Long headings wrap: the row is made high enough for them, since not
    // every spreadsheet grows a row to fit by itself.
    if (lines > 1) {
        if (lxw_error e = worksheet_set_row(sheet, 0, line_height * lines, nullptr)) return lxw_strerror(e);
    }
    std::vector<SheetCell> cells;
    for (lxw_row_t row = 1;; ++row) {
        const RowRead read = table.next_row(cells);
        if (read == RowRead::end) break;
        if (read == RowRead::failed) return table.name + ": its rows put aside cannot be read back";
        for (std::size_t c = 0; c < cells.size() && c < table.headings.size(); ++c) {
            const CellWriter writer{sheet, row, static_cast<lxw_col_t>(c), table.notations[c], formats};
            if (lxw_error e = std::visit(writer, cells[c])) return lxw_strerror(e);
        }
    }
    worksheet_freeze_panes(sheet, 1, static_cast<lxw_col_t>(table.frozen_columns));
    return std::nullopt;
}

}  // namespace

SheetToWrite sheet_to_write(const SheetTable& table) {
    SheetToWrite out{table.name, table.headings, table.frozen_columns, column_notations(table), {}, {}};
    out.widths = column_widths(table, out.notations);
    out.next_row = [&table, next = std::size_t{0}](std::vector<SheetCell>& row) mutable {
        if (next == table.rows.size()) return RowRead::end;
        row = table.rows[next++];
        return RowRead::row;
    };
    return out;
}

std::optional<std::string> write_xlsx(const std::string& file, const std::vector<SheetToWrite>& sheets,
                                      std::int64_t created) {
    OpenWorkbook workbook(file);
    if (workbook.get() == nullptr) return "the workbook cannot be made";
    // The library takes a creation time of 0 for "now", which would make
    // every run's bytes differ: the first second stands in for it.
    lxw_doc_properties properties{};
    properties.created = static_cast<std::time_t>(std::max<std::int64_t>(created, 1));
    if (const lxw_error e = workbook_set_properties(workbook.get(), &properties)) return lxw_strerror(e);
    lxw_format* heading = workbook_add_format(workbook.get());
    if (heading == nullptr) return "the workbook cannot be made";
    format_set_bold(heading);
    format_set_text_wrap(heading);
    format_set_align(heading, LXW_ALIGN_VERTICAL_TOP);
    NumberFormats formats(workbook.get());
    for (const SheetToWrite& table : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), table.name.c_str());
        if (sheet == nullptr) return table.name + ": the sheet cannot be made";
        if (std::optional<std::string> error = fill_sheet(sheet, table, heading, formats)) return error;
    }
    if (const lxw_error e = workbook.close()) return lxw_strerror(e);
    return std::nullopt;
}

}  // namespace tarnek
