#pragma once
// Ticks at round numbers, and their labels spaced so that none overlap.

#include <optional>
#include <string>
#include <vector>

#include "tarnek_fit/figures/axis_scale.hpp"
#include "tarnek_fit/figures/svg_writer.hpp"

namespace tarnek {

// The multiples in [low, high] of the finest step of 1, 2 or 5 times a power
// of ten that gives at most `max_count` of them.
std::vector<double> round_ticks(double low, double high, int max_count);

// For a logarithmic axis over [low, high] (both positive): 1, 2 and 5 times
// powers of ten, or sparser sets (1 and 5; the powers alone; every 2nd, 5th,
// 10th... power), the densest with at most `max_count`. When that leaves fewer
// than two, the round ticks of the plain range if they are more.
std::vector<double> log_ticks(double low, double high, int max_count);

struct AxisTicks {
    std::vector<double> values;  // increasing; a place for zero is the tick 0
    std::vector<std::vector<TextRun>> labels;
    // Labels of a linear axis show value / 10^power; the axis title says so.
    int power = 0;
};

enum class AxisDirection { horizontal, vertical };

// As many ticks as fit along the drawn axis with labels of `font_size` that
// keep clear of one another (side by side on a horizontal axis, one above the
// other on a vertical one), for the scale's place of zero too. A linear
// axis's labels leave out the power of ten its own ticks call for, or
// `power` when given (panels that share a title share it).
AxisTicks axis_ticks(const AxisScale& scale, AxisDirection direction, double font_size,
                     std::optional<int> power = std::nullopt);

// The title of an axis with the power of ten its labels leave out and its
// unit, in one pair of parentheses: "B (×10⁻⁶)", "P (%)", "P (×10⁻⁶ %)", or
// the title alone.
std::vector<TextRun> axis_title(const std::string& title, int power, const std::string& unit = "");

}  // namespace tarnek
