#pragma once
// Where the report's links lead: each data set's section, and its
// estimates and warnings there.

#include <cstddef>
#include <string>

namespace tarnek {

// Of the i-th data set, counted from 0: "data-set-1", "data-set-1-estimates",
// "data-set-1-warnings".
std::string data_set_anchor(std::size_t index);
std::string estimates_anchor(std::size_t index);
std::string warnings_anchor(std::size_t index);

}  // namespace tarnek
