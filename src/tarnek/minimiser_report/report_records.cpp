/*
 * Pairs the report's format texts with their values and hands both to the format writer, which
 * sends the result to the sink. Single records go through write_report_record, which joins scalars
 * and coordinates into one value list; the block writers call it several times in print order.
 * Matrix rows take a direct path to the writer, since their values are already gathered in a list.
 */
#include "tarnek/minimiser_report/report_records.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "core/numeric/packed_index.hpp"
#include "tarnek/record_format/format_writer.hpp"

namespace tarnek {

// The writer takes a single list, so the order here must match the order of the edit descriptors
// in `format`: scalars first, then coordinates. With both spans empty the list is empty, which
// suits formats made of text alone.
void write_report_record(const MinimiserReport& report, std::string_view format, std::span<const FormatValue> leading,
                         std::span<const double> point) {
    std::vector<FormatValue> values;
    values.reserve(leading.size() + point.size());
    values.insert(values.end(), leading.begin(), leading.end());
    for (const double coordinate : point) values.emplace_back(coordinate);
    report.writer.write_formatted(report.sink, format, values);
}

void write_progress_header(const MinimiserReport& report, std::int32_t print_every) {
    const std::array<FormatValue, 1> values{print_every};
    write_report_record(report, progress_header_format, values);
}

// With 7 coordinates, the first five share the line of the count and the value, and the other two
// go on a continuation line. Its 20X equals the width before the first coordinate: 4 + 2 + 12 + 2.
void write_progress(const MinimiserReport& report, std::int32_t n_evals, double value, std::span<const double> point) {
    const std::array<FormatValue, 2> leading{n_evals, value};
    write_report_record(report, progress_format, leading, point);
}

namespace {

// The centroid and its value, with which both the limit block and the evidence
// block end.
void write_centroid(const MinimiserReport& report, std::span<const double> centroid, double centroid_value) {
    write_report_record(report, centroid_format, {}, centroid);
    const std::array<FormatValue, 1> value{centroid_value};
    write_report_record(report, centroid_value_format, value);
}

}  // namespace

void write_limit_block(const MinimiserReport& report, std::int32_t max_evals, double spread,
                       std::span<const double> centroid, double centroid_value) {
    const std::array<FormatValue, 1> limit{max_evals};
    write_report_record(report, limit_exceeded_format, limit);
    const std::array<FormatValue, 1> rms{spread};
    write_report_record(report, last_simplex_rms_format, rms);
    write_centroid(report, centroid, centroid_value);
}

void write_evidence_block(const MinimiserReport& report, std::span<const double> centroid, double centroid_value) {
    write_report_record(report, evidence_format);
    write_centroid(report, centroid, centroid_value);
}

void write_result_block(const MinimiserReport& report, std::int32_t n_evals, std::span<const double> minimum,
                        double minimum_value) {
    const std::array<FormatValue, 1> count{n_evals};
    write_report_record(report, minimum_found_format, count);
    write_report_record(report, minimum_at_format, {}, minimum);
    const std::array<FormatValue, 1> value{minimum_value};
    write_report_record(report, minimum_value_format, value);
}

// `y_min` leads because its G14.6 stands before the coordinate fields in the format.
void write_surface_minimum(const MinimiserReport& report, double y_min, std::span<const double> p_min) {
    const std::array<FormatValue, 1> value{y_min};
    write_report_record(report, surface_minimum_format, value, p_min);
    write_report_record(report, surface_caution_format);
}

void write_true_value(const MinimiserReport& report, double value) {
    const std::array<FormatValue, 1> values{value};
    write_report_record(report, true_value_format, values);
}

void write_rank(const MinimiserReport& report, std::int32_t rank) {
    const std::array<FormatValue, 1> values{rank};
    write_report_record(report, rank_format, values);
}

void write_further_evaluations(const MinimiserReport& report, std::int32_t n_evals) {
    const std::array<FormatValue, 1> values{n_evals};
    write_report_record(report, further_evaluations_format, values);
}

// For order 8 the first block covers columns 1 to 6 in rows 1 to 8, the second columns 7 and 8 in
// rows 7 and 8: 33 + 3 = 36 elements. An order of zero writes nothing, not even a block end.
void write_packed_matrix(const MinimiserReport& report, std::span<const double> matrix, int order) {
    constexpr int block_width = 6;
    std::vector<FormatValue> row_piece;
    row_piece.reserve(block_width);
    for (int first_column = 1; first_column <= order; first_column += block_width) {
        for (int row = first_column; row <= order; ++row) {
            // Stopping at the diagonal keeps column <= row: in the block starting at column 7, row
            // 7 has one element and row 8 two.
            const int last_column = std::min(first_column + block_width - 1, row);
            row_piece.clear();
            for (int column = first_column; column <= last_column; ++column) {
                // Rows, columns and packed positions count from 1, the span from 0.
                row_piece.emplace_back(matrix[static_cast<std::size_t>(packed_position(row, column) - 1)]);
            }
            report.writer.write_formatted(report.sink, matrix_row_format, row_piece);
        }
        // Inside the block loop, so the last block is closed as well.
        report.writer.write_formatted(report.sink, matrix_block_end_format);
    }
}

}  // namespace tarnek
