#pragma once
// The text of a real number in JSON: the shortest digits that read back to
// the same double, laid out as a reader of tables expects.

#include <cstddef>
#include <string>

namespace tarnek {

// The room write_json_number needs: its text is at most 24 bytes
// ("-1.2345678901234567e-308"), but it writes in pieces of a fixed length,
// past the end of the text.
constexpr std::size_t json_number_room = 40;

// Writes the text of the finite `value` at `at`, which has room for
// json_number_room bytes, and returns the end of the text; what lies past it
// is of no meaning. Plain
// decimals while the point is near the digits ("0.0001", "1000.0"), an
// exponent beyond ("1e-05", "1e+16"); always a point or an exponent, so that
// it reads as a real.
char* write_json_number(char* at, double value);

// The same text as a string.
std::string json_number_text(double value);

}  // namespace tarnek
