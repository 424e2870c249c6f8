#pragma once
// The families a package's caller asks to compare, and an input that cannot
// be compared by the column it names: what the Python module and the R
// package share of the command's --compare and --compare-by.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/compared_families.hpp"
#include "tarnek_fit/input/input_data_set.hpp"
#include "tarnek_fit/input/input_options.hpp"

namespace tarnek {

// The reason a file read with InputOptions::family_column fails whole when
// it has no such column, as a frame without it does; none otherwise.
std::optional<std::string> missing_family_failure(const std::vector<InputDataSet>& read, const InputOptions& options);

// Each data set's family as the column of the families names it (none: in
// no family), in input order.
std::vector<std::optional<std::string>> data_set_families(std::span<const InputDataSet> data_sets);

// The families of a request: by FamilyRule::all every one of `data_sets` in
// one family (`values` unused); by FamilyRule::by_value one family of each
// of `values`, a data set's each in input order. None when `values` is not
// one a data set.
std::optional<std::vector<ComparedFamily>> requested_families(FamilyRule rule,
                                                              std::span<const std::optional<std::string>> values,
                                                              std::size_t data_sets);

}  // namespace tarnek
