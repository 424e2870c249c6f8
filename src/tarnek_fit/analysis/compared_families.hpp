#pragma once
// The families a batch's data sets are compared in, gathered in input order,
// and the comparisons of every family.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/results/comparison.hpp"
#include "tarnek_fit/results/comparison_options.hpp"

namespace tarnek {

// How a batch's data sets are put into families.
enum class FamilyRule {
    all,       // every data set of the batch in one family, named all_family
    by_value,  // one family a value (such as a column's on the data set's rows)
};

inline constexpr std::string_view all_family = "all";

// Data sets compared together, by their places in the batch, in input order.
struct ComparedFamily {
    std::string name;
    std::vector<std::size_t> members;
};

// Puts the data sets of a batch into families one at a time, in input order:
// the families stand in the order their first data sets came. By value, a
// data set without one is in no family; the family of all is there before
// its first data set.
class FamilyGathering {
public:
    explicit FamilyGathering(FamilyRule rule);

    // The place among the families of the next data set's family; none when
    // it is in none.
    std::optional<std::size_t> add(const std::optional<std::string>& value);

    const std::vector<ComparedFamily>& families() const { return families_; }

private:
    FamilyRule rule_;
    std::vector<ComparedFamily> families_;
    std::unordered_map<std::string, std::size_t> place_of_;  // by value
    std::size_t added_ = 0;
};

// The families of every data set at once, `values` in input order.
std::vector<ComparedFamily> gather_families(FamilyRule rule, std::span<const std::optional<std::string>> values);

// A family with what its comparisons need of each of its data sets.
struct FamilyMembers {
    std::string name;
    std::vector<ComparisonMember> members;
};

// compare_family of each family, the families compared in parallel (in the
// current task arena), their comparisons in family order: the same whatever
// the threads, since each depends on its own family alone.
std::vector<Comparison> compare_families(std::span<const FamilyMembers> families, const ComparisonOptions& options);

}  // namespace tarnek
