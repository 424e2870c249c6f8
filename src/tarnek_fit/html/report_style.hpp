#pragma once

#include <string_view>

namespace tarnek {

// The report's whole style sheet, for screens and for A4 pages.
std::string_view report_style();

// What follows it in a report with comparisons, whose tables of pairs wrap
// long names.
std::string_view comparisons_style();

}  // namespace tarnek
