/*
 * Checks which tick values an axis gets, how they are labelled and where they fall along it. Two
 * table tests call round_ticks and log_ticks directly with a range and a largest count. The others
 * build an AxisScale with scale() and pass it to axis_ticks, which is given a direction and a text
 * size in place of a count. Labels come back as runs of text, and plain_text flattens them so that
 * the tables can hold plain strings. The last test fixes no values but sweeps ranges and lengths
 * for a rule on spacing.
 */
#include "tarnek_fit/figures/axis_ticks.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// A superscript run gets a caret in front, so a raised exponent stays distinct from digits on the
// line: "10^2" is not "102".
std::string plain_text(const std::vector<TextRun>& runs) {
    std::string text;
    for (const TextRun& run : runs) text += run.superscript ? "^" + run.text : run.text;
    return text;
}

std::vector<std::string> label_texts(const AxisTicks& ticks) {
    std::vector<std::string> texts;
    for (const auto& label : ticks.labels) texts.push_back(plain_text(label));
    return texts;
}

// The flag is set after linear_axis has built the scale, so a linear and a logarithmic axis made
// here share the same ends on the page.
AxisScale scale(double low, double high, double length, bool logarithmic = false) {
    AxisScale s = linear_axis({low, high}, 0.0, length);
    s.logarithmic = logarithmic;
    return s;
}

