#pragma once
// Colours of the figures, from the Okabe-Ito palette, which readers with
// any common colour-vision deficiency can tell apart.

#include <array>
#include <string_view>

namespace tarnek::palette {

inline constexpr std::string_view black = "#000000";
inline constexpr std::string_view orange = "#E69F00";
inline constexpr std::string_view sky_blue = "#56B4E9";
inline constexpr std::string_view bluish_green = "#009E73";
inline constexpr std::string_view blue = "#0072B2";
inline constexpr std::string_view vermillion = "#D55E00";
inline constexpr std::string_view reddish_purple = "#CC79A7";
inline constexpr std::string_view yellow = "#F0E442";

inline constexpr std::string_view series_12c = vermillion;
inline constexpr std::string_view series_13c = blue;
inline constexpr std::string_view reference_grey = "#999999";
// Light enough behind marks and lines, for what is shared across a family.
inline constexpr std::string_view shared_band = "#D9D9D9";

// One colour for each data set drawn together, in this order: the two most
// distinct first, the pale yellow last.
inline constexpr std::array<std::string_view, 8> data_sets{blue,   vermillion, bluish_green, reddish_purple,
                                                           orange, sky_blue,   black,        yellow};

}  // namespace tarnek::palette
