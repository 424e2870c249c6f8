#pragma once

namespace tarnek {

// Thrown when the run ends (stop, the answer N, or the end after a fault
// report). Caught only by RunTime::run, which then closes every channel,
// restores the terminal and returns `exit_status` for the host.
struct RunEnded {
    int exit_status = 0;
};

}  // namespace tarnek
