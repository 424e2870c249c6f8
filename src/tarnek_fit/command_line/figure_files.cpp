#include "tarnek_fit/command_line/figure_files.hpp"

#include <set>

namespace tarnek {

namespace {

constexpr std::size_t max_stem = 100;

std::string safe_stem(const std::string& name) {
    std::string stem;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_';
        stem += kept ? c : '_';
        if (stem.size() == max_stem) break;
    }
    if (stem.empty() || stem.front() == '.') stem.insert(stem.begin(), '_');
    return stem;
}

}  // namespace

std::vector<std::string> figure_file_stems(const std::vector<DataSetFit>& fits) {
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const DataSetFit& fit : fits) {
        const std::string base = safe_stem(fit.name);
        std::string stem = base;
        for (int n = 2; !taken.insert(stem).second; ++n) stem = base + "-" + std::to_string(n);
        stems.push_back(stem);
    }
    return stems;
}

}  // namespace tarnek
