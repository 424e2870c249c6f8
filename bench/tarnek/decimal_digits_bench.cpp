// Time of the exact decimal views on the values that leave the 128-bit
// scalings: magnitudes far from 1 (above 10^19 or below 10^-9, subnormals
// included) and roundings at more than 17 decimals. The values are drawn once
// with a fixed seed and cycled through, so every call sees a fresh double.

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "tarnek/record_format/decimal_digits.hpp"

namespace {

// Doubles log-uniform in [10^low, 10^high).
std::vector<double> magnitudes(double low, double high) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> decade(low, high);
    std::vector<double> values;
    for (int i = 0; i < 4096; ++i) {
        const double value = std::pow(10.0, decade(random));
        if (std::isfinite(value) && value > 0.0) values.push_back(value);
    }
    return values;
}

void decimal_digits_of(benchmark::State& state, double low, double high) {
    const std::vector<double> values = magnitudes(low, high);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnek::decimal_digits(values[next]));
        next = next + 1 == values.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void DecimalDigitsHuge(benchmark::State& state) { decimal_digits_of(state, 19.5, 308.0); }
void DecimalDigitsTiny(benchmark::State& state) { decimal_digits_of(state, -323.0, -9.5); }
BENCHMARK(DecimalDigitsHuge);
BENCHMARK(DecimalDigitsTiny);

// rounded_mantissa at state.range(0) decimals on values of the given decades.
void rounded_mantissa_of(benchmark::State& state, double low, double high) {
    const std::vector<double> values = magnitudes(low, high);
    std::vector<int> exponents;
    for (double value : values) exponents.push_back(tarnek::decimal_digits(value).exponent);
    const int decimals = static_cast<int>(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarnek::rounded_mantissa(values[next], exponents[next], decimals));
        next = next + 1 == values.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// Report magnitudes, many decimals: only the slow path applies.
void RoundedMantissaManyDecimals(benchmark::State& state) { rounded_mantissa_of(state, -6.0, 6.0); }
BENCHMARK(RoundedMantissaManyDecimals)->Arg(20)->Arg(60)->Arg(255);

// Far magnitudes: at the decimals reports use the rounding mostly follows
// from the 19 leading digits; at more it needs every digit.
void RoundedMantissaHugeAndTiny(benchmark::State& state) { rounded_mantissa_of(state, -300.0, 300.0); }
BENCHMARK(RoundedMantissaHugeAndTiny)->Arg(5)->Arg(17)->Arg(40)->Arg(255);

}  // namespace
