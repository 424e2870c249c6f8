#pragma once
// Splits text into lines the way the console program's channels split a
// file, so that an observation file gives the same records here.

#include <cstddef>
#include <string_view>

namespace tarnek {

// What find_line found where a line may begin.
enum class LineFound {
    line,         // a whole line
    end_of_text,  // the end of the text, or a line beginning with Ctrl-Z, which ends it
    incomplete,   // the text read so far ends before the line does: more is needed to tell
};

struct FoundLine {
    LineFound found = LineFound::end_of_text;
    std::string_view line;  // without its line end
    std::size_t next = 0;   // where the line after it begins
};

// The line of `text` that begins at `start`. A line ends at CR, CR LF or a
// lone LF; the last line needs no line end. A line beginning with Ctrl-Z
// ends the text, and Ctrl-Z characters at the very end of a last,
// unterminated line are dropped. Lines are never cut short. When
// `more_to_come`, `text` is what has been read of a longer text, and a line
// whose end (or the LF after its CR) is not yet in it is incomplete.
FoundLine find_line(std::string_view text, std::size_t start, bool more_to_come);

// Where the first CR or LF at or after `start` is in `text`; its size when
// there is none.
std::size_t line_end(std::string_view text, std::size_t start);

// The lines of a text in memory, one after another, by find_line's rules.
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

// The number of the line after `line`. Only a text of more than two thousand
// million lines could reach the cap; its later lines then all carry the last
// number rather than a wrapped one.
int next_line_number(int line);

}  // namespace tarnek
