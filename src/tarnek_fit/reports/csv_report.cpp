#include "tarnek_fit/reports/csv_report.hpp"

#include <string_view>
#include <variant>

#include "tarnek_fit/reports/csv_field.hpp"
#include "tarnek_fit/reports/number_text.hpp"
#include "tarnek_fit/reports/summary_columns.hpp"

namespace tarnek {
namespace {

struct FieldText {
    std::string operator()(const std::string& text) const { return csv_field(text); }
    std::string operator()(int count) const { return std::to_string(count); }
    std::string operator()(double number) const { return shortest(number); }
};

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
    bool first = true;
    for (const SummaryColumn& column : columns) {
        if (!first) line += ',';
        first = false;
        line += std::visit(FieldText{}, column.value(fit));
    }
    return line + "\n";
}

}  // namespace

std::string format_csv(const std::vector<DataSetFit>& fits) {
    const std::vector<SummaryColumn> columns = summary_columns();
    std::string out = header_line(columns);
    for (const DataSetFit& fit : fits) out += data_set_line(columns, fit);
    return out;
}

std::string csv_header() { return header_line(summary_columns()); }

std::string csv_row(const DataSetFit& fit) { return data_set_line(summary_columns(), fit); }

}  // namespace tarnek
