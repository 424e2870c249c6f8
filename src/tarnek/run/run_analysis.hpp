#pragma once

#include <array>

namespace tarnek {

// The warning on the screen after a fit of model 1, 2 or 3 (the index) that
// ended with a non-zero fault code.
inline constexpr std::array<const char*, 4> fit_warning_formats = {
    nullptr,
    "(/,/,1x,'When fitting model 1, a non-zero ifault (=',i3,    "
    "') was obtained: results may be unreliable')",
    "(/,/,1x,'When fitting model 2, a non-zero ifault (=',i3,    "
    "') was obtained: results may be unreliable')",
    "(/,/,1x,'When fitting model 3, a non-zero ifault (=',i3,    "
    "') was obtained: results may be unreliable')",
};

class RunTime;

// The whole run, start to stop. It never returns: the run ends with the stop
// (RunEnded reaches RunTime::run).
[[noreturn]] void run_analysis(RunTime& rt);

}  // namespace tarnek
