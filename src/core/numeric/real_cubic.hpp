#pragma once
// The real roots of a polynomial of degree three or less.

#include <array>
#include <span>

namespace tarnek {

struct RealRoots {
    std::array<double, 3> values{};
    int count = 0;  // 0 to 3; a double root counts twice

    std::span<const double> roots() const { return {values.data(), static_cast<std::size_t>(count)}; }
};

// The real x with a x^3 + b x^2 + c x + d = 0, ascending. A zero leading
// coefficient leaves an equation of lower degree; one with every coefficient
// 0 (every x a root) is given no roots. The coefficients may be of any
// scale: they are scaled by powers of two before the roots are found, and
// each root is polished by Newton steps on the cubic itself. A root too
// large to be represented is left out.
RealRoots real_cubic_roots(double a, double b, double c, double d);

}  // namespace tarnek
