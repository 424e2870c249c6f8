#pragma once
// What stands around the summary and the sections: the page's head with its
// style, the version and the options of the run, and the page's end.

#include <cstddef>
#include <string>
#include <string_view>

#include "tarnek_fit/results/fit_options.hpp"

namespace tarnek {

// Up to the options section, which counts the `data_sets` and the `failed`;
// the style of the comparisons' tables too `with_comparisons`.
std::string report_head(const FitOptions& options, std::string_view version, std::size_t data_sets, std::size_t failed,
                        bool with_comparisons = false);

std::string_view report_tail();

}  // namespace tarnek
