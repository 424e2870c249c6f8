/*
 * Turns concentrations into an axis across a panel box, logarithmic with room kept on the left for
 * values at or below zero, or linear.
 */
#include "tarnek_fit/figures/concentration_axis.hpp"

#include <algorithm>
#include <vector>

namespace tarnek {

AxisScale concentration_axis(std::span<const double> concs, bool logarithmic, const PanelBox& box) {
    AxisScale x;
    x.end = box.right();
    if (logarithmic) {
        const bool zero = std::any_of(concs.begin(), concs.end(), [](double c) { return c <= 0.0; });
        const Interval span = log_span(concs, 0.05);
        x.low = span.low;
        x.high = span.high;
        x.logarithmic = true;
        // The 18 units are given up only when some concentration needs the place of zero.
        x.start = box.x + (zero ? log_offset : 0.0);
        if (zero) x.zero_at = box.x + zero_offset;
    } else {
        std::vector<double> values(concs.begin(), concs.end());
        // Makes the span reach zero.
        values.push_back(0.0);
        const Interval span = linear_span(values, 0.04);
        x.low = span.low;
        x.high = span.high;
        x.start = box.x;
    }
    return x;
}

}  // namespace tarnek
