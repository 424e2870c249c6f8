// Reads every data set of the files named, one at a time, as a batch reads
// them, and says how many there were: what input_memory.sh measures the
// peak memory of. With --whole, each file's data sets are all read first,
// as read_input_file gives them.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_stream.hpp"
#include "tarnek_fit/input/read_input.hpp"

int main(int argc, char** argv) {
    using namespace tarnek;
    bool whole = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--whole") == 0) {
            whole = true;
        } else {
            paths.emplace_back(argv[i]);
        }
    }
    std::size_t sets = 0, failed = 0, observations = 0;
    const auto count = [&](const InputDataSet& set) {
        ++sets;
        failed += !set.error.empty();
        observations += set.observations.size();
    };
    if (whole) {
        for (const std::string& path : paths)
            for (const InputDataSet& set : read_input_file(path)) count(set);
    } else {
        InputDataSets stream(paths, {});
        while (std::optional<InputDataSet> set = stream.next()) count(*set);
    }
    std::printf("%zu data sets (%zu failed), %zu observations\n", sets, failed, observations);
    return 0;
}
