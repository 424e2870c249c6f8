#pragma once
// A sheet's rows put aside on the disk as they come, compactly (each cell's
// kind, then its number and digits or its text's bytes), and read back in
// their order when the workbook is written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tarnek_fit/reports/scratch_file.hpp"
#include "tarnek_fit/workbook/sheet_table.hpp"

namespace tarnek {

void append_rows(ScratchFile& file, const std::vector<std::vector<SheetCell>>& rows);

class RowReader {
public:
    explicit RowReader(ScratchFile& file) : file_(file) {}

    // The next row into `row`.
    RowRead next(std::vector<SheetCell>& row);

private:
    // Whether `count` bytes from at_ are in the buffer, reading more if not.
    bool have(std::size_t count);
    template <class T>
    T take();

    ScratchFile& file_;
    std::uint64_t read_ = 0;  // of the file, into the buffer
    std::string buffer_;
    std::size_t at_ = 0;
};

}  // namespace tarnek
