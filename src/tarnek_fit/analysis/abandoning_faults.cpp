/*
 * Words the two floating-point domain faults in plain English and any other by its class and
 * subclass numbers, then throws the text as a DataSetFailure, which analyse_data_set turns into
 * the result's error.
 */
#include "tarnek_fit/analysis/abandoning_faults.hpp"

namespace tarnek {

std::string describe_fault(const Fault& fault) {
    if (fault.is(FloatingPointDomainFault::sqrt_of_negative)) return "a square root of a negative number";
    if (fault.is(FloatingPointDomainFault::log_out_of_domain)) return "a logarithm of zero or of a negative number";
    return "arithmetic fault " + std::to_string(class_number(fault.fault_class)) + "/" + std::to_string(fault.subclass);
}

void AbandoningFaultReporter::report_fault(const Fault& fault) {
    throw DataSetFailure("the computation met " + describe_fault(fault));
}

}  // namespace tarnek
