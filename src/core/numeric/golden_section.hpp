#pragma once
// The maximum of a function of one variable on an interval, by golden
// section: it needs no derivatives and keeps the best point seen.

#include <cmath>

namespace tarnek {

struct IntervalMaximum {
    double x = 0.0;
    double value = 0.0;
    int evaluations = 0;
};

// Shrinks [low, high] until it is narrower than `tolerance`, or after
// `max_steps` steps (a tolerance below the spacing of doubles is never
// reached). A function with several maxima on the interval gives one of them.
template <class Function>
IntervalMaximum golden_section_maximum(Function&& f, double low, double high, double tolerance, int max_steps = 200) {
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;  // 0.618...
    double x1 = high - ratio * (high - low);
    double x2 = low + ratio * (high - low);
    double f1 = f(x1), f2 = f(x2);
    int evaluations = 2;
    for (int step = 0; step < max_steps && high - low > tolerance; ++step) {
        if (f1 >= f2) {
            high = x2;
            x2 = x1;
            f2 = f1;
            x1 = high - ratio * (high - low);
            f1 = f(x1);
        } else {
            low = x1;
            x1 = x2;
            f1 = f2;
            x2 = low + ratio * (high - low);
            f2 = f(x2);
        }
        ++evaluations;
    }
    return f1 >= f2 ? IntervalMaximum{x1, f1, evaluations} : IntervalMaximum{x2, f2, evaluations};
}

}  // namespace tarnek
