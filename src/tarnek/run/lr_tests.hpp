#pragma once

namespace tarnek {

class RunTime;

// The two likelihood-ratio tests from the minima of models 1, 2 and 3: the
// report to the screen and then the log, then a pause.
void report_lr_tests(RunTime& rt, double f1, double f2, double f3);

// Upper tail of the chi-square distribution with one degree of freedom at the
// statistic s, from the normal tail at sqrt(s). A negative statistic is a
// domain fault of the square root.
double chi_square1_p_value(RunTime& rt, double s);

}  // namespace tarnek
