#pragma once

namespace tarnek {

// Thrown once the run has ended (stop, the answer N, or the end after a fault
// report): every channel is already closed and the terminal restored. Caught
// only by the entry point, which returns `exit_status` to the host.
struct RunEnded {
    int exit_status = 0;
};

}  // namespace tarnek
