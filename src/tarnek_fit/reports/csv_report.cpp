/*
 * Turns fits into comma-separated lines by walking one list of columns, so that a column's heading
 * and its values stand at the same position. Each column's value function returns a variant, and
 * FieldText appends the alternative it holds to the line. format_csv builds the whole table;
 * csv_header and csv_row build single lines through the same two helpers.
 */
#include "tarnek_fit/reports/csv_report.hpp"

#include <string_view>
#include <variant>

#include "tarnek_fit/reports/csv_field.hpp"
#include "tarnek_fit/reports/number_text.hpp"
#include "tarnek_fit/reports/summary_columns.hpp"

namespace tarnek {
namespace {

// Appends each kind of value as its field.
struct FieldText {
    std::string& line;
    void operator()(const std::string& text) const { line += csv_field(text); }
    void operator()(int count) const { line += std::to_string(count); }
    void operator()(double number) const { append_shortest(line, number); }
};

// The columns, made once: each data set's line reads them, on any thread.
const std::vector<SummaryColumn>& columns_once() {
    // The language runs this initialisation once, even when several threads arrive here together.
    static const std::vector<SummaryColumn> columns = summary_columns();
    return columns;
}

// The headings are plain words and need no quoting.
std::string header_line(const std::vector<SummaryColumn>& columns) {
    std::string line;
    for (const SummaryColumn& column : columns) {
        if (!line.empty()) line += ',';
        line += column.heading;
    }
    return line + "\n";
}

std::string data_set_line(const std::vector<SummaryColumn>& columns, const DataSetFit& fit) {
    std::string line;
    line.reserve(1024);
    // A flag rather than line.empty(), because the first field may itself be empty and must still
    // be followed by its comma.
    bool first = true;
    for (const SummaryColumn& column : columns) {
        if (!first) line += ',';
        first = false;
        std::visit(FieldText{line}, column.value(fit));
    }
    line += '\n';
    return line;
}

}  // namespace

std::string format_csv(const std::vector<DataSetFit>& fits) {
    const std::vector<SummaryColumn> columns = summary_columns();
    std::string out = header_line(columns);
    for (const DataSetFit& fit : fits) out += data_set_line(columns, fit);
    return out;
}

std::string csv_header() { return header_line(columns_once()); }

std::string csv_row(const DataSetFit& fit) { return data_set_line(columns_once(), fit); }

}  // namespace tarnek
