/*
 * Hands out TARNEK_VERSION, which the build has to define, as a view.
 */
#include "tarnek_fit/command_line/version.hpp"

namespace tarnek {

std::string_view fit_version() { return TARNEK_VERSION; }

}  // namespace tarnek
