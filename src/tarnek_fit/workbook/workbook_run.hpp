#pragma once
// What the workbook's About sheet says of the run that made it: what the
// command line knows and the workbook cannot find for itself.

#include <cstdint>
#include <string>
#include <vector>

#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

struct WorkbookRun {
    std::string version;                   // of tarnek-fit
    std::int64_t date = 0;                 // of every output, seconds since 1970-01-01T00:00:00Z
    std::vector<std::string> input_files;  // as given, made safe
    FitOptions options;
    bool decimal_comma = false;             // asked for in every CSV file
    std::vector<std::string> column_names;  // the user's own names of the columns: "conc=Substrate"
};

}  // namespace tarnek
