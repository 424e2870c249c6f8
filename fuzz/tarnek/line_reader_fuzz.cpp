// Feeds arbitrary bytes to the line splitter. The first byte chooses the buffer
// size and the size of the pieces the input arrives in; the lines must come
// out short, free of line ends, and the same as a plain split of the whole
// input in memory gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tarnek/channels/line_reader.hpp"

namespace {

class PieceInput final : public tarnek::ByteInput {
public:
    PieceInput(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::ptrdiff_t read_bytes(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min({capacity, piece_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
};

// The same rules, the simple way, with the whole input in memory.
std::string plain_split(std::string_view in) {
    constexpr std::size_t longest = tarnek::longest_input_line;
    std::string out;
    while (!in.empty() && in.front() != '\x1a') {
        const std::size_t end = in.find_first_of("\r\n");
        std::string_view line = in.substr(0, end);
        if (line.size() > longest) {
            line = line.substr(0, longest);
        } else if (end == std::string_view::npos) {
            while (!line.empty() && line.back() == '\x1a') line.remove_suffix(1);
        }
        out += line;
        out += '|';
        if (end == std::string_view::npos) break;
        const bool crlf = in[end] == '\r' && end + 1 < in.size() && in[end + 1] == '\n';
        in.remove_prefix(end + (crlf ? 2 : 1));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t buffer_size = 1 + (data[0] & 0x0f) * 37;
    const std::size_t piece = 1 + (data[0] >> 4) * 29;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    PieceInput input(bytes, piece);
    tarnek::LineReader reader(buffer_size);
    std::string lines;
    std::string_view line;
    tarnek::LineStatus status;
    while ((status = reader.next_line(input, line)) != tarnek::LineStatus::end_of_file) {
        if (status == tarnek::LineStatus::read_error) std::abort();
        if (line.size() > tarnek::longest_input_line) std::abort();
        if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
        lines += line;
        lines += '|';
    }
    if (reader.next_line(input, line) != tarnek::LineStatus::end_of_file) std::abort();
    if (lines != plain_split(bytes)) std::abort();
    return 0;
}
