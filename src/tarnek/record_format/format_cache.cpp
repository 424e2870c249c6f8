/*
 * Looks a format up by its text in three steps: the hint left by the previous hit, then the map,
 * then a fresh parse, which is kept only while the map has room.
 */
#include "tarnek/record_format/format_cache.hpp"

#include <utility>

namespace tarnek {

FormatCache& FormatCache::operator=(const FormatCache& other) {
    if (this != &other) {
        programs_ = other.programs_;
        forget_hint();
    }
    return *this;
}

FormatCache& FormatCache::operator=(FormatCache&& other) noexcept {
    if (this != &other) {
        programs_ = std::move(other.programs_);
        forget_hint();
        other.forget_hint();
    }
    return *this;
}

const FormatProgram& FormatCache::find(std::string_view format, FormatProgram& scratch) {
    if (last_format_ != nullptr && *last_format_ == format) return *last_program_;
    auto found = programs_.find(format);
    if (found == programs_.end()) {
        // The hint stays as it was here: it may only point into the map, and scratch belongs to
        // the caller.
        if (programs_.size() >= max_formats) {
            scratch = parse_format(format);
            return scratch;
        }
        found = programs_.emplace(std::string(format), parse_format(format)).first;
    }
    last_format_ = &found->first;
    last_program_ = &found->second;
    return found->second;
}

}  // namespace tarnek
