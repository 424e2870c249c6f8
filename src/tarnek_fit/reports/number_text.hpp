#pragma once

#include <string>

namespace tarnek {

// The shortest decimal text that reads back to exactly `x` ("0.1", "-0",
// "1e+300"); "" for a not-a-number or an infinity, which each output writes
// in its own way.
std::string shortest(double x);
// The same onto the end of `out`.
void append_shortest(std::string& out, double x);

}  // namespace tarnek
