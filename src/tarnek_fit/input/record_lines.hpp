#pragma once
// The lines of a text as a CSV file's records are made of them: one line,
// or several when a quoted field holds line breaks.

#include <cstddef>
#include <string_view>
#include <vector>

#include "tarnek_fit/input/input_bytes.hpp"
#include "tarnek_fit/input/text_lines.hpp"

namespace tarnek {

// Lines by TextLines' rules, from a text in memory or read as it goes.
class RecordLines {
public:
    virtual ~RecordLines() = default;

    // The next line, without its line end; false once the text has ended.
    // It begins a record unless `continues_record`; the lines read before
    // the record begins are no longer needed.
    virtual bool next(std::string_view& line, bool continues_record) = 0;

    // The record read so far: from the start of its first line to the end of
    // its last, the line ends between them included. It stays valid until
    // next() is called again.
    virtual std::string_view record() const = 0;

    // The 1-based number of the line delivered last; 0 before the first.
    virtual int line_number() const = 0;
};

// The lines of a text held in memory.
class TextRecordLines final : public RecordLines {
public:
    explicit TextRecordLines(std::string_view text) : lines_(text) {}
    bool next(std::string_view& line, bool continues_record) override;
    std::string_view record() const override { return record_; }
    int line_number() const override { return lines_.line_number(); }

private:
    TextLines lines_;
    std::string_view record_;
};

// The lines of an input read a chunk at a time: only the record being read
// and the chunk it ends in are held.
class StreamedRecordLines final : public RecordLines {
public:
    // The first `skipped` bytes (a byte order mark) are no part of a line.
    StreamedRecordLines(InputBytes& bytes, std::size_t skipped) : bytes_(bytes), pos_(skipped) {}
    bool next(std::string_view& line, bool continues_record) override;
    std::string_view record() const override {
        return bytes_.text().substr(record_start_, record_end_ - record_start_);
    }
    int line_number() const override { return line_number_; }

private:
    InputBytes& bytes_;
    std::size_t pos_;  // where the next line begins in bytes_.text()
    std::size_t record_start_ = 0, record_end_ = 0;
    int line_number_ = 0;
    bool ended_ = false;
};

// Records cut from a text, each followed by one LF, and the line each began
// on there: their lines numbered as in the text they were cut from.
class CutRecordLines final : public RecordLines {
public:
    // Both must outlive the object.
    CutRecordLines(std::string_view records, const std::vector<int>& first_lines)
        : records_(records), first_lines_(first_lines) {}
    bool next(std::string_view& line, bool continues_record) override;
    std::string_view record() const override { return records_.substr(record_start_, record_end_ - record_start_); }
    int line_number() const override { return line_number_; }

private:
    std::string_view records_;
    const std::vector<int>& first_lines_;
    std::size_t pos_ = 0;          // where the next line begins
    std::size_t next_record_ = 0;  // in first_lines_
    std::size_t record_start_ = 0, record_end_ = 0;
    int line_number_ = 0;
};

}  // namespace tarnek
