#pragma once
// The square root and the logarithm that check their argument.

namespace tarnek {

class FaultReporter;

// Square root; a negative argument raises FloatingPointDomainFault::sqrt_of_negative
// and gives 0 when the run goes on. A not-a-number passes through unchanged.
double checked_sqrt(double x, FaultReporter& faults);

// Natural logarithm; zero, a negative number or a not-a-number raises
// FloatingPointDomainFault::log_out_of_domain and gives 0 when the run goes on.
double checked_log(double x, FaultReporter& faults);

}  // namespace tarnek
