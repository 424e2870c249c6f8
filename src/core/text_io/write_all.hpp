#pragma once

#include <cstddef>
#include <string_view>

namespace tarnek {

// Writes all bytes to `fd`, going on after partial writes and interruptions.
// Returns how many were written; fewer than asked means errno tells why.
std::size_t write_all(int fd, std::string_view bytes);

}  // namespace tarnek
