#include "tarnek_fit/input/text_lines.hpp"

#include <limits>

namespace tarnek {

namespace {

constexpr char ctrl_z = '\x1a';

}  // namespace

bool TextLines::next(std::string_view& line) {
    if (ended_ || pos_ >= text_.size() || text_[pos_] == ctrl_z) {
        ended_ = true;
        return false;
    }
    const std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        while (!line.empty() && line.back() == ctrl_z) line.remove_suffix(1);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    // Only a text of more than two thousand million lines could reach the cap;
    // its later lines then all carry the last number rather than a wrapped one.
    if (line_number_ < std::numeric_limits<int>::max()) ++line_number_;
    return true;
}

}  // namespace tarnek
