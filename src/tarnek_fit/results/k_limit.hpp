#pragma once
// The two limits of K, where a linked model's supremum can lie. Each is a
// model of its own: as K -> 0 the labelled series' curve B c / (K + c)
// becomes the plateau B wherever c > 0, as K -> infinity the line beta c,
// beta = B / K its initial slope.

#include <string_view>

namespace tarnek {

enum class KLimit { zero, infinity };

// What the outputs for programs call the limit.
constexpr std::string_view name(KLimit limit) {
    switch (limit) {
        case KLimit::zero:
            return "zero";
        case KLimit::infinity:
            return "infinity";
    }
    return "";
}

// Where a quantity runs as K runs to its limit: K itself to 0 or without
// bound; B (= K B/K) and 100B/A without bound, with the sign of B/K (and of
// A).
enum class RunsTo { zero, plus_infinity, minus_infinity };

// What the outputs for programs call where it runs.
constexpr std::string_view name(RunsTo runs_to) {
    switch (runs_to) {
        case RunsTo::zero:
            return "zero";
        case RunsTo::plus_infinity:
            return "plus_infinity";
        case RunsTo::minus_infinity:
            return "minus_infinity";
    }
    return "";
}

// What the outputs for people write in place of a number that runs to a
// limit.
constexpr std::string_view arrow_text(RunsTo runs_to) {
    switch (runs_to) {
        case RunsTo::zero:
            return "\u2192 0";
        case RunsTo::plus_infinity:
            return "\u2192 \u221e";
        case RunsTo::minus_infinity:
            return "\u2192 \u2212\u221e";
    }
    return "";
}

}  // namespace tarnek
