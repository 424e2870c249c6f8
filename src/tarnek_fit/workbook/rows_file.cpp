/*
 * Stores sheet rows in a scratch file as bytes and reads them back one row at a time. A row is a
 * 32-bit cell count and then its cells; a cell is a one-byte kind and then its contents.
 * append_rows writes this layout through CellBytes and RowReader::next decodes it, so a change of
 * order or width must be made on both sides. The reader works through a buffer: have makes bytes
 * available and take consumes them, so every take needs a successful have first.
 */
#include "tarnek_fit/workbook/rows_file.hpp"

#include <algorithm>
#include <cstring>
#include <variant>

namespace tarnek {
namespace {

// Read back by the same process that wrote it: the machine's own byte order.
enum Kind : std::uint8_t { blank = 0, text = 1, significant = 2, to_standard_error = 3, whole = 4 };

// 1,048,576 bytes, the least a refill asks for, so that small cells do not each cost a read.
constexpr std::size_t read_size = std::size_t{1} << 20;

// Copies the raw bytes of the value, so T must be trivially copyable. The width written is that of
// T, which is why sizes are cast to a fixed width before the call.
template <class T>
void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Visitor with one overload for each kind of cell. A three-letter text takes 1 + 4 + 3 = 8 bytes,
// a blank just its kind.
struct CellBytes {
    void operator()(std::monostate) const { put(out, blank); }
    void operator()(const std::string& cell) const {
        put(out, text);
        put(out, static_cast<std::uint32_t>(cell.size()));
        out += cell;
    }
    void operator()(const SheetNumber& number) const {
        if (const auto* s = std::get_if<Significant>(&number.digits)) {
            put(out, significant);
            put(out, number.value);
            put(out, static_cast<std::int32_t>(s->digits));
        } else if (const auto* e = std::get_if<ToStandardError>(&number.digits)) {
            put(out, to_standard_error);
            put(out, number.value);
            put(out, e->std_error);
        } else {
            // What remains is a whole number, which has no digits to store.
            put(out, whole);
            put(out, number.value);
        }
    }

    std::string& out;
};

}  // namespace

// The rows are gathered in one string and handed to the file in a single append.
void append_rows(ScratchFile& file, const std::vector<std::vector<SheetCell>>& rows) {
    std::string bytes;
    for (const std::vector<SheetCell>& row : rows) {
        put(bytes, static_cast<std::uint32_t>(row.size()));
        for (const SheetCell& cell : row) std::visit(CellBytes{bytes}, cell);
    }
    file.append(bytes);
}

bool RowReader::have(std::size_t count) {
    if (buffer_.size() - at_ >= count) return true;
    // Moves the unread bytes to the front, so positions in the buffer taken before this call no
    // longer hold.
    buffer_.erase(0, at_);
    at_ = 0;
    // Cannot wrap below zero: the test above failed, so fewer than `count` bytes are left. With 3
    // left and 8 needed, 5 are missing.
    const std::size_t missing = count - buffer_.size();
    const std::size_t wanted = std::max(missing, read_size);
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + wanted);
    const std::optional<std::size_t> got = file_.read_at(read_, buffer_.data() + kept, wanted);
    // Cuts the buffer back to the bytes that arrived, so its size counts real data even after a
    // short or failed read.
    buffer_.resize(kept + got.value_or(0));
    read_ += got.value_or(0);
    // Less than `wanted` is normal near the end of the file; only the missing bytes matter.
    return got && *got >= missing;
}

// Copied with memcpy because a value may start at any offset in the buffer, aligned or not.
template <class T>
T RowReader::take() {
    T value;
    std::memcpy(&value, buffer_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
}

// Anything but RowRead::row can leave `row` empty or partly filled, so its cells count only with
// that result.
RowRead RowReader::next(std::vector<SheetCell>& row) {
    row.clear();
    if (!have(sizeof(std::uint32_t))) {
        // The end of the file falls between rows, or a read failed.
        return file_.error() == 0 && buffer_.size() == at_ ? RowRead::end : RowRead::failed;
    }
    const auto cells = take<std::uint32_t>();
    row.reserve(cells);
    for (std::uint32_t c = 0; c < cells; ++c) {
        if (!have(1)) return RowRead::failed;
        const auto kind = take<std::uint8_t>();
        switch (kind) {
            case blank:
                row.emplace_back();
                break;
            case text: {
                if (!have(sizeof(std::uint32_t))) return RowRead::failed;
                const auto length = take<std::uint32_t>();
                if (!have(length)) return RowRead::failed;
                row.emplace_back(std::string(buffer_.data() + at_, length));
                at_ += length;
                break;
            }
            case significant:
                if (!have(sizeof(double) + sizeof(std::int32_t))) return RowRead::failed;
                {
                    // The value is taken before the digits, in the order CellBytes wrote them.
                    const auto value = take<double>();
                    row.emplace_back(SheetNumber{value, Significant{take<std::int32_t>()}});
                }
                break;
            case to_standard_error:
                if (!have(2 * sizeof(double))) return RowRead::failed;
                {
                    const auto value = take<double>();
                    row.emplace_back(SheetNumber{value, ToStandardError{take<double>()}});
                }
                break;
            case whole:
                if (!have(sizeof(double))) return RowRead::failed;
                row.emplace_back(SheetNumber{take<double>(), Whole{}});
                break;
            // The length of a cell of unknown kind is unknown too, so reading cannot go on past
            // it.
            default:
                return RowRead::failed;
        }
    }
    return RowRead::row;
}

}  // namespace tarnek
