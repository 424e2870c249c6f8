#pragma once

namespace tarnek {

// Standard normal areas at `z`: `p` to the left, `q` to the right, and the
// density `pdf`. The four arguments must be four different variables.
void normal_tail(const double& z, double& p, double& q, double& pdf);

}  // namespace tarnek
