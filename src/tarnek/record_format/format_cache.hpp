#pragma once
// Parsed formats kept by their text, so that each format is parsed once.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tarnek/record_format/format_notation.hpp"

namespace tarnek {

class FormatCache {
public:
    FormatCache() = default;
    // A copy or a move carries the parsed formats but not the hint, which
    // points into the map it was taken from.
    FormatCache(const FormatCache& other) : programs_(other.programs_) {}
    FormatCache(FormatCache&& other) noexcept : programs_(std::move(other.programs_)) { other.forget_hint(); }
    FormatCache& operator=(const FormatCache& other);
    FormatCache& operator=(FormatCache&& other) noexcept;
    ~FormatCache() = default;

    // The parsed form of `format`: from the cache, or parsed now and kept; once
    // the cache is full, parsed into `scratch` and returned from there. The
    // reference stays valid for the cache's lifetime (or the scratch's).
    const FormatProgram& find(std::string_view format, FormatProgram& scratch);

private:
    void forget_hint() {
        last_format_ = nullptr;
        last_program_ = nullptr;
    }

    // The program's formats are a few dozen constant texts.
    static constexpr std::size_t max_formats = 256;
    std::map<std::string, FormatProgram, std::less<>> programs_;
    // The format used last: consecutive writes mostly repeat it.
    const std::string* last_format_ = nullptr;
    const FormatProgram* last_program_ = nullptr;
};

}  // namespace tarnek
