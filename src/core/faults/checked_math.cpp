#include "core/faults/checked_math.hpp"

#include <cmath>

#include "core/faults/fault.hpp"

namespace tarnek {

namespace {

constexpr int floating_point_domain = 4;
constexpr int sqrt_of_negative = 35;
constexpr int log_out_of_domain = 37;

}  // namespace

double checked_sqrt(double x, FaultReporter& faults) {
    if (x < 0.0) {  // false for a not-a-number, which passes through
        faults.report_fault(Fault{floating_point_domain, sqrt_of_negative, 0, {}});
        return 0.0;
    }
    return std::sqrt(x);
}

double checked_log(double x, FaultReporter& faults) {
    if (!(x > 0.0)) {  // zero, negative, or not-a-number
        faults.report_fault(Fault{floating_point_domain, log_out_of_domain, 0, {}});
        return 0.0;
    }
    return std::log(x);
}

}  // namespace tarnek
