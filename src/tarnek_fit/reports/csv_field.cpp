/*
 * Scans for a character that needs quoting first: plain text is copied, a"b becomes "a""b".
 */
#include "tarnek_fit/reports/csv_field.hpp"

namespace tarnek {

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace tarnek
