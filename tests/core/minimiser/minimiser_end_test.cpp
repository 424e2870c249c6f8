// The minimiser's ends and the fault codes the console run's warning shows.

#include "core/minimiser/minimiser_end.hpp"

#include <gtest/gtest.h>

namespace tarnek::testing {
namespace {

TEST(MinimiserEnd, KeepsTheFaultCodesOfTheWarning) {
    struct Case {
        MinimiserEnd end;
        int fault_code;
    };
    const Case cases[] = {
        {MinimiserEnd::converged, 0},
        {MinimiserEnd::nothing_varied, 0},
        {MinimiserEnd::evaluation_limit_passed, 1},
        {MinimiserEnd::curvature_not_positive_semidefinite, 2},
        {MinimiserEnd::vertex_not_pushed_out, 2},
        // The code of the inversion that failed.
        {MinimiserEnd::covariance_not_positive_semidefinite, 2},
        {MinimiserEnd::invalid_parameter_count, 3},
        {MinimiserEnd::check_every_below_one, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(fault_code(c.end), c.fault_code) << static_cast<int>(c.end);
}

}  // namespace
}  // namespace tarnek::testing
