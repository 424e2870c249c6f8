#pragma once
// Colours of the figures, from the Okabe-Ito palette, which readers with
// any common colour-vision deficiency can tell apart.

#include <string_view>

namespace tarnek::palette {

inline constexpr std::string_view black = "#000000";
inline constexpr std::string_view orange = "#E69F00";
inline constexpr std::string_view sky_blue = "#56B4E9";
inline constexpr std::string_view bluish_green = "#009E73";
inline constexpr std::string_view blue = "#0072B2";
inline constexpr std::string_view vermillion = "#D55E00";
inline constexpr std::string_view reddish_purple = "#CC79A7";

inline constexpr std::string_view series_12c = vermillion;
inline constexpr std::string_view series_13c = blue;
inline constexpr std::string_view reference_grey = "#999999";

}  // namespace tarnek::palette
