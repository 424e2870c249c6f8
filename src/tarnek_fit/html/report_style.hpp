#pragma once

#include <string_view>

namespace tarnek {

// The report's whole style sheet, for screens and for A4 pages.
std::string_view report_style();

}  // namespace tarnek
