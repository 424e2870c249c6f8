// Every format text of the minimiser's report is a valid format, including
// those of the stages the recorded runs never reach.

#include <string_view>

#include <gtest/gtest.h>

#include "tarnek/minimiser_report/report_records.hpp"
#include "tarnek/record_format/format_notation.hpp"

namespace tarnek {
namespace {

TEST(MinimiserReportFormats, AllParse) {
    const std::string_view formats[] = {
        progress_header_format, progress_format,           limit_exceeded_format,     last_simplex_rms_format,
        centroid_format,        centroid_value_format,     evidence_format,           minimum_found_format,
        minimum_at_format,      minimum_value_format,      surface_header_format,     not_positive_definite_format,
        surface_minimum_format, surface_caution_format,    true_value_format,         rank_format,
        covariance_note_format, information_header_format, correlation_header_format, further_evaluations_format,
        matrix_row_format,      matrix_block_end_format,
    };
    for (const std::string_view format : formats) EXPECT_TRUE(parse_format(format).valid) << format;
}

}  // namespace
}  // namespace tarnek
