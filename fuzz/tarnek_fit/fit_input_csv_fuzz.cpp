// Feeds arbitrary bytes to the reading of tarnek-fit's inputs. The first byte
// chooses whether a CSV header comes first, with or without a sample column,
// so that rows are reached at once; the rest is the file. Whatever the bytes,
// the result must keep its promises: a failed data set (the file's, or one
// sample's) holds its error alone, a read one holds observations each with
// its line and no negative concentration, and names, warnings and messages are
// valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text_io/utf8_text.hpp"
#include "tarnek_fit/input/read_input.hpp"

namespace {

constexpr std::string_view name = "fuzz.csv";

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::string_view headers[] = {"", "conc,rate,type\n", "Sample, conc ,RATE,carbon_type\r\n"};
    std::string contents(headers[data[0] % 3]);
    contents.append(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto sets = tarnek::read_data_sets(name, contents);
    require(!sets.empty());
    for (const tarnek::InputDataSet& set : sets) {
        require(std::string_view(set.name).starts_with(name));
        require(tarnek::is_valid_utf8(set.name));
        for (const std::string& warning : set.warnings) require(tarnek::is_valid_utf8(warning));
        if (!set.error.empty()) {
            // A failed data set (the whole file's, or one sample's) holds its error alone.
            require(set.observations.empty() && set.lines.empty());
            require(std::string_view(set.error).starts_with(std::string(name) + ":"));
            require(tarnek::is_valid_utf8(set.error));
            continue;
        }
        require(!set.observations.empty());
        require(set.lines.size() == set.observations.size());
        for (std::size_t i = 0; i < set.lines.size(); ++i) {
            require(set.lines[i] >= 1);
            require(i == 0 || set.lines[i] > set.lines[i - 1]);
            require(!(set.observations[i].conc < 0.0));
        }
    }
    return 0;
}
