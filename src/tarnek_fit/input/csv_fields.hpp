#pragma once
// One line of a CSV file split into its fields.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnek {

struct CsvField {
    std::string text;       // without its quotes and the blanks around it
    std::size_t start = 0;  // offset in the line of its first character (a quote when quoted)
};

struct CsvLine {
    std::vector<CsvField> fields;  // the first ones, as many as were asked for
    std::size_t field_count = 0;   // every field of the line
    std::string error;             // empty when the line splits
    std::size_t error_at = 0;      // offset in the line that the error points at
};

// Fields are separated by `delimiter` (a comma, a semicolon or a tab) and lose
// the blanks and tabs around them (a tab that is not the delimiter). A field
// may be enclosed in double quotes, within which the delimiter is text and ""
// stands for one quote; nothing but blanks may follow its closing quote. A
// quote inside an unquoted field is text. Only the first `kept_fields` fields
// are kept, so that a line of endless delimiters costs no memory; the rest
// are still checked and counted.
CsvLine split_csv_line(std::string_view line, std::size_t kept_fields, char delimiter = ',');
// The same into `out`, whose storage is reused from line to line.
void split_csv_line(std::string_view line, std::size_t kept_fields, char delimiter, CsvLine& out);

// Whether a record that has come to the end of `line` is within a quoted
// field, so that its next line continues the field; `inside` when `line`
// itself begins within one. Quotes are read as split_csv_line reads them.
bool ends_inside_quotes(std::string_view line, char delimiter, bool inside);

// The delimiter of a header line: of comma, semicolon and tab the one found
// most often outside quotes; a comma when there is none.
char detect_delimiter(std::string_view header);

}  // namespace tarnek
