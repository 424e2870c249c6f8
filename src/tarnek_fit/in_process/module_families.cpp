/*
 * Turns a caller's request into families to compare, and picks out of a read the one error that
 * means the family column is missing.
 */
#include "tarnek_fit/in_process/module_families.hpp"

#include "tarnek_fit/input/input_messages.hpp"

namespace tarnek {

std::optional<std::string> missing_family_failure(const std::vector<InputDataSet>& read, const InputOptions& options) {
    if (!options.family_column || read.size() != 1) return std::nullopt;
    const std::string& error = read.front().error;
    // Looked for anywhere in the error, so text around the message does not matter; the error is
    // returned whole.
    if (error.find(missing_family_column(*options.family_column)) == std::string::npos) return std::nullopt;
    return error;
}

std::vector<std::optional<std::string>> data_set_families(std::span<const InputDataSet> data_sets) {
    std::vector<std::optional<std::string>> families;
    families.reserve(data_sets.size());
    for (const InputDataSet& set : data_sets) families.push_back(set.family);
    return families;
}

std::optional<std::vector<ComparedFamily>> requested_families(FamilyRule rule,
                                                              std::span<const std::optional<std::string>> values,
                                                              std::size_t data_sets) {
    // The count of `values` is not checked under this rule: as many empty ones as there are data
    // sets take their place.
    if (rule == FamilyRule::all)
        return gather_families(FamilyRule::all, std::vector<std::optional<std::string>>(data_sets));
    if (values.size() != data_sets) return std::nullopt;
    return gather_families(FamilyRule::by_value, values);
}

}  // namespace tarnek
