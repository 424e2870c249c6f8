#pragma once
// How inputs are read: what a line and a data set may hold before an input
// is refused as one that cannot be legitimate (limits on a line and a data
// set, not on a file, so that a batch of a million data sets is still read),
// and what a CSV file's header and numbers are taken to mean.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarnek {

// One of the columns read ("conc", "rate", "type" or "sample") under the
// name a file's header gives it.
struct ColumnAlias {
    std::string column;
    std::string header;
};

struct InputOptions {
    std::size_t max_line = std::size_t{1} << 20;          // bytes of one line (1 MiB)
    std::size_t max_observations = 10'000'000;            // of one data set
    std::size_t max_decompressed = std::size_t{1} << 30;  // bytes of a workbook's parts, unpacked (1 GiB)
    std::size_t read_chunk = std::size_t{64} << 10;       // bytes of a file read at once (tests make it small)
    bool decimal_comma = false;        // numbers in text have a decimal comma, whatever a CSV file's delimiter
    std::optional<std::string> sheet;  // the workbook sheet read; the first when not given
    std::vector<ColumnAlias> columns;  // the user's own names of the columns
    // A column of a table whose value on a data set's rows names the family
    // it is compared in: read by its header name, in any case, with or
    // without a unit, as a column the user names.
    std::optional<std::string> family_column;
};

// The names a ColumnAlias may give a column for.
inline constexpr const char* aliased_columns[] = {"conc", "rate", "type", "sample"};

}  // namespace tarnek
