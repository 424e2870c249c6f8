#include "tarnek_fit/in_process/frame_table.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "tarnek_fit/input/table_file.hpp"
#include "tarnek_fit/input/table_header.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

namespace {

// The shortest text that reads back to `value`, as Python writes a float:
// positional from 1e-4 up to 1e16 with at least one decimal ("12.0"),
// scientific beyond ("1e-05", "1.5e+16").
std::string python_float_text(double value) {
    // The bounds are doubles themselves, so a value below one has shortest
    // digits below it too.
    const double size = std::fabs(value);
    const bool scientific = value != 0.0 && (size < 1e-4 || size >= 1e16);
    char digits[64];
    const std::to_chars_result written = std::to_chars(
        digits, digits + sizeof digits, value, scientific ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(digits, written.ptr);
    if (!scientific && text.find('.') == std::string::npos) text += ".0";
    return text;
}

// What a column of numbers is read as, which tells when the reader shows a
// number's text: a rate read as a number is never shown, a concentration
// only when it is refused as negative, a type only when it is no whole
// number an int holds; any other column's text is a name or may be shown.
enum class NumberRead { shown, concentration, rate, type };

bool shows_text(NumberRead read, double value) {
    switch (read) {
        case NumberRead::shown:
            return true;
        case NumberRead::concentration:
            return value < 0.0;
        case NumberRead::rate:
            return false;
        case NumberRead::type:
            return !(value == std::trunc(value) && value >= std::numeric_limits<std::int32_t>::min() &&
                     value <= std::numeric_limits<std::int32_t>::max());
    }
    return true;
}

// The text of a number the reader never shows: not empty, so that the field
// is not missing. Writing the shortest text of every number would cost as
// much as the rest of reading a frame.
constexpr char unshown_number = '#';

// A number's field: the number itself and its text. An infinity is text
// alone, so that it fails as "inf" in a CSV file does; NaN is missing.
TableField number_field(double value, NumberText text, NumberRead read) {
    TableField field;
    if (std::isnan(value)) return field;
    if (std::isinf(value)) {
        field.text = value > 0 ? "inf" : "-inf";
        return field;
    }
    field.number = value;
    if (!shows_text(read, value)) {
        field.text.push_back(unshown_number);
        return field;
    }
    if (text == NumberText::python_float) {
        field.text = python_float_text(value);
    } else {
        // Whole numbers and R's numbers alike: the shortest digits that read
        // back, positional or scientific, whichever is shorter.
        char digits[32];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        field.text.assign(digits, written.ptr);
    }
    return field;
}

TableField cell_field(const CodedColumn& column, std::size_t row) {
    TableField field;
    const std::optional<std::size_t> code = column.codes[row];
    if (!code) return field;
    const FrameCell& cell = column.cells[*code];
    field.text = cell.text;
    if (cell.number && std::isfinite(*cell.number)) field.number = cell.number;
    return field;
}

TableField field_at(const FrameColumn& column, std::size_t row, NumberRead read) {
    if (const auto* numbers = std::get_if<NumberColumn>(&column.values))
        return number_field(numbers->values[row], numbers->text, read);
    return cell_field(std::get<CodedColumn>(column.values), row);
}

// The header row, then one row a frame row, none of them checked for a
// count of fields: a frame's cells cannot slip from their columns.
class FrameRows final : public TableRows {
public:
    FrameRows(std::string_view name, const std::vector<FrameColumn>& columns, bool decimal_comma)
        : name_(name),
          columns_(columns),
          rows_(columns.empty() ? 0 : row_count(columns.front())),
          decimal_comma_(decimal_comma),
          reads_(columns.size(), NumberRead::shown) {}

    // The header row, as next() gives it first.
    TableRow header() const {
        TableRow row;
        row.line = 1;
        row.field_count = columns_.size();
        for (std::size_t i = 0; i < columns_.size(); ++i) row.fields.push_back({columns_[i].name, i, {}});
        return row;
    }

    // What the header makes of each column: the conc, rate and type it reads
    // as numbers, unless they name the samples or the families too.
    void read_as(const Header& header) {
        for (const auto& [column, read] :
             {std::pair{Column::conc, NumberRead::concentration}, std::pair{Column::rate, NumberRead::rate},
              std::pair{Column::type, NumberRead::type}}) {
            const std::optional<std::size_t> at = field_of(header, column);
            if (at && at != field_of(header, Column::sample) && at != header.family_field) reads_[*at] = read;
        }
    }

    bool next(TableRow& row, std::size_t kept_fields) override {
        ++calls_;
        // No column is no header: an empty file.
        if (columns_.empty() || next_ > rows_) return false;
        const std::size_t index = next_++;
        // The row's fields keep their memory from one row to the next.
        std::vector<TableField> fields = std::move(row.fields);
        fields.clear();
        row = TableRow{};
        row.fields = std::move(fields);
        row.line = static_cast<int>(std::min<std::size_t>(index + 1, std::numeric_limits<int>::max()));
        row.field_count = columns_.size();
        if (index == 0) {
            row = header();
            return true;
        }
        const std::size_t frame_row = index - 1;
        const std::size_t kept = std::min(kept_fields, columns_.size());
        for (std::size_t i = 0; i < kept; ++i) {
            row.fields.push_back(field_at(columns_[i], frame_row, reads_[i]));
            row.fields.back().start = i;
        }
        // A row is blank only when every cell is missing, those of the
        // columns not read included, as a CSV line is only when every field
        // is empty: a value anywhere keeps its fields in view.
        const auto empty = [](const TableField& f) { return f.text.empty(); };
        if (std::all_of(row.fields.begin(), row.fields.end(), empty)) {
            for (std::size_t i = kept; i < columns_.size(); ++i) {
                row.fields.push_back(field_at(columns_[i], frame_row, reads_[i]));
                row.fields.back().start = i;
            }
        }
        return true;
    }

    std::string field_place(const TableRow& row, std::size_t start) const override {
        return std::string(name_) + ":" + std::to_string(row.line) + ":" + std::to_string(start + 1) + ": ";
    }
    std::string row_place(const TableRow& row) const override {
        return std::string(name_) + ":" + std::to_string(row.line) + ": ";
    }
    bool counts_fields() const override { return false; }
    bool decimal_comma() const override { return decimal_comma_; }
    std::string row_word() const override { return "line"; }

    // Whether the reader asked for a row after the header: it stops at a
    // header it cannot read.
    bool past_header() const { return calls_ > 1; }

private:
    std::string_view name_;
    const std::vector<FrameColumn>& columns_;
    std::size_t rows_;
    bool decimal_comma_;
    std::vector<NumberRead> reads_;  // of each column
    std::size_t next_ = 0;
    std::size_t calls_ = 0;
};

}  // namespace

std::size_t row_count(const FrameColumn& column) {
    if (const auto* numbers = std::get_if<NumberColumn>(&column.values)) return numbers->values.size();
    return std::get<CodedColumn>(column.values).codes.size();
}

FrameRead read_frame(std::string_view name, const std::vector<FrameColumn>& columns, const InputOptions& options) {
    FrameRows rows(name, columns, options.decimal_comma);
    if (!columns.empty()) rows.read_as(read_header(rows.header(), rows, options));
    FrameRead read;
    read.data_sets = read_table(name, rows, options);
    if (!columns.empty() && !rows.past_header() && read.data_sets.size() == 1 &&
        !read.data_sets.front().error.empty()) {
        read.header_error = std::move(read.data_sets.front().error);
        read.data_sets.clear();
    }
    return read;
}

}  // namespace tarnek
