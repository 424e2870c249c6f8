/*
 * Picks round tick values for an axis and writes their labels. Each tick is kept as an integer and
 * a power of ten, chosen by round_decimals or log_decimals, and both its value and its label are
 * made from that pair. ticks_of builds one complete set for a given limit, and labels_clear
 * measures whether neighbouring labels fit along the drawn axis. axis_ticks joins the two: it
 * lowers the limit from 10 until a set fits, so a crowded axis ends with fewer ticks and not with
 * overlapping text.
 */
#include "tarnek_fit/figures/axis_ticks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tarnek {
namespace {

// A tick's value as digits times a power of ten, so that its label is
// written from the digits and never shows a rounding error of the double.
struct Decimal {
    // May be negative or zero, and the pair is not reduced: {10, -1} and {1, 0} are both 1, but
    // the first is written "1.0".
    long long digits = 0;
    int exponent = 0;
};

// Keeps 5 times the largest power, 5e300, well inside the range of a double.
constexpr int max_exponent = 300;
constexpr double largest_index = 1e15;  // multiples of a step, exact in a double
// In round_decimals a fraction of a step, in log_decimals a fraction of the bound itself.
constexpr double edge_tolerance = 1e-9;
constexpr std::string_view minus_sign = "\u2212";

double power_of_ten(int k) {
    // Exact up to 10^22, by products of exact integers.
    if (k >= 0 && k <= 22) {
        double p = 1.0;
        for (int i = 0; i < k; ++i) p *= 10.0;
        return p;
    }
    // value_of divides by a positive power when the exponent is negative, so this is reached from
    // there only for k above 22.
    return std::pow(10.0, k);
}

// Rounded once: 3 * 0.2 would be 0.6000000000000001, 6 / 10 is 0.6.
double value_of(const Decimal& d) {
    const auto digits = static_cast<double>(d.digits);
    return d.exponent < 0 ? digits / power_of_ten(-d.exponent) : digits * power_of_ten(d.exponent);
}

// Tries steps from fine to coarse and returns the first whose multiples number at most max_count.
// For [0, 1] and 5, the search starts at 0.01; 0.1 gives 11 ticks and 0.2 gives 6, so 0.5 is
// taken, with the ticks 0, 0.5 and 1.
std::vector<Decimal> round_decimals(double low, double high, int max_count) {
    // Written as !(high > low) so that an empty range is turned away together with a reversed one;
    // the logarithm below needs a positive width.
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || max_count < 1) return {};
    const double first = std::floor(std::log10((high - low) / max_count)) - 1.0;
    // Tested while still a double, since casting an infinite value to int is undefined. It is
    // infinite when high - low overflows or the division underflows to zero.
    if (!std::isfinite(first) || std::fabs(first) > max_exponent) return {};
    const int first_exponent = static_cast<int>(first);
    // Four decades of steps from a tenth of the widest: one of them gives at
    // most max_count ticks.
    for (int exponent = first_exponent; exponent <= first_exponent + 3 && exponent <= max_exponent; ++exponent) {
        for (const int mantissa : {1, 2, 5}) {
            const double step = value_of({mantissa, exponent});
            const double lowest = std::ceil(low / step - edge_tolerance);
            // Without the tolerance a bound that is itself a multiple could lose its tick: 0.3 /
            // 0.1 is 2.9999999999999996 in doubles, whose floor is 2 and not 3.
            const double highest = std::floor(high / step + edge_tolerance);
            // Such a step is too fine for the size of the values; a coarser one may still do, so
            // the search goes on.
            if (std::fabs(lowest) > largest_index || std::fabs(highest) > largest_index) continue;
            // The count can drop to 0, and then an empty list is returned: [5.9, 8.1] with
            // max_count 1 has two multiples of 2 (6 and 8), but none of 5.
            if (highest - lowest + 1.0 > max_count) continue;
            std::vector<Decimal> ticks;
            for (auto i = static_cast<long long>(lowest); i <= static_cast<long long>(highest); ++i) {
                // At most 5 * 1e15, which a double still holds exactly when value_of converts it.
                ticks.push_back({i * mantissa, exponent});
            }
            return ticks;
        }
    }
    return {};
}

// One candidate set of ticks: the mantissas times 10^k, for the k that are multiples of the
// stride.
struct LogLevel {
    std::vector<int> mantissas;
    int stride = 1;  // of the powers of ten
};

