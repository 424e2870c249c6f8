#pragma once
// The cells of one sheet of an xlsx workbook given as bytes in memory: what
// the input room turns into data sets. Every input is untrusted: whatever the
// bytes, the result is the sheet's cells or a reason in `error`.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnek {

// Empty cells are not listed.
enum class CellKind { number, text, boolean, error, date };

struct XlsxCell {
    int column = 0;  // 0-based: A = 0
    CellKind kind = CellKind::text;
    // number: the shortest text that reads back to the same double;
    // text: the string (shared, inline or a formula's cached string), rich-text runs joined;
    // boolean: "TRUE" / "FALSE"; error: as stored, e.g. "#N/A", "#DIV/0!";
    // date: "2026-06-01", or "2026-06-01T12:30:00" when it has a time of day (to the nearest second).
    // A text cell may be empty: a string the workbook stores as empty is listed (a formula's
    // empty result is not: a formula cell is listed only with a cached value).
    // A serial below 1 (a time of day alone) is dated the day before the date system's day 1.
    std::string text;
    double number = 0.0;  // number and date kinds: the stored value (for a cell stored as date text,
                          // its serial in the workbook's date system)
};

struct XlsxRow {
    int row = 0;                  // 1-based, as in the workbook
    std::vector<XlsxCell> cells;  // ascending column, no two of one column
};

struct XlsxSheet {
    std::string name;           // the sheet's own name as the workbook gives it
    std::vector<XlsxRow> rows;  // ascending row; a row with no cell is left out
    std::string error;          // empty when read; else why not, without the file's name
                                // (`name` is set whenever the sheet was found, `rows` empty)
};

// Whether the bytes begin as a zip archive does ("PK\x03\x04"), i.e. are meant as a workbook.
bool looks_like_zip(std::string_view bytes);

// The cells of the workbook's first sheet (in the workbook's sheet order), or
// of the sheet named `sheet` (the exact name, else the one name that differs
// from it in ASCII case only). The parts read may hold at most
// `max_decompressed` bytes together; a workbook past that is refused before
// more than that is decompressed.
XlsxSheet read_xlsx_sheet(std::string_view bytes, const std::optional<std::string>& sheet,
                          std::size_t max_decompressed = std::size_t{1} << 30);

// "C7" for column 2, row 7; columns past Z are AA, AB, ...
std::string cell_reference(int column, int row);

}  // namespace tarnek
