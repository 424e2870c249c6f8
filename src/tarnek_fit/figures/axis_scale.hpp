#pragma once
// Where a value is drawn along an axis, and the span of values an axis shows.

#include <limits>
#include <span>

namespace tarnek {

struct Interval {
    double low = 0.0;
    double high = 1.0;
};

struct AxisScale {
    double low = 0.0;  // the values shown; both positive on a logarithmic axis
    double high = 1.0;
    double start = 0.0;  // where `low` and `high` are drawn, in the figure's units
    double end = 1.0;
    bool logarithmic = false;
    // Where a logarithmic axis draws zero and anything below it, set apart
    // from the rest by a break; not-a-number when the axis has no such place.
    double zero_at = std::numeric_limits<double>::quiet_NaN();
};

// A linear axis drawing `values` from `start` to `end`.
AxisScale linear_axis(Interval values, double start, double end);

// Not-a-number for a value that cannot be drawn: not finite, or not positive
// on a logarithmic axis without a place for zero.
double axis_position(const AxisScale& scale, double value);

// The finite values' range widened by `margin` times itself on either side.
// Never empty: one value (or none) gets a span around it (or [0, 1]).
// Magnitudes beyond 1e300 count as not finite, so that spans stay finite.
Interval linear_span(std::span<const double> values, double margin);

// The same for a logarithmic axis, from the positive values only, widened by
// `margin` of its width in decades; [1, 10] when there are none.
Interval log_span(std::span<const double> values, double margin);

}  // namespace tarnek