// Goes through the levels from dense to sparse and stops at the first with at most max_count
// ticks. For [2, 300] and 5, the first level gives 2, 5, 10, 20, 50, 100 and 200, which is too
// many; the second gives 5, 10, 50 and 100.
std::vector<Decimal> log_decimals(double low, double high, int max_count) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(low > 0.0) || !(high > low) || max_count < 1) return {};
    // Rounded down to the decade that holds `low`, since 2 or 5 times that power can still lie in
    // the range.
    const int lowest = static_cast<int>(std::clamp(std::floor(std::log10(low)), -300.0, 300.0));
    const int highest = static_cast<int>(std::clamp(std::floor(std::log10(high)), -300.0, 300.0));
    const std::array<LogLevel, 10> levels{{{{1, 2, 5}, 1},
                                           {{1, 5}, 1},
                                           {{1}, 1},
                                           {{1}, 2},
                                           {{1}, 5},
                                           {{1}, 10},
                                           {{1}, 20},
                                           {{1}, 50},
                                           {{1}, 100},
                                           {{1}, 200}}};
    std::vector<Decimal> chosen;
    for (const LogLevel& level : levels) {
        chosen.clear();
        for (int k = lowest; k <= highest; ++k) {
            // Counted from 10^0 and not from the lowest decade, so a tick's power does not depend
            // on where the axis begins. The test holds for negative k too, whose remainder is zero
            // or negative.
            if (k % level.stride != 0) continue;
            for (const int m : level.mantissas) {
                const double v = value_of({m, k});
                if (v >= low * (1.0 - edge_tolerance) && v <= high * (1.0 + edge_tolerance)) chosen.push_back({m, k});
            }
        }
        if (static_cast<int>(chosen.size()) <= max_count) break;
    }
    // A range within one decade may hold no such tick: [3, 4] has none, while round steps with
    // max_count 5 give 3, 3.5 and 4. On a tie the logarithmic ticks stay.
    if (chosen.size() < 2) {
        std::vector<Decimal> plain = round_decimals(low, high, max_count);
        if (plain.size() > chosen.size()) return plain;
    }
    return chosen;
}

int digit_count(long long n) {
    int count = 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++count;
    return count;
}

std::string signed_integer_text(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    return n < 0 ? std::string(minus_sign) + digits : digits;
}

// digits x 10^(exponent - power), in plain decimals.
std::string decimal_text(const Decimal& d, int power) {
    // Plain "0", whatever the exponent; the code below would write zeros after the point.
    if (d.digits == 0) return "0";
    std::string digits = std::to_string(d.digits < 0 ? -d.digits : d.digits);
    const int shift = d.exponent - power;
    if (shift >= 0) {
        digits.append(static_cast<std::size_t>(shift), '0');
    } else {
        const auto places = static_cast<std::size_t>(-shift);
        // Pads so that one digit stands before the point: 5 with one decimal place becomes "05",
        // then "0.5".
        if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
        digits.insert(digits.size() - places, 1, '.');
    }
    return d.digits < 0 ? std::string(minus_sign) + digits : digits;
}

// Looks at the exponent alone, which suffices for the one-digit ticks of a logarithmic axis:
// 0.0001 to 50000 stay plain.
bool beyond_plain_decimals(const Decimal& d) { return d.exponent < -4 || d.exponent > 4; }

// Plain decimals, or powers of ten for every tick of the axis when one would
// be long; mixed forms would make the axis hard to read.
std::vector<TextRun> log_label(const Decimal& d, bool powers) {
    if (!powers) return {{decimal_text(d, 0), false}};
    // A factor of 1 is left out: 10 and its exponent, but 2×10 and its exponent.
    const std::string base = d.digits == 1 ? "10" : std::to_string(d.digits) + "\u00d710";
    return {{base, false}, {signed_integer_text(d.exponent), true}};
}

