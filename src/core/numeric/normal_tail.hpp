#pragma once

namespace tarnek {

// Standard normal areas at a point: `p` to the left, `q` to the right, and
// the density `pdf`.
struct NormalTail {
    double p = 0.0;
    double q = 0.0;
    double pdf = 0.0;
};

// The areas at `z`. A not-a-number `z` leaves `p` as `before` holds it; `q`
// and `pdf` are then not-a-numbers.
NormalTail normal_tail(double z, const NormalTail& before = {});

}  // namespace tarnek
