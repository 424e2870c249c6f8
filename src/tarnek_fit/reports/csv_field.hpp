#pragma once

#include <string>
#include <string_view>

namespace tarnek {

// A CSV field: the text as it is, or in double quotes with its quotes
// doubled when it holds a comma, a quote or a line end.
std::string csv_field(std::string_view text);

}  // namespace tarnek
