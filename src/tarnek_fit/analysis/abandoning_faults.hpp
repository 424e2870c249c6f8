#pragma once
// The fault reporter of one data set's analysis: a fault abandons that data
// set (it never goes on with a substitute value), and only that one.

#include <stdexcept>
#include <string>

#include "core/faults/fault.hpp"

namespace tarnek {

// Thrown out of the analysis of one data set; caught where it began.
class DataSetFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AbandoningFaultReporter final : public FaultReporter {
public:
    // Throws DataSetFailure naming the fault.
    void report_fault(const Fault& fault) override;
};

// The words for a fault of the checked arithmetic.
std::string describe_fault(const Fault& fault);

}  // namespace tarnek
