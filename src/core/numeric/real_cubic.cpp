#include "core/numeric/real_cubic.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace tarnek {

namespace {

// A complex pair whose imaginary part is this small beside the roots' scale
// is a double root that rounding has split: the discriminant of a double
// root is 0, and its rounding error moves the roots by the square root of
// the precision.
constexpr double split_double_root = 1.0E-7;
constexpr int polish_steps = 2;

void add(RealRoots& r, double x) {
    if (std::isfinite(x) && r.count < 3) r.values[static_cast<std::size_t>(r.count++)] = x;
}

// ilogb(x) for a nonzero finite x, read from the bits where x is normal.
int exponent_of(double x) {
    const int biased = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff);
    return biased == 0 ? std::ilogb(x) : biased - 1023;
}

// 2^k for -1022 <= k <= 1023, built from its bits.
double power_of_two(int k) { return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52); }

// Newton steps on p(x) = ((a x + b) x + c) x + d, kept only while they
// reduce |p|: near a double root they stop where rounding takes over.
double polish(double a, double b, double c, double d, double x) {
    double px = ((a * x + b) * x + c) * x + d;
    for (int step = 0; step < polish_steps && px != 0.0; ++step) {
        const double slope = (3.0 * a * x + 2.0 * b) * x + c;
        if (slope == 0.0 || !std::isfinite(slope)) break;
        const double next = x - px / slope;
        const double p_next = ((a * next + b) * next + c) * next + d;
        if (!(std::fabs(p_next) < std::fabs(px))) break;
        x = next;
        px = p_next;
    }
    return x;
}

// b x^2 + c x + d = 0 without the cancellation of the textbook formula.
void quadratic_roots(double b, double c, double d, RealRoots& r) {
    if (b == 0.0) {
        if (c != 0.0) add(r, -d / c);
        return;
    }
    if (d == 0.0) {
        add(r, 0.0);
        add(r, -c / b);
        return;
    }
    // Scale so that b = 1 and the roots are of order one: x = 2^k y.
    const int k = c == 0.0 ? (exponent_of(d) - exponent_of(b)) / 2
                           : std::max(exponent_of(c) - exponent_of(b), (exponent_of(d) - exponent_of(b)) / 2);
    const double p = std::ldexp(c, -k) / b;      // y^2 + p y + q
    const double q = std::ldexp(d, -2 * k) / b;  // |p|, |q| of order one or less
    const double discriminant = p * p - 4.0 * q;
    if (discriminant < 0.0) {
        if (discriminant > -split_double_root * (p * p + std::fabs(q))) {
            add(r, std::ldexp(-0.5 * p, k));
            add(r, std::ldexp(-0.5 * p, k));
        }
        return;
    }
    const double big = -0.5 * (p + std::copysign(std::sqrt(discriminant), p));
    add(r, std::ldexp(big, k));
    if (big != 0.0) add(r, std::ldexp(q / big, k));
}

// y^2 + p y + q = 0 with |p|, |q| of order one or less.
void monic_quadratic_roots(double p, double q, RealRoots& r) {
    const double discriminant = p * p - 4.0 * q;
    if (discriminant < 0.0) {
        if (discriminant > -split_double_root * (p * p + std::fabs(q))) {
            add(r, -0.5 * p);
            add(r, -0.5 * p);
        }
        return;
    }
    const double big = -0.5 * (p + std::copysign(std::sqrt(discriminant), p));
    add(r, big);
    add(r, big != 0.0 ? q / big : 0.0);  // big = 0 only for y^2 = 0
}

struct MonicRoot {
    double y;
    bool pair_complex;  // the other two roots are plainly not real
};

