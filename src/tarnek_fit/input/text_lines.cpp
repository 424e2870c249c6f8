#include "tarnek_fit/input/text_lines.hpp"

#include <limits>

namespace tarnek {

namespace {

constexpr char ctrl_z = '\x1a';

}  // namespace

FoundLine find_line(std::string_view text, std::size_t start, bool more_to_come) {
    if (start >= text.size()) return {more_to_come ? LineFound::incomplete : LineFound::end_of_text, {}, start};
    if (text[start] == ctrl_z) return {LineFound::end_of_text, {}, start};
    const std::size_t end = line_end(text, start);
    if (end == text.size()) {
        if (more_to_come) return {LineFound::incomplete, {}, start};
        std::string_view line = text.substr(start);
        while (!line.empty() && line.back() == ctrl_z) line.remove_suffix(1);
        return {LineFound::line, line, text.size()};
    }
    std::size_t next = end + 1;
    if (text[end] == '\r') {
        // Whether the CR is the first half of a CR LF is told by the byte after it.
        if (next == text.size() && more_to_come) return {LineFound::incomplete, {}, start};
        if (next < text.size() && text[next] == '\n') ++next;
    }
    return {LineFound::line, text.substr(start, end - start), next};
}

std::size_t line_end(std::string_view text, std::size_t start) {
    // Two searches for one byte each are quicker than one for either of two,
    // but a text of CRs alone must not be searched to its end for an LF from
    // each line: both are searched for a block at a time.
    constexpr std::size_t block = 256;
    for (std::size_t at = start; at < text.size(); at += block) {
        const std::string_view part = text.substr(at, block);
        const std::size_t lf = part.find('\n');
        const std::size_t cr = part.substr(0, lf).find('\r');
        if (cr != std::string_view::npos) return at + cr;
        if (lf != std::string_view::npos) return at + lf;
    }
    return text.size();
}

bool TextLines::next(std::string_view& line) {
    if (ended_) return false;
    const FoundLine found = find_line(text_, pos_, false);
    if (found.found != LineFound::line) {
        ended_ = true;
        return false;
    }
    line = found.line;
    pos_ = found.next;
    line_number_ = next_line_number(line_number_);
    return true;
}

int next_line_number(int line) { return line < std::numeric_limits<int>::max() ? line + 1 : line; }

}  // namespace tarnek
