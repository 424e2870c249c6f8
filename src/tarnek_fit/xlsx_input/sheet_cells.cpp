/*
 * Converts a worksheet's XML tree into rows of typed cells, or into one message saying what is
 * wrong. sheet_cells hands each row element to a SheetReader, which works out row and column
 * numbers, checks that they ascend and asks cell_value for the content of each cell. cell_value
 * chooses the reading by the cell's type attribute and consults the workbook context for shared
 * strings, date styles and the date system. The first problem fails the whole sheet, and the rows
 * gathered before it are dropped.
 */
#include "tarnek_fit/xlsx_input/sheet_cells.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <variant>

#include "tarnek_fit/xlsx_input/cell_references.hpp"
#include "tarnek_fit/xlsx_input/shared_strings.hpp"

namespace tarnek {
namespace {

// The result is a view into the caller's characters, so these must outlive it. Numbers need the
// trimming because std::from_chars skips no leading whitespace and the readers below refuse
// anything left over at the end.
std::string_view trimmed(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// The text quoted for a message, cut short when long: it comes from the file.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::string quote = "'";
    if (text.size() <= longest) {
        quote.append(text);
    } else {
        // With a two-byte character at bytes 39 and 40, byte 40 is a continuation byte, so the cut
        // moves back to 39 and the character is dropped whole.
        std::size_t cut = longest;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not within a character
        quote.append(text.substr(0, cut)).append("...");
    }
    quote += '\'';
    return quote;
}

std::optional<double> finite_number(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses text such as "12abc", of which from_chars would read just the 12. The
    // isfinite check is needed because from_chars accepts "inf" and "nan" as numbers.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::size_t> index_number(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a minus sign, a value too large for size_t and trailing characters all end here,
    // so a caller gets either the whole text as an index or nothing.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string shortest_text(double value) {
    // The shortest form of a double takes at most 24 characters, as in "-2.2250738585072014e-308",
    // so to_chars has room enough. It writes no terminating zero, which is why the string is built
    // up to `end`.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// A cell's value: the cell, nothing for an empty cell, or what is wrong
// with it (said after "Sheet1!C7: ").
struct CellValue {
    std::optional<XlsxCell> cell;
    std::string problem;
};

CellValue text_cell(CellKind kind, std::string text, double number = 0.0) {
    // Column 0 is a placeholder: cell_value does not know the place of the cell, and add_row fills
    // it in.
    return {XlsxCell{0, kind, std::move(text), number}, {}};
}

// The file stores dates as plain numbers, so the cell's style alone tells them apart. A cell
// without a readable style index is a number. A date cell keeps its serial in `number` beside the
// text.
CellValue number_cell(double number, pugi::xml_node element, const WorkbookContext& workbook) {
    const std::optional<std::size_t> style = index_number(element.attribute("s").value());
    if (style && shows_date(workbook.styles, *style)) {
        // A serial that is no date (negative, past year 9999) stays the number it is.
        if (std::optional<std::string> date = serial_date_text(number, workbook.date_system)) {
            return text_cell(CellKind::date, std::move(*date), number);
        }
    }
    return text_cell(CellKind::number, shortest_text(number), number);
}

CellValue cell_value(pugi::xml_node element, const WorkbookContext& workbook) {
    // A cell without a type attribute holds a number.
    const std::string_view type = element.attribute("t") ? element.attribute("t").value() : "n";
    if (type == "inlineStr") {
        const pugi::xml_node item = child_element(element, "is");
        if (!item) return {};
        return text_cell(CellKind::text, string_item_text(item));
    }
    const pugi::xml_node value_element = child_element(element, "v");
    if (!value_element) return {};  // no value, or a formula not yet computed
    const std::string stored = element_text(value_element);
    const std::string_view value = trimmed(stored);
    // Blank content is an empty cell, with one exception: type "str" without a formula goes on to
    // its own case below and is listed as an empty text.
    if (value.empty() && (type != "str" || child_element(element, "f"))) return {};
    if (type == "n") {
        const std::optional<double> number = finite_number(value);
        if (!number) return {std::nullopt, "a number that cannot be read, " + quoted(value)};
        return number_cell(*number, element, workbook);
    }
    if (type == "s") {
        const std::optional<std::size_t> index = index_number(value);
        if (!index) return {std::nullopt, "a shared string index that cannot be read, " + quoted(value)};
        // Indexes count from 0, so with three strings an index of 2 is the last one accepted and 3
        // is refused.
        if (*index >= workbook.shared_strings.size())
            return {std::nullopt, "a shared string the workbook does not hold"};
        return text_cell(CellKind::text, workbook.shared_strings[*index]);
    }
    // Takes `stored` and not the trimmed `value`, since spaces at either end belong to the text.
    if (type == "str") return text_cell(CellKind::text, unescaped_text(stored));
    if (type == "b") {
        if (value == "1" || value == "true") return text_cell(CellKind::boolean, "TRUE");
        if (value == "0" || value == "false") return text_cell(CellKind::boolean, "FALSE");
        return {std::nullopt, "a boolean that cannot be read, " + quoted(value)};
    }
    if (type == "e") return text_cell(CellKind::error, std::string(value));
    if (type == "d") {
        const std::optional<StoredDate> date = stored_date(value, workbook.date_system);
        if (!date) return {std::nullopt, "a date that cannot be read, " + quoted(value)};
        return text_cell(CellKind::date, date->text, date->serial);
    }
    return {std::nullopt, "a cell of an unknown type, " + quoted(type)};
}

// Gives, for example, "row number 'abc' cannot be read"; the caller puts the sheet's label in
// front.
std::string reference_problem(std::string_view what, std::string_view text, ReferenceProblem problem) {
    return std::string(what) + " " + quoted(text) +
           (problem == ReferenceProblem::out_of_range ? " out of range" : " cannot be read");
}

// Reads the rows one by one, keeping the place of the last row and cell.
class SheetReader {
public:
    // The label is built once for all messages. The context is held by reference and must outlive
    // the reader.
    SheetReader(std::string_view sheet_name, const WorkbookContext& workbook)
        : label_(sheet_label(sheet_name)), workbook_(workbook) {}

    // Adds the row's cells; false, with the error, when the row has a fault.
    bool add_row(pugi::xml_node element) {
        // A row without a number follows the one before it: after row 5 it is row 6.
        int number = last_row_ + 1;
        if (const pugi::xml_attribute r = element.attribute("r")) {
            const std::variant<int, ReferenceProblem> read = parse_row_number(r.value());
            if (const auto* problem = std::get_if<ReferenceProblem>(&read)) {
                return fail(label_ + ": " + reference_problem("row number", r.value(), *problem));
            }
            number = std::get<int>(read);
            if (number == last_row_) return fail(label_ + ": row " + std::to_string(number) + " is repeated");
            if (number < last_row_) {
                return fail(label_ + ": row " + std::to_string(number) + " is out of order (it follows row " +
                            std::to_string(last_row_) + ")");
            }
        } else if (last_row_ == sheet_rows) {
            return fail(label_ + ": a row past row " + std::to_string(sheet_rows));
        }
        // Set before the cells are read and whether or not there are any, so an empty row still
        // counts for the numbering and order of the rows after it.
        last_row_ = number;
        XlsxRow row{number, {}};
        // One before column A, so that a first cell without a reference lands in column 0.
        int last_column = -1;
        const bool read = visit_children(element, "c", [&](pugi::xml_node cell_element) {
            // Cells are numbered like rows: one without a reference that follows C1 is in column
            // 3, which is D.
            int column = last_column + 1;
            if (const pugi::xml_attribute r = cell_element.attribute("r")) {
                const std::variant<CellPosition, ReferenceProblem> read_reference = parse_cell_reference(r.value());
                if (const auto* problem = std::get_if<ReferenceProblem>(&read_reference)) {
                    return fail(label_ + ": " + reference_problem("cell reference", r.value(), *problem));
                }
                const CellPosition position = std::get<CellPosition>(read_reference);
                column = position.column;
                // Built from the cell's own reference, so a message about a wrong row shows the
                // cell as the file names it.
                const std::string place = label_ + "!" + cell_reference(column, position.row);
                if (position.row != number) {
                    return fail(place + ": the cell is listed in row " + std::to_string(number));
                }
                if (column == last_column) return fail(place + ": the cell is repeated");
                if (column < last_column) {
                    return fail(place + ": the cell is out of order (it follows " +
                                cell_reference(last_column, number) + ")");
                }
            } else if (column == sheet_columns) {
                return fail(label_ + ": a cell past column " + last_column_letters + " in row " +
                            std::to_string(number));
            }
            // Moves on for empty cells as well. Otherwise a later cell without a reference would
            // slide left into the place of an empty one.
            last_column = column;
            CellValue value = cell_value(cell_element, workbook_);
            if (!value.problem.empty()) {
                return fail(label_ + "!" + cell_reference(column, number) + ": " + value.problem);
            }
            if (value.cell) {
                value.cell->column = column;
                row.cells.push_back(std::move(*value.cell));
            }
            return true;
        });
        if (!read) return false;
        if (!row.cells.empty()) rows_.push_back(std::move(row));
        return true;
    }

    // Callable on an rvalue alone because it moves the rows and the error out, after which the
    // reader has nothing left to give.
    SheetCells result() && { return {std::move(rows_), std::move(error_)}; }

private:
    // Returns false so that a caller can record the message and report the failure in one return
    // statement, from add_row as well as from its cell callback.
    bool fail(std::string error) {
        error_ = std::move(error);
        return false;
    }

    std::string label_;
    const WorkbookContext& workbook_;
    // Row numbers start at 1, so 0 stands for "no row yet" and makes a first row without a number
    // row 1.
    int last_row_ = 0;
    std::vector<XlsxRow> rows_;
    std::string error_;
};

}  // namespace

std::string sheet_label(std::string_view sheet_name) {
    // An empty name starts out as not plain and is therefore shown as a pair of quotes, not as
    // nothing.
    bool plain = !sheet_name.empty();
    for (const char c : sheet_name) {
        // Bytes of characters past ASCII count as letters: "Lägern" needs no quotes.
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '.' || static_cast<unsigned char>(c) >= 0x80);
    }
    if (plain) return std::string(sheet_name);
    std::string label = "'";
    for (const char c : sheet_name) {
        label += c;
        // The name Bob's data becomes 'Bob''s data', so a quote within the name cannot be taken
        // for the closing one.
        if (c == '\'') label += '\'';
    }
    return label + "'";
}

SheetCells sheet_cells(const pugi::xml_document& worksheet, std::string_view sheet_name,
                       const WorkbookContext& workbook) {
    SheetReader reader(sheet_name, workbook);
    // child_element gives a null node for a null parent, so the two lookups can be chained without
    // a check between them.
    const pugi::xml_node data = child_element(child_element(worksheet, "worksheet"), "sheetData");
    const bool read = visit_children(data, "row", [&](pugi::xml_node row) { return reader.add_row(row); });
    SheetCells cells = std::move(reader).result();
    // Keeps the rule that rows and an error are never returned together.
    if (!read) cells.rows.clear();
    return cells;
}

}  // namespace tarnek
