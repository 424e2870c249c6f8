#pragma once
// The square root and the logarithm that check their argument.

namespace tarnek {

class FaultReporter;

// Square root; a negative argument raises fault 4/35 and gives 0 when the run
// goes on. A not-a-number passes through unchanged.
double checked_sqrt(double x, FaultReporter& faults);

// Natural logarithm; zero, a negative number or a not-a-number raises fault
// 4/37 and gives 0 when the run goes on.
double checked_log(double x, FaultReporter& faults);

}  // namespace tarnek
