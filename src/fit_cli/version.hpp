/*
 * Gives the fit version as a compile-time constant that its includers share.
 */
#pragma once

#include <string_view>

namespace tarnek {

inline constexpr std::string_view fit_version = "1.0.0";

}  // namespace tarnek
