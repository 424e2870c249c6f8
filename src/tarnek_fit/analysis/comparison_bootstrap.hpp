#pragma once
// The parametric bootstrap of a comparison: replicate families drawn from
// the shared fit, each data set at its own concentrations with its own
// residual variances under it, the separate fits and the shared fit redone
// on each.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tarnek_fit/analysis/comparison_member.hpp"
#include "tarnek_fit/analysis/shared_hypothesis_fit.hpp"
#include "tarnek_fit/results/comparison.hpp"

namespace tarnek {

struct ComparisonReplicates {
    int replicates = 0;
    std::uint64_t seed = 0;
    std::string family;  // with the hypothesis and the replicate, it keys each replicate's stream
};

// T* = 2 (sum of the replicate's separate suprema - its shared supremum)
// for each replicate (none where a refit failed), and from them P as the
// data sets' own bootstrap forms it. `models`: each member's model under the
// shared fit, in the members' order.
BootstrapRefits comparison_bootstrap(Hypothesis hypothesis, std::span<const PreparedMember* const> members,
                                     const std::vector<MemberModel>& models, double statistic, int df,
                                     const ComparisonReplicates& asked);

// The test number of a hypothesis's streams: apart from those of the data
// sets' own tests.
int comparison_stream(Hypothesis hypothesis);

}  // namespace tarnek