// One real root of y^3 + p y^2 + q y + s = 0, |p|, |q|, |s| of order one or
// less: the largest when there are three (the trigonometric form), the only
// one otherwise (Cardano's form).
MonicRoot one_monic_root(double p, double q, double s) {
    const double shift = p / 3.0;
    const double qq = (p * p - 3.0 * q) / 9.0;
    const double rr = (2.0 * p * p * p - 9.0 * p * q + 27.0 * s) / 54.0;
    const double qq3 = qq * qq * qq;
    if (rr * rr < qq3) {
        const double theta = std::acos(std::clamp(rr / std::sqrt(qq3), -1.0, 1.0));
        const double m = -2.0 * std::sqrt(qq);
        constexpr double turn = 2.0 * std::numbers::pi;
        double largest = 0.0;
        for (const double angle : {theta, theta + turn, theta - turn}) {
            const double y = m * std::cos(angle / 3.0) - shift;
            if (std::fabs(y) > std::fabs(largest)) largest = y;
        }
        return {largest, false};
    }
    const double u = -std::copysign(std::cbrt(std::fabs(rr) + std::sqrt(rr * rr - qq3)), rr);
    const double v = u == 0.0 ? 0.0 : qq / u;
    // The pair's imaginary part is (sqrt 3 / 2)|u - v|; a split double root
    // has it near 0, and the deflated quadratic decides.
    const double y = (u + v) - shift;
    return {y, std::fabs(u - v) > 4.0 * split_double_root * (1.0 + std::fabs(y) + std::fabs(shift))};
}

void monic_roots(double p, double q, double s, RealRoots& r) {
    const MonicRoot first = one_monic_root(p, q, s);
    const double y1 = polish(1.0, p, q, s, first.y);
    add(r, y1);
    if (first.pair_complex) return;
    // (y - y1)(y^2 + q1 y + q0): dividing from the constant term is stable
    // when y1 is the largest root in size, from the leading term when it is
    // the smallest; the product of the three roots' sizes is |s|.
    double q1 = 0.0, q0 = 0.0;
    if (y1 != 0.0 && std::fabs(y1) * y1 * y1 >= std::fabs(s)) {
        q0 = -s / y1;
        q1 = (q0 - q) / y1;
    } else {
        q1 = p + y1;
        q0 = q + q1 * y1;
    }
    RealRoots pair;
    monic_quadratic_roots(q1, q0, pair);
    for (double y : pair.roots()) add(r, polish(1.0, p, q, s, y));
}

}  // namespace

RealRoots real_cubic_roots(double a, double b, double c, double d) {
    RealRoots r;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return r;
    if (a == 0.0) {
        quadratic_roots(b, c, d, r);
    } else {
        // x = 2^k y makes the monic cubic's coefficients of order one: k is
        // the largest of the exponents that bound the roots' size.
        int k = INT_MIN;
        if (b != 0.0) k = std::max(k, exponent_of(b) - exponent_of(a));
        if (c != 0.0) k = std::max(k, (exponent_of(c) - exponent_of(a)) / 2);
        if (d != 0.0) k = std::max(k, (exponent_of(d) - exponent_of(a)) / 3);
        if (k == INT_MIN) {
            add(r, 0.0);  // a x^3 = 0
            add(r, 0.0);
            add(r, 0.0);
            return r;
        }
        // Powers of two multiply exactly; ldexp only where they would not
        // be representable.
        const bool moderate = k > -300 && k < 300;
        const double down = moderate ? power_of_two(-k) : 1.0;
        const double pa = (moderate ? b * down : std::ldexp(b, -k)) / a;
        const double qa = (moderate ? c * down * down : std::ldexp(c, -2 * k)) / a;
        const double sa = (moderate ? d * down * down * down : std::ldexp(d, -3 * k)) / a;
        RealRoots scaled;
        monic_roots(pa, qa, sa, scaled);
        const double up = moderate ? power_of_two(k) : 1.0;
        for (double y : scaled.roots()) add(r, moderate ? y * up : std::ldexp(y, k));
        // A root beyond the largest double leaves a x^3 negligible beside
        // the rest wherever the other roots lie.
        if (r.count < scaled.count) {
            r = RealRoots{};
            quadratic_roots(b, c, d, r);
        }
    }
    // Ascending, by insertion: there are three at most.
    for (int i = 1; i < r.count; ++i)
        for (int j = i; j > 0 && r.values[static_cast<std::size_t>(j - 1)] > r.values[static_cast<std::size_t>(j)]; --j)
            std::swap(r.values[static_cast<std::size_t>(j - 1)], r.values[static_cast<std::size_t>(j)]);
    return r;
}

}  // namespace tarnek
