/*
 * Groups a batch's data sets into families and runs each family's comparisons in parallel. A
 * gathering must be fed one value per data set, in input order, because its own counter is what
 * gives a data set its place in the batch.
 */
#include "tarnek_fit/analysis/compared_families.hpp"

#include <iterator>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "tarnek_fit/analysis/family_comparison.hpp"

namespace tarnek {

FamilyGathering::FamilyGathering(FamilyRule rule) : rule_(rule) {
    if (rule_ == FamilyRule::all) families_.push_back({std::string(all_family), {}});
}

std::optional<std::size_t> FamilyGathering::add(const std::optional<std::string>& value) {
    // The counter advances even for a data set without a value, so later places still match the
    // batch: the values x, none, x give one family with members 0 and 2.
    const std::size_t index = added_++;
    std::size_t place = 0;
    if (rule_ == FamilyRule::by_value) {
        if (!value) return std::nullopt;
        // The size before the push is the place a new family will take; a value seen before keeps
        // its first place.
        const auto [found, is_new] = place_of_.try_emplace(*value, families_.size());
        if (is_new) families_.push_back({*value, {}});
        place = found->second;
    }
    families_[place].members.push_back(index);
    return place;
}

std::vector<ComparedFamily> gather_families(FamilyRule rule, std::span<const std::optional<std::string>> values) {
    FamilyGathering gathering(rule);
    for (const std::optional<std::string>& value : values) gathering.add(value);
    return gathering.families();
}

std::vector<Comparison> compare_families(std::span<const FamilyMembers> families, const ComparisonOptions& options) {
    // Each task writes only its own family's slot, so no lock is needed and the joined output
    // keeps family order.
    std::vector<std::vector<Comparison>> each(families.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, families.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i)
                              each[i] = compare_family(families[i].name, families[i].members, options);
                      });
    std::vector<Comparison> out;
    for (std::vector<Comparison>& found : each) std::move(found.begin(), found.end(), std::back_inserter(out));
    return out;
}

}  // namespace tarnek
