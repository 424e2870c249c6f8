#pragma once
// A linked model's global maximum over ln K, the rest maximised exactly for
// each K: a scan of a fixed grid reaching far beyond the concentrations,
// every separate local maximum refined, and the two limits of K compared.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "tarnek_fit/analysis/profile_over_k.hpp"

namespace tarnek {

// The scan's spacing of ln K: within a factor e^2 of the concentrations close
// enough that two maxima cannot hide between neighbours (a step of 0.12
// moves each g = c / (K + c) by 3 % at most); beyond, where every g is near
// its limit and changes smoothly as a power of K, wider.
inline constexpr double k_scan_inner_spacing = 0.12;
inline constexpr double k_scan_outer_spacing = 1.0;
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

// The scan's points, and the profile of each model asked for there.
struct KScan {
    std::vector<double> log_k;
    std::array<std::vector<double>, 3> log_lik;  // models 1, 2 and 3
    // Each series' own best share of its sum of squares, for models 2 and 3.
    std::array<std::vector<double>, 3> share12, share13;
    std::array<bool, 3> unbounded{};
};

// Whether a series' share of its own sum of squares dips at point `i` of a
// scan so that the likelihood beside it can peak more narrowly than the
// scan's steps, and is to be refined on its own: when both neighbours are
// more than `sharp_dip_ratio` times above it, or when at the bottom of the
// parabola through the three the series' own log-likelihood (n its
// observations) would gain more than `hidden_dip_gain` (more than
// `hidden_dip_gain_beside_peak` beside one of the scan's refined `peaks`,
// whose refinement covers a gentler dip).
inline constexpr double sharp_dip_ratio = 2.0;
inline constexpr double hidden_dip_gain = 5.0E-2;
inline constexpr double hidden_dip_gain_beside_peak = 1.0;
bool dip_to_refine(std::span<const double> share, std::size_t i, double n, std::span<const std::size_t> peaks);

// Whether the likelihood beside such a dip at point `i` cannot rise to
// `best`: the series' own log-likelihood would gain `g` at the bottom of the
// parabola through its shares (`dip_gain`), and the rest of the likelihood
// changes smoothly so close; so the likelihood there stays below the highest
// of the three points (`log_lik`) plus `dip_rise` g and `dip_allowance`. Not
// so below a share of `near_exact_dip`, where the parabola says nothing of
// the narrow peak beside.
inline constexpr double near_exact_dip = 1.0E-6;
inline constexpr double dip_rise = 2.0;
inline constexpr double dip_allowance = 0.1;
double dip_gain(std::span<const double> share, std::size_t i, double n);
bool dip_below(std::span<const double> share, std::span<const double> log_lik, std::size_t i, double n, double best);

// A scan's local maxima (a plateau counts at its last point), the highest
// first, at most `count`; none at minus infinity.
std::vector<std::size_t> highest_peaks(std::span<const double> log_lik, std::size_t count);

// The scan's points from `log_k_low` to `log_k_high`, finer between the
// concentrations' logarithms widened by the inner margin.
std::vector<double> k_scan_points(double log_k_low, double log_k_high, double log_conc_low, double log_conc_high);

// One pass over the data at each point serves every model asked for.
KScan scan_over_k(const ProfileOverK& profile, const ModelChoice& models);

struct GlobalKSearch {
    KMode best;
    std::optional<KMode> second;  // the highest separate mode besides the best
    bool unbounded = false;       // a series fitted exactly somewhere on the way
    int evaluations = 0;          // of the profile
};

// `scan` holds the model's profile; `also_log_k`: further values of ln K
// whose neighbourhoods are searched where the profile there is higher than
// the scan's best (a smaller model's optimum, a start the user gave).
GlobalKSearch global_k_search(LinkedModel model, const ProfileOverK& profile, const KScan& scan,
                              std::span<const double> also_log_k);

}  // namespace tarnek
