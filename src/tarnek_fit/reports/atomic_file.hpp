#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnek {

// Puts `contents` at `path` whole or not at all: written to a temporary file
// beside it, flushed to the disk and renamed over it, so a reader never sees
// half a file and a failure leaves what was there before. "-" is standard
// output. Returns nullopt, or why it failed ("results.json: cannot write:
// No space left on device").
std::optional<std::string> write_file_atomically(const std::string& path, std::string_view contents);

}  // namespace tarnek
