#pragma once
// Seeded data sets of fixed kinds, for checking the fits against the
// reference. The same seed, kind and index give the same set on every
// machine: the draws come from std::mt19937_64 through our own transforms
// (the standard distributions are not reproducible across libraries).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnek_fit/reference/reference_observation.hpp"

namespace tarnek::reference {

// Every kind draws A, B, K and the errors afresh for each set.
enum class SetKind {
    wide_range,            // 0 and 8 concentrations over three decades, K inside, equal variances
    narrow_range,          // 8 concentrations within a factor 2, K near them
    k_below_range,         // K far below the concentrations: both series flat (K -> 0-like)
    k_above_range,         // K far above them: both series straight lines (K -> infinity-like)
    unequal_variances,     // one series ten times noisier than the other
    outliers,              // as wide_range, with one or two observations shifted by 8 standard deviations
    few_concentrations,    // 3 concentrations, 4 replicates in each series
    two_modes,             // the 12C series from one curve, the 13C series from a K 100 times larger
    n12_three,             // 3 12C observations
    n12_four,              // 4 12C observations
    one_13c_concentration  // the 13C series at one concentration, the 12C series at 7
};

inline constexpr SetKind all_set_kinds[] = {
    SetKind::wide_range,        SetKind::narrow_range, SetKind::k_below_range,        SetKind::k_above_range,
    SetKind::unequal_variances, SetKind::outliers,     SetKind::few_concentrations,   SetKind::two_modes,
    SetKind::n12_three,         SetKind::n12_four,     SetKind::one_13c_concentration};

std::string_view name(SetKind kind);
std::optional<SetKind> set_kind_named(std::string_view name);

struct GeneratedSet {
    std::string name;  // "KIND-INDEX"
    SetKind kind = SetKind::wide_range;
    std::vector<ReferenceObservation> observations;
};

// Set number `index` of `kind` under `seed`.
GeneratedSet generate_set(SetKind kind, int index, std::uint64_t seed);

}  // namespace tarnek::reference
