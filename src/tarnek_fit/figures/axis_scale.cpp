/*
 * Chooses the range of values an axis covers and maps values to positions along it. The span
 * functions take the extremes of the data, skipping values that cannot be drawn, and widen them.
 * axis_position then interpolates between the axis's start and end, by the value itself or by its
 * log10.
 */
#include "tarnek_fit/figures/axis_scale.hpp"

#include <algorithm>
#include <cmath>

namespace tarnek {
namespace {

constexpr double largest_magnitude = 1e300;
constexpr double smallest_positive = 1e-300;

bool drawable(double x) { return std::isfinite(x) && std::fabs(x) <= largest_magnitude; }

}  // namespace

AxisScale linear_axis(Interval values, double start, double end) {
    AxisScale scale;
    scale.low = values.low;
    scale.high = values.high;
    scale.start = start;
    scale.end = end;
    return scale;
}

double axis_position(const AxisScale& scale, double value) {
    if (!std::isfinite(value)) return std::numeric_limits<double>::quiet_NaN();
    double fraction = 0.0;
    if (scale.logarithmic) {
        // Zero and below have no logarithm, so they all share the one position zero_at.
        if (value <= 0.0) return scale.zero_at;
        fraction = (std::log10(value) - std::log10(scale.low)) / (std::log10(scale.high) - std::log10(scale.low));
    } else {
        fraction = (value - scale.low) / (scale.high - scale.low);
    }
    // The fraction is not clamped, so a value outside low to high lands beyond the ends. An axis
    // may run backwards: from 400 to 0, a fraction of 0.25 gives 300.
    return scale.start + fraction * (scale.end - scale.start);
}

Interval linear_span(std::span<const double> values, double margin) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const double v : values) {
        if (!drawable(v)) continue;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Still inverted from the initial infinities: no value was drawable.
    if (low > high) return {0.0, 1.0};
    // A span too narrow for its magnitude would have no round ticks in it, and
    // ticks counted by dividing by it could overflow.
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    if (high - low <= 1e-9 * magnitude || high - low < smallest_positive) {
        const double centre = low / 2.0 + high / 2.0;
        // Values that are all 50 give 45 to 55; all zero, where a tenth would be nothing, give -1
        // to 1.
        const double half = std::fabs(centre) >= smallest_positive ? std::fabs(centre) * 0.1 : 1.0;
        return {centre - half, centre + half};
    }
    const double pad = margin * (high - low);
    return {low - pad, high + pad};
}

Interval log_span(std::span<const double> values, double margin) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const double v : values) {
        if (!drawable(v) || v < smallest_positive) continue;
        low = std::min(low, std::log10(v));
        high = std::max(high, std::log10(v));
    }
    if (low > high) return {1.0, 10.0};
    // Low and high are exponents here, so 0.3 is about a factor of two: a lone 10 gives roughly 5
    // to 20.
    if (high - low < 0.1) {
        low -= 0.3;
        high += 0.3;
    } else {
        // The margin is a share of the decades: 1 to 100 at 0.05 is padded by 0.1 of a decade at
        // each end.
        const double pad = margin * (high - low);
        low -= pad;
        high += pad;
    }
    return {std::pow(10.0, low), std::pow(10.0, high)};
}

}  // namespace tarnek
