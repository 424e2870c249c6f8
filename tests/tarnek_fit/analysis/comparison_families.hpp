#pragma once
// Families of data sets for the comparisons' tests: sets of the reference's
// generated kinds, and families simulated from model 2 at the example's
// concentrations with a chosen K for each data set.

#include <string>
#include <vector>

#include "core/models/observation.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/analysis/random_stream.hpp"
#include "tarnek_fit/reference/generated_sets.hpp"

namespace tarnek::testing {

inline std::vector<Observation> observations_of(const reference::GeneratedSet& set) {
    std::vector<Observation> out;
    for (const reference::ReferenceObservation& o : set.observations) out.push_back({o.conc, o.rate, o.carbon_type});
    return out;
}

inline ComparisonMember analysed_member(const std::string& name, const std::vector<Observation>& data,
                                        bool intervals = true) {
    FitOptions options;
    options.intervals = intervals;
    return comparison_member(analyse_data_set(name, data, options), data);
}

// Model 2 at the example's eight concentrations, two replicates a series
// (16 observations each), A = 1, B = 0.148 and the example's noise
// (standard deviations 0.013 and 0.004), with K as given.
inline std::vector<Observation> simulated_set(double k, RandomStream& random) {
    static constexpr double conc[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
    constexpr double a = 1.0, b = 0.148, sd12 = 0.013, sd13 = 0.004;
    std::vector<Observation> data;
    for (int type : {carbon12, carbon13})
        for (int r = 0; r < 2; ++r)
            for (double c : conc) {
                const double f = b * c / (k + c);
                data.push_back(
                    {c, type == carbon12 ? a - f + sd12 * random.normal() : f + sd13 * random.normal(), type});
            }
    return data;
}

// A family of one data set for each K, simulated from one stream.
inline std::vector<ComparisonMember> simulated_family(const std::vector<double>& ks, std::uint64_t seed, int index) {
    RandomStream random(seed, "family", 0, index);
    std::vector<ComparisonMember> members;
    for (std::size_t i = 0; i < ks.size(); ++i)
        members.push_back(analysed_member("set" + std::to_string(i), simulated_set(ks[i], random), false));
    return members;
}

}  // namespace tarnek::testing
