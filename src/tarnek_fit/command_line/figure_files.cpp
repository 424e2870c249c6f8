/*
 * Turns names from the input into file stems that are fit for a path and do not collide. A name is
 * first cleaned character by character, then numbered until each file name it would lead to is
 * free in the set of reserved names. Data sets and families share that set within one FigureStems,
 * so the result depends on the order of the calls.
 */
#include "tarnek_fit/command_line/figure_files.hpp"

#include <array>
#include <set>

#include "core/text_io/utf8_text.hpp"

namespace tarnek {

namespace {

// Counted in bytes, not characters.
constexpr std::size_t max_stem = 100;
constexpr std::string_view profile_suffix = "-profile";
constexpr std::string_view family_prefix = "family-";
constexpr std::array<std::string_view, 2> family_suffixes{"-forest", "-curves"};

bool kept_ascii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// Characters beyond ASCII that a name would show wrongly or not at all:
// spaces, invisible marks, the controls of writing direction, U+FFFD.
bool troublesome(char32_t c) {
    return c <= 0xA0 || c == 0xAD || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

// Joins the payload bits of a sequence of 2 to 4 bytes; the caller must have checked its length.
// For "ü", the bytes C3 BC give 3 << 6 | 0x3C = 0xFC.
char32_t code_point(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    switch (length) {
        case 2:
            return (char32_t{byte(0)} & 0x1F) << 6 | (byte(1) & 0x3F);
        case 3:
            return (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
        default:
            return (char32_t{byte(0)} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 |
                   (char32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

std::string safe_stem(const std::string& name) {
    std::string stem;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = utf8_sequence_length(name, at);
        // Stands in for whatever neither branch below keeps.
        std::string_view piece = "_";
        if (length == 1 && kept_ascii(name[at])) {
            piece = std::string_view(name).substr(at, 1);
        } else if (length > 1 && !troublesome(code_point(name, at, length))) {
            piece = std::string_view(name).substr(at, length);
        }
        // Tested before the piece is added, so that a character of several bytes is never cut in
        // half.
        if (stem.size() + piece.size() > max_stem) break;
        stem += piece;
        // A length of 0 still moves on by one byte, or the loop would not end.
        at += length == 0 ? 1 : length;
    }
    if (stem.empty() || stem.front() == '.') stem.insert(stem.begin(), '_');
    return stem;
}

// Names as a file system that ignores the case of ASCII letters compares them.
std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string FigureStems::reserve(const std::string& name) {
    // Each stem takes its own name and its profiles' together, in every format.
    const auto free = [&](const std::string& stem) {
        // Both names must be free: after "a-profile", the name "a" becomes "a-2", as its profile
        // figure would take the file of the other.
        return !reserved_.contains(folded(stem)) && !reserved_.contains(folded(stem + std::string(profile_suffix)));
    };
    const std::string base = safe_stem(name);
    std::string stem = base;
    // The number goes on the cleaned name, not on the last try: "a-2", then "a-3". After "a", the
    // name "A" becomes "A-2".
    for (int n = 2; !free(stem); ++n) stem = base + "-" + std::to_string(n);
    reserved_.insert(folded(stem));
    reserved_.insert(folded(stem + std::string(profile_suffix)));
    return stem;
}

std::string FigureStems::reserve_family(const std::string& family) {
    // A family's two figures are taken together, like a data set's.
    const auto name_of = [](const std::string& stem, std::string_view suffix) {
        std::string out = stem;
        out += suffix;
        return folded(out);
    };
    const auto free = [&](const std::string& stem) {
        // The bare stem is not tested, as no family figure is written under it.
        for (const std::string_view suffix : family_suffixes)
            if (reserved_.contains(name_of(stem, suffix))) return false;
        return true;
    };
    std::string base(family_prefix);
    base += safe_stem(family);
    std::string stem = base;
    for (int n = 2; !free(stem); ++n) stem = base + "-" + std::to_string(n);
    for (const std::string_view suffix : family_suffixes) reserved_.insert(name_of(stem, suffix));
    return stem;
}

std::vector<std::string> figure_file_stems(const std::vector<DataSetFit>& fits) {
    FigureStems stems;
    std::vector<std::string> out;
    for (const DataSetFit& fit : fits) out.push_back(stems.reserve(fit.name));
    return out;
}

}  // namespace tarnek
