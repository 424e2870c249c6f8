#pragma once
// Splits in-memory text into lines the way the console program's channels
// split a file, so that an observation file gives the same records here.

#include <cstddef>
#include <string_view>

namespace tarnek {

// A line ends at CR, CR LF or a lone LF; the last line needs no line end. A
// line beginning with Ctrl-Z ends the text, and Ctrl-Z characters at the very
// end of a last, unterminated line are dropped. Lines are never cut short.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    // The next line without its line end; false once the text has ended.
    bool next(std::string_view& line);

    // The 1-based number of the line delivered last; 0 before the first.
    int line_number() const { return line_number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_number_ = 0;
    bool ended_ = false;
};

}  // namespace tarnek
