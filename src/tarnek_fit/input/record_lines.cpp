/*
 * Delivers lines one by one and tracks the span of the record they make up, for text in memory,
 * streamed input and records cut out earlier. A caller starts a record with `continues_record`
 * false and passes true for each further line of it.
 */
#include "tarnek_fit/input/record_lines.hpp"

namespace tarnek {

bool TextRecordLines::next(std::string_view& line, bool continues_record) {
    if (!lines_.next(line)) return false;
    if (!continues_record) {
        record_ = line;
    } else {
        // The lines are parts of one text: the record runs on over the line ends between them.
        record_ = {record_.data(), static_cast<std::size_t>(line.data() + line.size() - record_.data())};
    }
    return true;
}

bool StreamedRecordLines::next(std::string_view& line, bool continues_record) {
    if (ended_) return false;
    if (!continues_record) {
        // Earlier bytes are given up only when a record begins, so one that runs over several
        // lines stays whole for record(); offsets then count from 0 again.
        bytes_.let_go(pos_);
        pos_ = 0;
        record_start_ = 0;
    }
    for (;;) {
        const FoundLine found = find_line(bytes_.text(), pos_, !bytes_.ended());
        if (found.found == LineFound::incomplete) {
            // pos_ has not moved, so the line is searched for again from its start.
            bytes_.read_more();
            continue;
        }
        if (found.found == LineFound::end_of_text) {
            ended_ = true;
            return false;
        }
        line = found.line;
        record_end_ = pos_ + found.line.size();
        pos_ = found.next;
        line_number_ = next_line_number(line_number_);
        return true;
    }
}

bool CutRecordLines::next(std::string_view& line, bool continues_record) {
    if (!continues_record && next_record_ == first_lines_.size()) return false;
    const FoundLine found = find_line(records_, pos_, false);
    if (found.found != LineFound::line) return false;
    if (continues_record) {
        line_number_ = next_line_number(line_number_);
    } else {
        record_start_ = pos_;
        // With first lines {2, 5} and a first record of two lines, the numbers given are 2, 3, 5.
        line_number_ = first_lines_[next_record_++];
    }
    line = found.line;
    record_end_ = pos_ + found.line.size();
    pos_ = found.next;
    return true;
}

}  // namespace tarnek
