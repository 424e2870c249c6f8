#include "tarnek_fit/analysis/abandoning_faults.hpp"

namespace tarnek {

std::string describe_fault(const Fault& fault) {
    if (fault.klass == 4 && fault.subclass == 35) return "a square root of a negative number";
    if (fault.klass == 4 && fault.subclass == 37) return "a logarithm of zero or of a negative number";
    return "arithmetic fault " + std::to_string(fault.klass) + "/" + std::to_string(fault.subclass);
}

void AbandoningFaultReporter::report_fault(const Fault& fault) {
    throw DataSetFailure("the computation met " + describe_fault(fault));
}

}  // namespace tarnek
