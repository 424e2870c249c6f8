#pragma once

namespace tarnek {

class RunTime;

// The whole run, start to stop. It never returns: the run ends with the stop
// (RunEnded reaches RunTime::run).
[[noreturn]] void run_analysis(RunTime& rt);

}  // namespace tarnek
