#pragma once
// A linked model's global maximum over ln K, the rest maximised exactly for
// each K: a scan of a fixed grid reaching far beyond the concentrations,
// every separate local maximum refined, and the two limits of K compared.

#include <optional>
#include <span>

#include "tarnek_fit/analysis/profile_over_k.hpp"

namespace tarnek {

// The scan's spacing of ln K: within a factor e^2 of the concentrations close
// enough that two maxima cannot hide between neighbours (a step of 0.12
// moves each g = c / (K + c) by 3 % at most); beyond, where every g is near
// its limit and changes smoothly as a power of K, wider.
inline constexpr double k_scan_inner_spacing = 0.12;
inline constexpr double k_scan_outer_spacing = 0.75;
inline constexpr double k_scan_inner_margin = 2.0;
// Two maxima are separate modes when the profile falls between them by more
// than this below the lower of the two.
inline constexpr double separate_mode_dip = 1.0E-2;

struct KMode {
    std::optional<KLimit> limit;  // the supremum at a limit of K
    double log_k = 0.0;           // otherwise where the maximum is
    double b = 0.0;               // B; at K -> infinity the initial slope B / K
    double log_lik = 0.0;
};

struct GlobalKSearch {
    KMode best;
    std::optional<KMode> second;  // the highest separate mode besides the best
    bool unbounded = false;       // a series fitted exactly somewhere on the way
    int evaluations = 0;          // of the profile
};

// `also_log_k`: further values of ln K whose neighbourhoods are searched
// (a smaller model's optimum, a start the user gave).
GlobalKSearch global_k_search(LinkedModel model, const ProfileOverK& profile, std::span<const double> also_log_k);

}  // namespace tarnek
