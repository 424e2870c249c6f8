#pragma once
// One observation, the two series it may belong to, and the curve they share.

#include <cstdint>

namespace tarnek {

// The carbon types of the two series; an observation of any other type
// belongs to neither.
inline constexpr std::int32_t carbon12 = 12;
inline constexpr std::int32_t carbon13 = 13;

struct Observation {
    double conc = 0.0;             // substrate concentration
    double rate = 0.0;             // CH4 production rate
    std::int32_t carbon_type = 0;  // carbon12, carbon13 or another type
};

// The Michaelis-Menten rate B conc / (K + conc).
inline double michaelis_menten(double b, double k, double conc) { return b * conc / (k + conc); }

}  // namespace tarnek
