#pragma once
// Packed symmetric storage: the lower triangle by rows, counted from 1.

namespace tarnek {

// Position of element (i, j), j <= i, counted from 1: i(i-1)/2 + j.
constexpr int packed_position(int i, int j) { return i * (i - 1) / 2 + j; }

// Number of elements of a packed matrix of order n.
constexpr int packed_size(int n) { return n * (n + 1) / 2; }

}  // namespace tarnek