// From 0 to 1.05 a step of 0.2 gives six ticks; with room for only five the next step, 0.5, leaves
// three. A range of no width or with a NaN end gives no ticks at all.
TEST(RoundTicks, FinestStepWithinTheCount) {
    const struct {
        double low, high;
        int max_count;
        std::vector<double> ticks;
    } cases[] = {
        {0.0, 1.05, 6, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        {0.0, 1.05, 5, {0.0, 0.5, 1.0}},
        {-0.037, 0.037, 5, {-0.02, 0.0, 0.02}},
        {0.98, 1.02, 5, {0.98, 0.99, 1.0, 1.01, 1.02}},
        {0.0, 1.3e6, 8, {0.0, 2e5, 4e5, 6e5, 8e5, 1e6, 1.2e6}},
        {3.7e-5, 4.6e-5, 4, {4e-5, 4.5e-5}},
        {0.0, 1.0, 1, {0.0}},
        {5.0, 5.0, 3, {}},
        {1.0, std::nan(""), 3, {}},
        {-1e300, 1e300, 4, {-1e300, 0.0, 1e300}},
    };
    for (const auto& c : cases) {
        // The vectors are compared exactly, so a tick must be the double nearest its decimal: 3 *
        // 0.2 gives 0.6000000000000001 and would fail against 0.6.
        EXPECT_EQ(round_ticks(c.low, c.high, c.max_count), c.ticks)
            << c.low << " .. " << c.high << " in " << c.max_count;
    }
}

// From 0.004 to 1.3 the 1, 2, 5 set has eight ticks; with room for six the 2s go, and with room
// for four only the powers of ten stay. Over twelve decades the exponents step by 5, as a step of
// 2 would give seven ticks. A range that starts at zero gives none.
TEST(LogTicks, DensestRoundSetWithinTheCount) {
    const struct {
        double low, high;
        int max_count;
        std::vector<double> ticks;
    } cases[] = {
        {0.004, 1.3, 10, {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0}},
        {0.004, 1.3, 6, {0.005, 0.01, 0.05, 0.1, 0.5, 1.0}},
        {0.004, 1.3, 4, {0.01, 0.1, 1.0}},
        {3.0, 40.0, 3, {5.0, 10.0, 20.0}},
        {1e-6, 1e6, 5, {1e-5, 1.0, 1e5}},
        // Less than a decade with no 1, 2 or 5 in it: round numbers of the range.
        {0.6, 0.9, 5, {0.6, 0.7, 0.8, 0.9}},
        {0.0, 10.0, 5, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(log_ticks(c.low, c.high, c.max_count), c.ticks) << c.low << " .. " << c.high << " in " << c.max_count;
    }
}

// The power is the factor taken out of the labels: up to 8.5e-4 the label "8" with power -4 stands
// for 8e-4. Zero is a bare "0" whatever decimals its neighbours have. Logarithmic labels carry
// their own exponents, so their power is 0.
TEST(AxisTicks, LabelsAndTheirPowerOfTen) {
    const struct {
        AxisScale scale;
        AxisDirection direction;
        std::vector<std::string> labels;
        int power;
    } cases[] = {
        {scale(0.0, 1.3e6, 200.0), AxisDirection::horizontal, {"0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2"}, 6},
        {scale(-0.037, 0.037, 56.0), AxisDirection::vertical, {"\u22120.02", "0", "0.02"}, 0},
        {scale(0.0, 8.5e-4, 200.0), AxisDirection::horizontal, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, -4},
        {scale(1e-6, 1e6, 200.0, true),
         AxisDirection::horizontal,
         {"10^\u22126", "10^\u22124", "10^\u22122", "10^0", "10^2", "10^4", "10^6"},
         0},
        {scale(0.004, 1.3, 200.0, true),
         AxisDirection::horizontal,
         {"0.005", "0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1"},
         0},
        {scale(0.004, 1.3, 120.0, true), AxisDirection::horizontal, {"0.01", "0.1", "1"}, 0},
    };
    for (const auto& c : cases) {
        const AxisTicks ticks = axis_ticks(c.scale, c.direction, 6.5);
        EXPECT_EQ(label_texts(ticks), c.labels) << c.scale.low << " .. " << c.scale.high;
        EXPECT_EQ(ticks.power, c.power) << c.scale.low << " .. " << c.scale.high;
    }
}

TEST(AxisTicks, ZeroHasItsOwnTickLeftOfTheLogarithmicAxis) {
    AxisScale s = scale(0.004, 1.3, 200.0, true);
    s.start = 18.0;
    s.zero_at = 6.0;
    const AxisTicks ticks = axis_ticks(s, AxisDirection::horizontal, 6.5);
    // Stops the test here if there are too few ticks, as the first two are indexed below.
    ASSERT_GE(ticks.values.size(), 3u);
    EXPECT_EQ(ticks.values[0], 0.0);
    EXPECT_EQ(plain_text(ticks.labels[0]), "0");
    EXPECT_EQ(axis_position(s, ticks.values[0]), 6.0);
    EXPECT_GT(axis_position(s, ticks.values[1]), 18.0);
}

// Whatever the range and the length of the axis, neighbouring labels keep
// apart by more than half of each, measured at the width of a digit of the
// widest common sans-serif face.
TEST(AxisTicks, LabelsNeverOverlap) {
    constexpr double size = 6.5;
    constexpr double digit_em = 0.64;
    const auto width = [&](const std::vector<TextRun>& runs) {
        double w = 0.0;
        for (const TextRun& run : runs) {
            std::size_t glyphs = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and
            // are skipped. The minus sign takes three bytes and would otherwise count as three
            // glyphs.
            for (const char ch : run.text) glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            w += static_cast<double>(glyphs) * digit_em * (run.superscript ? 0.7 * size : size);
        }
        return w;
    };
    const double ranges[][2] = {{0.0, 1.04},   {-0.031, 0.047}, {0.98, 1.023},   {0.0, 123456.0},
                                {1e-4, 0.052}, {3.3e6, 3.9e6},  {0.0021, 980.0}, {-7.5e-7, 2.2e-6}};
    for (const auto& range : ranges) {
        for (const bool logarithmic : {false, true}) {
            // A logarithm needs a positive low end, so ranges from zero or below run on the linear
            // axis alone.
            if (logarithmic && range[0] <= 0.0) continue;
            for (double length = 30.0; length <= 240.0; length += 15.0) {
                const AxisScale s = scale(range[0], range[1], length, logarithmic);
                const AxisTicks ticks = axis_ticks(s, AxisDirection::horizontal, size);
                EXPECT_FALSE(ticks.values.empty());
                for (std::size_t i = 1; i < ticks.values.size(); ++i) {
                    const double gap = axis_position(s, ticks.values[i]) - axis_position(s, ticks.values[i - 1]);
                    // Half of each label reaches into the gap: for "0.2" and "0.4" each is 3 *
                    // 0.64 * 6.5 = 12.48 wide, so their ticks must be more than 12.48 apart.
                    EXPECT_GT(gap, (width(ticks.labels[i]) + width(ticks.labels[i - 1])) / 2.0)
                        << range[0] << " .. " << range[1] << " over " << length << (logarithmic ? " log" : "");
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarnek
