#pragma once
// One figure written in every format the command line asks for, each file
// whole or not at all.

#include <cstdint>
#include <string>
#include <vector>

#include "tarnek_fit/command_line/command_line.hpp"

namespace tarnek {

// At `stem` plus each format's extension; `title` names the rendered
// documents. Why a file was not written is added to `errors`, a line each.
void write_figure(const std::string& stem, const std::string& svg, const std::string& title, const CommandLine& line,
                  std::int64_t date, std::vector<std::string>& errors);

}  // namespace tarnek
