#pragma once

namespace tarnek {

// tarnek-fit from its command line to its exit status: 0 when every data set
// was analysed, 1 when one failed or an output could not be written, 2 for a
// usage error.
int run_fit(int argc, const char* const* argv);

}  // namespace tarnek
