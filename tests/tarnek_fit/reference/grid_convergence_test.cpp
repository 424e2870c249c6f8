// The reference's grid is dense enough: on generated sets of every kind a
// grid four times as dense, polishing twice as many cells, finds the same
// suprema.

#include <cmath>

#include <gtest/gtest.h>

#include "tarnek_fit/reference/brute_force.hpp"
#include "tarnek_fit/reference/generated_sets.hpp"

namespace tarnek::reference {
namespace {

TEST(ReferenceGrid, ADenserGridFindsNothingMore) {
    const SearchGrid dense{561, 241, 15.0, 10};
    for (SetKind kind : all_set_kinds)
        for (int index = 0; index < 8; ++index) {
            const GeneratedSet set = generate_set(kind, index, 5);
            SCOPED_TRACE(set.name);
            const TwoSeriesValues data = split_series(set.observations);
            for (Model model : {Model::one_variance, Model::two_variances, Model::linear_total}) {
                const Supremum usual = model_supremum(data, model);
                const Supremum finer = model_supremum(data, model, dense);
                ASSERT_EQ(usual.bound, finer.bound);
                if (usual.bound == Boundedness::unbounded) continue;
                EXPECT_GE(usual.log_lik, finer.log_lik - 1e-10 * (std::fabs(finer.log_lik) + 1.0));
            }
        }
}

}  // namespace
}  // namespace tarnek::reference
