#pragma once
// One row of a table read by its header: the sample it belongs to, then its
// observation, or why it cannot be read.

#include <optional>
#include <string>

#include "core/models/observation.hpp"
#include "tarnek_fit/input/table_header.hpp"
#include "tarnek_fit/input/table_rows.hpp"

namespace tarnek {

// Which data set a row belongs to, told before its values are read, so that
// an error in them costs only its own sample's data set.
struct RowSample {
    bool skipped = false;               // every field empty: no row at all
    std::optional<std::string> sample;  // the sample, whatever else fails; none without a sample column
    std::string error;                  // why the row cannot be read, when told already
};

struct Row {
    RowSample place;
    Observation observation;
    bool missing = false;  // a missing concentration or rate: the observation is left out
    std::string error;     // why the row cannot be read; empty when it is read
};

// A row split into at least the header's needed fields (as many as there are).
RowSample row_sample(const TableRow& split, const TableRows& rows, const Header& header);

// Concentration and rate are read as the free-form reader reads a real, the
// type as it reads an integer, and each field must be that number and
// nothing else; a missing concentration or rate leaves its observation out.
Row read_row(const TableRow& split, const TableRows& rows, const Header& header);

}  // namespace tarnek
