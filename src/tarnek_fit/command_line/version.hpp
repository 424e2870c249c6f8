#pragma once

#include <string_view>

namespace tarnek {

// tarnek-fit's version, as the build's project declares it.
std::string_view fit_version();

}  // namespace tarnek
