#pragma once
// The records of the minimiser's report: their format texts, exactly as the
// report file shows them, and one writer per record or block of records.
// Whether a record is written at all is the caller's decision.

#include <cstdint>
#include <span>
#include <string_view>

#include "tarnek/record_format/format_value.hpp"

namespace tarnek {

class FormatWriter;
class RecordSink;

// Where the report's records go.
struct MinimiserReport {
    FormatWriter& writer;
    RecordSink& sink;
};

// The search.
inline constexpr std::string_view progress_header_format =
    "(' PROGRESS REPORT EVERY',I4,' FUNCTION EVALUATIONS'/,      ' EVAL.  FUNC.',15X,'PARAMETER VALUES')";
inline constexpr std::string_view progress_format = "(/I4, 2X, G12.5, 2X, 5G12.5, 3(/20X, 5G12.5))";
inline constexpr std::string_view limit_exceeded_format = "(' NO. OF FUNCTION EVALUATIONS EXCEEDS',I5)";
inline constexpr std::string_view last_simplex_rms_format = "(' RMS OF FUNCTION VALUES OF LAST SIMPLEX =',G14.6)";
inline constexpr std::string_view centroid_format = "(' CENTROID OF LAST SIMPLEX =',4(/1X,6G13.5))";
inline constexpr std::string_view centroid_value_format = "(' FUNCTION VALUE AT CENTROID =',G14.6)";
inline constexpr std::string_view evidence_format = "(/' EVIDENCE OF CONVERGENCE')";
inline constexpr std::string_view minimum_found_format = "(//' MINIMUM FOUND AFTER',I5,' FUNCTION EVALUATIONS')";
inline constexpr std::string_view minimum_at_format = "(' MINIMUM AT',4(/1X,6G13.6))";
inline constexpr std::string_view minimum_value_format = "(' FUNCTION VALUE AT MINIMUM =',G14.6)";

// The quadratic surface fit.
inline constexpr std::string_view surface_header_format = "(/' QUADRATIC SURFACE FITTING ABOUT SUPPOSED MINIMUM'/)";
inline constexpr std::string_view not_positive_definite_format =
    "(/' MATRIX OF ESTIMATED SECOND DERIVATIVES NOT +VE DEFN.'/  ' MINIMUM PROBABLY NOT FOUND'/)";
inline constexpr std::string_view surface_minimum_format =
    "(' MINIMUM OF QUADRATIC SURFACE =',G14.6,' AT',             4(/1X,6G13.5))";
inline constexpr std::string_view surface_caution_format =
    "(' IF THIS DIFFERS BY MUCH FROM THE MINIMUM ESTIMATED',     1X,'FROM THE MINIMIZATION,'/"
    "                                      ' THE MINIMUM MAY BE FALSE &/OR THE INFORMATION MATRIX MAY BE',"
    "   1X,'INACCURATE'/)";
inline constexpr std::string_view true_value_format = "(' True func. value at minimum of quadratic = ', g14.6/)";
inline constexpr std::string_view rank_format =
    "(' RANK OF INFORMATION MATRIX =',I3/                        ' GENERALIZED INVERSE OF INFORMATION MATRIX:-')";
inline constexpr std::string_view covariance_note_format =
    "(/' IF THE FUNCTION MINIMIZED WAS -LOG(LIKELIHOOD),'/       ' THIS IS THE COVARIANCE MATRIX OF THE PARAMETERS'/"
    "               ' IF THE FUNCTION WAS A SUM OF SQUARES OF RESIDUALS'/"
    "             ' THIS MATRIX MUST BE MULTIPLIED BY TWICE THE ESTIMATED',"
    "         1X,'RESIDUAL VARIANCE'/' TO OBTAIN THE COVARIANCE MATRIX.'/)";
inline constexpr std::string_view information_header_format = "(' INFORMATION MATRIX:-'/)";
inline constexpr std::string_view correlation_header_format = "(/' CORRELATION MATRIX:-')";
inline constexpr std::string_view further_evaluations_format =
    "(/' A FURTHER',I4,' FUNCTION EVALUATIONS HAVE BEEN USED'/)";

// A packed symmetric matrix: one row piece of at most six elements a record,
// and an empty record closing each block of columns.
inline constexpr std::string_view matrix_row_format = "(1X,6G13.5)";
inline constexpr std::string_view matrix_block_end_format = "(/)";

// Writes one record (or the records of one format) with `leading` values
// followed by the coordinates of `point`.
void write_report_record(const MinimiserReport& report, std::string_view format,
                         std::span<const FormatValue> leading = {}, std::span<const double> point = {});

// The search.
void write_progress_header(const MinimiserReport& report, std::int32_t print_every);
void write_progress(const MinimiserReport& report, std::int32_t n_evals, double value, std::span<const double> point);
void write_limit_block(const MinimiserReport& report, std::int32_t max_evals, double spread,
                       std::span<const double> centroid, double centroid_value);
void write_evidence_block(const MinimiserReport& report, std::span<const double> centroid, double centroid_value);
void write_result_block(const MinimiserReport& report, std::int32_t n_evals, std::span<const double> minimum,
                        double minimum_value);

// The surface fit.
void write_surface_minimum(const MinimiserReport& report, double y_min,
                           std::span<const double> p_min);  // with the caution after it
void write_true_value(const MinimiserReport& report, double value);
void write_rank(const MinimiserReport& report, std::int32_t rank);
void write_further_evaluations(const MinimiserReport& report, std::int32_t n_evals);

// The lower triangle of the packed symmetric `matrix` of order `order`, in
// blocks of six columns: for each block the rows from its first column down,
// each row as one record, then the record closing the block.
void write_packed_matrix(const MinimiserReport& report, std::span<const double> matrix, int order);

}  // namespace tarnek
