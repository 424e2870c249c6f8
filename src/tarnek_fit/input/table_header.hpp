#pragma once
// A table's header row: which field holds each column read, and what else
// it says (units, the columns not used).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_options.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

enum class Column { conc, rate, type, sample };
constexpr std::size_t column_count = 4;

// Where each column stands in a row, how many fields a row has, and what
// else the header says.
struct Header {
    std::array<std::optional<std::size_t>, column_count> field_of;
    std::size_t field_count = 0;      // of the header
    std::size_t named_fields = 0;     // without the empty ones at its end
    std::size_t needed_fields = 0;    // up to the last column read
    std::vector<std::string> unused;  // the columns not read, as shown
    // The column of InputOptions::family_column, and its header as shown.
    std::optional<std::size_t> family_field;
    std::string family_header;
    std::string conc_unit, rate_unit;
    std::string error;
};

std::optional<std::size_t>& field_of(Header& header, Column column);
std::optional<std::size_t> field_of(const Header& header, Column column);

// The header names, in any case: conc or concentration, rate, type or
// carbon_type, and optionally sample, each with a unit in parentheses or
// brackets if wanted; `options` may name the columns otherwise, and the
// column of the families, which may be one of those read too. A header
// that cannot be read holds the error.
Header read_header(const TableRow& row, const TableRows& rows, const InputOptions& options);

}  // namespace tarnek
