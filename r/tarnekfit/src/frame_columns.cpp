/*
 * Turns the columns of an R data frame into FrameColumns, picking one of five conversions by each
 * vector's R type. Double and integer vectors become doubles with a note of how to write them as
 * text. Factors, strings and logicals become a table of text cells and one optional index into it
 * per row, an empty index marking a missing value. Values and strings are copied out of R's
 * memory, and all of it calls R's API.
 */
#include "frame_columns.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>

namespace tarnekfit {

namespace {

using tarnek::CodedColumn;
using tarnek::FrameCell;
using tarnek::FrameColumn;
using tarnek::NumberColumn;
using tarnek::NumberText;

// NA and NaN alike are missing, as an empty field.
NumberColumn double_column(SEXP values) {
    const double* begin = REAL(values);
    NumberColumn column;
    // R's NA for doubles is itself a NaN, so a plain copy carries missing values over without a
    // test per element.
    column.values.assign(begin, begin + XLENGTH(values));
    column.text = NumberText::shortest;
    return column;
}

// R marks a missing integer with the smallest int, which would pass for a number once widened, so
// it becomes NaN here. Every other int is exact as a double.
NumberColumn integer_column(SEXP values) {
    const int* begin = INTEGER(values);
    const R_xlen_t n = XLENGTH(values);
    NumberColumn column;
    column.values.reserve(static_cast<std::size_t>(n));
    for (R_xlen_t i = 0; i < n; ++i)
        column.values.push_back(begin[i] == NA_INTEGER ? std::numeric_limits<double>::quiet_NaN()
                                                       : static_cast<double>(begin[i]));
    column.text = NumberText::integer;
    return column;
}

// A factor: its levels are the cells, its codes count from 1.
CodedColumn factor_column(SEXP values) {
    CodedColumn column;
    const SEXP levels = Rf_getAttrib(values, R_LevelsSymbol);
    // Without character levels the count is 0, so no code passes the range test below and every
    // row is missing.
    const R_xlen_t count = Rf_isString(levels) ? XLENGTH(levels) : 0;
    for (R_xlen_t i = 0; i < count; ++i) {
        const SEXP level = STRING_ELT(levels, i);
        // A level can itself be NA, as addNA() makes it. Its rows have a valid code, so they get
        // the text NA and are not missing.
        column.cells.push_back({level == NA_STRING ? std::string("NA") : std::string(Rf_translateCharUTF8(level)), {}});
    }
    const int* codes = INTEGER(values);
    const R_xlen_t n = XLENGTH(values);
    column.codes.reserve(static_cast<std::size_t>(n));
    for (R_xlen_t i = 0; i < n; ++i) {
        const int code = codes[i];
        // With three levels, codes 1 to 3 become indexes 0 to 2, while NA, 0 or 4 gives an empty
        // index, so no index points outside the cells.
        if (code == NA_INTEGER || code < 1 || code > count)
            column.codes.emplace_back();
        else
            column.codes.emplace_back(static_cast<std::size_t>(code - 1));
    }
    return column;
}

// Text: each distinct string once. R keeps one copy of each string, so the
// string's own address tells the distinct ones apart.
CodedColumn text_column(SEXP values) {
    CodedColumn column;
    std::unordered_map<SEXP, std::size_t> seen;
    const R_xlen_t n = XLENGTH(values);
    column.codes.reserve(static_cast<std::size_t>(n));
    for (R_xlen_t i = 0; i < n; ++i) {
        const SEXP text = STRING_ELT(values, i);
        // Tested before the translation, which would turn NA into the ordinary text "NA".
        if (text == NA_STRING) {
            column.codes.emplace_back();
            continue;
        }
        // The next free cell index is offered and kept only for a new string: "a", "b", "a" gives
        // codes 0, 1, 0.
        const auto [place, added] = seen.try_emplace(text, column.cells.size());
        if (added) column.cells.push_back({std::string(Rf_translateCharUTF8(text)), {}});
        column.codes.emplace_back(place->second);
    }
    return column;
}

// TRUE and FALSE as R writes them: text, not numbers.
CodedColumn logical_column(SEXP values) {
    CodedColumn column;
    // The order matters: FALSE must be cell 0 and TRUE cell 1, as the codes below are the truth
    // values.
    column.cells = {FrameCell{"FALSE", {}}, FrameCell{"TRUE", {}}};
    const int* truths = LOGICAL(values);
    const R_xlen_t n = XLENGTH(values);
    column.codes.reserve(static_cast<std::size_t>(n));
    for (R_xlen_t i = 0; i < n; ++i) {
        if (truths[i] == NA_LOGICAL)
            column.codes.emplace_back();
        else
            column.codes.emplace_back(truths[i] ? 1 : 0);
    }
    return column;
}

}  // namespace

std::vector<FrameColumn> frame_columns(const Rcpp::List& frame) {
    // A frame without names gets as many empty strings as it has columns, so the lookup by
    // position below stays in range.
    const Rcpp::CharacterVector names =
        frame.hasAttribute("names") ? Rcpp::CharacterVector(frame.names()) : Rcpp::CharacterVector(frame.size());
    std::vector<FrameColumn> columns;
    columns.reserve(static_cast<std::size_t>(frame.size()));
    for (R_xlen_t i = 0; i < frame.size(); ++i) {
        const SEXP values = frame[i];
        FrameColumn column;
        const SEXP name = STRING_ELT(names, i);
        column.name = name == NA_STRING ? std::string() : std::string(Rf_translateCharUTF8(name));
        // A factor is stored as an integer vector, so it must be recognised before the INTSXP
        // test, or its codes would be read as numbers.
        if (Rf_isFactor(values))
            column.values = factor_column(values);
        else if (TYPEOF(values) == REALSXP)
            column.values = double_column(values);
        else if (TYPEOF(values) == INTSXP)
            column.values = integer_column(values);
        else if (TYPEOF(values) == STRSXP)
            column.values = text_column(values);
        else if (TYPEOF(values) == LGLSXP)
            column.values = logical_column(values);
        else
            throw Rcpp::exception("a column is neither numbers, text, truth values nor a factor", false);
        columns.push_back(std::move(column));
    }
    return columns;
}

}  // namespace tarnekfit
