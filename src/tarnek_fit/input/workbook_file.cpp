#include "tarnek_fit/input/workbook_file.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "tarnek_fit/input/input_messages.hpp"
#include "tarnek_fit/input/table_file.hpp"
#include "tarnek_fit/input/table_rows.hpp"
#include "tarnek_fit/xlsx_input/xlsx_sheet.hpp"

namespace tarnek {

namespace {

// A sheet's name as a reference writes it: quoted when it is more than
// letters, digits, points and underscores, with a quote in it doubled.
std::string sheet_in_reference(const std::string& sheet) {
    const bool plain = !sheet.empty() && std::all_of(sheet.begin(), sheet.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain) return sheet;
    std::string quoted = "'";
    for (const char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

class SheetRows final : public TableRows {
public:
    SheetRows(std::string_view name, const XlsxSheet& sheet, bool decimal_comma)
        : name_(name),
          sheet_(sheet),
          shown_sheet_(sheet_in_reference(safe_name(sheet.name))),
          decimal_comma_(decimal_comma) {}

    // A row's cells become its fields by column, the empty ones between and
    // after them (up to `kept_fields`) empty fields, so that a cell left
    // blank reads as an empty field would.
    bool next(TableRow& row, std::size_t kept_fields) override {
        while (next_row_ < sheet_.rows.size()) {
            const XlsxRow& read = sheet_.rows[next_row_++];
            const bool blank =
                std::all_of(read.cells.begin(), read.cells.end(), [](const XlsxCell& c) { return c.text.empty(); });
            if (blank) continue;
            row = TableRow{};
            row.line = read.row;
            const std::size_t width = static_cast<std::size_t>(read.cells.back().column) + 1;
            row.field_count = width;
            // The header keeps every field; a row as many as the header reads.
            const std::size_t padded = kept_fields == std::numeric_limits<std::size_t>::max() ? width : kept_fields;
            row.fields.resize(padded);
            for (std::size_t i = 0; i < padded; ++i) row.fields[i].start = i;
            for (const XlsxCell& cell : read.cells) {
                const auto column = static_cast<std::size_t>(cell.column);
                if (column >= padded) break;
                TableField& field = row.fields[column];
                field.text = cell.text;
                if (cell.kind == CellKind::number) field.number = cell.number;
            }
            return true;
        }
        return false;
    }

    std::string field_place(const TableRow& row, std::size_t start) const override {
        return std::string(name_) + ":" + shown_sheet_ + "!" + cell_reference(static_cast<int>(start), row.line) + ": ";
    }
    std::string row_place(const TableRow& row) const override {
        return std::string(name_) + ":" + shown_sheet_ + ", row " + std::to_string(row.line) + ": ";
    }
    bool counts_fields() const override { return false; }
    bool decimal_comma() const override { return decimal_comma_; }
    std::string row_word() const override { return "row"; }

private:
    std::string_view name_;
    const XlsxSheet& sheet_;
    std::string shown_sheet_;
    bool decimal_comma_;
    std::size_t next_row_ = 0;
};

}  // namespace

std::vector<InputDataSet> read_workbook_file(std::string_view name, std::string_view bytes,
                                             const InputOptions& options) {
    const XlsxSheet sheet = read_xlsx_sheet(bytes, options.sheet, options.max_decompressed);
    if (!sheet.error.empty()) return {unreadable_input(name, std::string(name) + ": " + sheet.error)};
    SheetRows rows(name, sheet, options.decimal_comma);
    return read_table(name, rows, options);
}

}  // namespace tarnek
