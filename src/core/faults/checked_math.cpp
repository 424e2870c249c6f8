#include "core/faults/checked_math.hpp"

#include <cmath>

#include "core/faults/fault.hpp"

namespace tarnek {

double checked_sqrt(double x, FaultReporter& faults) {
    if (x < 0.0) {  // false for a not-a-number, which passes through
        faults.report_fault(Fault(FloatingPointDomainFault::sqrt_of_negative));
        return 0.0;
    }
    return std::sqrt(x);
}

double checked_log(double x, FaultReporter& faults) {
    if (!(x > 0.0)) {  // zero, negative, or not-a-number
        faults.report_fault(Fault(FloatingPointDomainFault::log_out_of_domain));
        return 0.0;
    }
    return std::log(x);
}

}  // namespace tarnek
