#pragma once

#include <optional>
#include <string>

namespace tarnek {

// A PNG file with its resolution recorded (a pHYs chunk, in pixels to the
// metre, right after the header), so that a journal's tools read it at
// `dpi`; none when `png` is not a PNG file or holds a resolution already.
std::optional<std::string> with_resolution(const std::string& png, int dpi);

}  // namespace tarnek
