/*
 * Tells a failure of the whole file from a data set's by the shape of the lone set's error, and
 * passes it on unchanged.
 */
#include "tarnek_fit/in_process/input_failure.hpp"

namespace tarnek {

std::optional<std::string> whole_input_failure(const std::vector<InputDataSet>& read) {
    if (read.size() != 1) return std::nullopt;
    const InputDataSet& set = read.front();
    if (set.error.empty() || !set.observations.empty()) return std::nullopt;
    const std::string own = set.name + ": ";
    // With the name "a", "a: x" passes, while "a:3: x" does not begin with "a: ".
    if (!set.error.starts_with(own) || set.error == own + "no observations") return std::nullopt;
    return set.error;
}

}  // namespace tarnek
