/*
 * Splices a resolution chunk into a finished PNG held in memory. The input is first checked for
 * the signature, a leading header chunk and the absence of an earlier resolution. The new chunk,
 * with its own checksum, then goes between the header and the rest, which is copied unchanged.
 */
#include "tarnek_fit/figure_rendering/png_resolution.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace tarnek {
namespace {

constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
// The header chunk: length, type, 13 bytes of data, CRC.
constexpr std::size_t header_end = 8 + 4 + 4 + 13 + 4;

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected).
constexpr std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        // Each entry is one byte value carried through eight single-bit steps, so that crc32 can
        // advance a whole byte per lookup.
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t crc32(std::string_view bytes) {
    static constexpr std::array<std::uint32_t, 256> table = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t read_big_endian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes.substr(0, 4)) value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

// Whether a chunk before the image data records a resolution already.
bool has_resolution(std::string_view png) {
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = read_big_endian(png.substr(at, 4));
        const std::string_view type = png.substr(at + 4, 4);
        if (type == "pHYs") return true;
        // A length larger than the file ends the walk as if no resolution were recorded.
        if (type == "IDAT" || length > png.size()) return false;
        // Length, type and CRC take 12 bytes beside the data: the header's 13 bytes of data move
        // `at` from 8 to 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

void append_big_endian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFFu);
}

}  // namespace

std::optional<std::string> with_resolution(const std::string& png, int dpi) {
    if (png.size() < header_end || std::string_view(png).substr(0, 8) != signature ||
        std::string_view(png).substr(12, 4) != "IHDR" || has_resolution(png) || dpi <= 0)
        return std::nullopt;
    // An inch is 0.0254 metres: 300 dpi is 11811.02 pixels to the metre, stored as 11811.
    const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    std::string chunk = "pHYs";
    append_big_endian(chunk, per_metre);
    append_big_endian(chunk, per_metre);
    chunk += '\x01';  // the unit: the metre
    std::string out = png.substr(0, header_end);
    // The length counts the data alone, 4 + 4 + 1 bytes, while the CRC covers the type too, which
    // is why `chunk` begins with it.
    append_big_endian(out, 9);
    out += chunk;
    append_big_endian(out, crc32(chunk));
    out.append(png, header_end, std::string::npos);
    return out;
}

}  // namespace tarnek
