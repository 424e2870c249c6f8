/*
 * Makes one-based ids from a zero-based index; the suffixed forms build on the first, so all three
 * change together.
 */
#include "tarnek_fit/html/anchors.hpp"

#include <fmt/format.h>

namespace tarnek {

std::string data_set_anchor(std::size_t index) { return fmt::format("data-set-{}", index + 1); }
std::string estimates_anchor(std::size_t index) { return data_set_anchor(index) + "-estimates"; }
std::string warnings_anchor(std::size_t index) { return data_set_anchor(index) + "-warnings"; }

}  // namespace tarnek
