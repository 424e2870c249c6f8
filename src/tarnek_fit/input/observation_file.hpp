#pragma once
// An observation file as the console program reads it: concentration, rate
// and carbon type, free-form, one read of three items per observation.

#include <string_view>

#include "tarnek_fit/input/input_data_set.hpp"

namespace tarnek {

// Reads every observation of `contents` with the console program's own
// free-form reader, so that a file it reads gives the same values here; only
// the number of observations is not capped. A value that cannot be read gives
// "name:line:column: ...", a file ending inside an observation
// "name:line: incomplete observation at the end of the file", a file without
// any observation "name: no observations".
InputDataSet read_observation_file(std::string_view name, std::string_view contents);

}  // namespace tarnek
