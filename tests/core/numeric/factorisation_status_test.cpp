// The factorisation's status and the fault code the console run shows for it.

#include "core/numeric/factorisation_status.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

TEST(FactorisationStatus, KeepsTheFaultCodesOfTheReports) {
    struct Case {
        FactorisationStatus status;
        int fault_code;
    };
    const Case cases[] = {
        {FactorisationStatus::success, 0},
        {FactorisationStatus::order_below_one, 1},
        {FactorisationStatus::not_positive_semidefinite, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(fault_code(c.status), c.fault_code);
}

}  // namespace
}  // namespace tarnek