// The power of ten of the largest tick, when plain decimals would be long.
int label_power(const std::vector<Decimal>& ticks) {
    int largest = 0;
    bool any = false;
    for (const Decimal& d : ticks) {
        // Zero has no magnitude and would otherwise count as 10^0, hiding the small power of the
        // other ticks.
        if (d.digits == 0) continue;
        const int magnitude = d.exponent + digit_count(d.digits) - 1;
        // The first magnitude replaces the initial 0, which would win over any negative one.
        largest = any ? std::max(largest, magnitude) : magnitude;
        any = true;
    }
    // Ticks 0, 2e-6 and 4e-6 give -6 and are labelled 0, 2 and 4; a largest tick of 20000 or 0.001
    // gives 0 and stays plain.
    return any && (largest >= 5 || largest <= -4) ? largest : 0;
}

bool labels_clear(const AxisScale& scale, const AxisTicks& ticks, AxisDirection direction, double font_size) {
    for (std::size_t i = 1; i < ticks.values.size(); ++i) {
        const double distance =
            std::fabs(axis_position(scale, ticks.values[i]) - axis_position(scale, ticks.values[i - 1]));
        const double needed = direction == AxisDirection::vertical
                                  ? 1.3 * font_size
                                  : (estimated_text_width(ticks.labels[i], font_size) +
                                     estimated_text_width(ticks.labels[i - 1], font_size)) /
                                            2.0 +
                                        0.6 * font_size;
        // Negated so that a not-a-number distance counts as not clear.
        if (!(distance >= needed)) return false;
    }
    return true;
}

AxisTicks ticks_of(const AxisScale& scale, int max_count, std::optional<int> power) {
    const std::vector<Decimal> decimals = scale.logarithmic ? log_decimals(scale.low, scale.high, max_count)
                                                            : round_decimals(scale.low, scale.high, max_count);
    AxisTicks ticks;
    // First, to keep the values increasing. It comes on top of max_count, so a set can hold one
    // tick more than the limit.
    if (scale.logarithmic && std::isfinite(scale.zero_at)) {
        ticks.values.push_back(0.0);
        ticks.labels.push_back({{"0", false}});
    }
    // On a logarithmic axis, other digits show that log_decimals fell back on round steps, such as
    // 30, 35 and 40 times 0.1. Those are labelled like a linear axis.
    const bool plain = !scale.logarithmic || std::any_of(decimals.begin(), decimals.end(), [](const Decimal& d) {
        return d.digits != 1 && d.digits != 2 && d.digits != 5;
    });
    const bool powers = std::any_of(decimals.begin(), decimals.end(), beyond_plain_decimals);
    // Labels made by log_label show the whole value, so the title must not name a power as well.
    // Otherwise a power given by the caller goes before the one these ticks call for.
    ticks.power = !plain ? 0 : power ? std::clamp(*power, -max_exponent, max_exponent) : label_power(decimals);
    for (const Decimal& d : decimals) {
        ticks.values.push_back(value_of(d));
        ticks.labels.push_back(plain ? std::vector<TextRun>{{decimal_text(d, ticks.power), false}}
                                     : log_label(d, powers));
    }
    return ticks;
}

}  // namespace

std::vector<double> round_ticks(double low, double high, int max_count) {
    std::vector<double> values;
    for (const Decimal& d : round_decimals(low, high, max_count)) values.push_back(value_of(d));
    return values;
}

std::vector<double> log_ticks(double low, double high, int max_count) {
    std::vector<double> values;
    for (const Decimal& d : log_decimals(low, high, max_count)) values.push_back(value_of(d));
    return values;
}

AxisTicks axis_ticks(const AxisScale& scale, AxisDirection direction, double font_size, std::optional<int> power) {
    AxisTicks ticks;
    for (int max_count = 10; max_count >= 1; --max_count) {
        ticks = ticks_of(scale, max_count, power);
        if (labels_clear(scale, ticks, direction, font_size)) return ticks;
    }
    // Not even one tick beside the place of zero fits: zero alone, or the lowest.
    ticks.values.resize(std::min<std::size_t>(ticks.values.size(), 1));
    // Labels are matched to values by index, so both lists must keep the same length.
    ticks.labels.resize(ticks.values.size());
    return ticks;
}

std::vector<TextRun> axis_title(const std::string& title, int power, const std::string& unit) {
    if (power == 0) return {{unit.empty() ? title : title + " (" + unit + ")", false}};
    // Three runs, because only the exponent in the middle is set apart; the parenthesis opens in
    // the first and closes in the last.
    return {{title + " (\u00d710", false},
            {signed_integer_text(power), true},
            {unit.empty() ? ")" : " " + unit + ")", false}};
}

}  // namespace tarnek
