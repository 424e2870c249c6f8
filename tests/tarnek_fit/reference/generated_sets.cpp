#include "tarnek_fit/reference/generated_sets.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

namespace tarnek::reference {

std::string_view name(SetKind kind) {
    switch (kind) {
        case SetKind::wide_range:
            return "wide_range";
        case SetKind::narrow_range:
            return "narrow_range";
        case SetKind::k_below_range:
            return "k_below_range";
        case SetKind::k_above_range:
            return "k_above_range";
        case SetKind::unequal_variances:
            return "unequal_variances";
        case SetKind::outliers:
            return "outliers";
        case SetKind::few_concentrations:
            return "few_concentrations";
        case SetKind::two_modes:
            return "two_modes";
        case SetKind::n12_three:
            return "n12_three";
        case SetKind::n12_four:
            return "n12_four";
        case SetKind::one_13c_concentration:
            return "one_13c_concentration";
    }
    return "";
}

std::optional<SetKind> set_kind_named(std::string_view wanted) {
    for (SetKind kind : all_set_kinds)
        if (name(kind) == wanted) return kind;
    return std::nullopt;
}

namespace {

class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}
    // Uniform on [0, 1) from the top 53 bits.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double log_uniform(double lo, double hi) { return std::exp(uniform(std::log(lo), std::log(hi))); }
    // Box-Muller, one of the pair.
    double normal() {
        const double u1 = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * uniform());
    }
    int below(int n) { return static_cast<int>(uniform() * n); }

private:
    std::mt19937_64 engine_;
};

std::vector<double> geometric(double lo, double hi, int n) {
    std::vector<double> c(n);
    for (int i = 0; i < n; ++i) c[i] = n == 1 ? lo : lo * std::pow(hi / lo, static_cast<double>(i) / (n - 1));
    return c;
}

struct Design {
    std::vector<double> conc12, conc13;  // one entry per observation
    double a = 0.0, b = 0.0, k = 0.0;
    double sd12 = 0.0, sd13 = 0.0;
    // The 13C series' own curve, when it differs from the 12C series' (two modes).
    double b13 = 0.0, k13 = 0.0;
};

std::vector<double> replicated(const std::vector<double>& levels, int replicates) {
    std::vector<double> out;
    for (double c : levels)
        for (int r = 0; r < replicates; ++r) out.push_back(c);
    return out;
}

Design design_of(SetKind kind, Draws& d) {
    Design s;
    s.b = d.uniform(2.0, 10.0);
    s.a = s.b * 100.0 / d.uniform(20.0, 80.0);
    s.sd12 = s.sd13 = 0.03 * s.b;
    auto wide = [&] {
        std::vector<double> levels = geometric(1.0, 1000.0, 8);
        levels.insert(levels.begin(), 0.0);
        return replicated(levels, 2);
    };
    switch (kind) {
        case SetKind::wide_range:
        case SetKind::outliers:
            s.conc12 = s.conc13 = wide();
            s.k = d.log_uniform(3.0, 300.0);
            break;
        case SetKind::unequal_variances:
            s.conc12 = s.conc13 = wide();
            s.k = d.log_uniform(3.0, 300.0);
            (d.uniform() < 0.5 ? s.sd12 : s.sd13) *= 10.0;
            break;
        case SetKind::narrow_range:
            s.conc12 = s.conc13 = replicated(geometric(20.0, 40.0, 8), 2);
            s.k = d.log_uniform(10.0, 80.0);
            break;
        case SetKind::k_below_range:
            s.conc12 = s.conc13 = replicated(geometric(10.0, 1000.0, 8), 2);
            s.k = d.log_uniform(1e-4, 1e-2);
            break;
        case SetKind::k_above_range:
            s.conc12 = s.conc13 = replicated(geometric(0.1, 10.0, 8), 2);
            s.k = d.log_uniform(1e4, 1e6);
            s.b = s.k * d.uniform(0.2, 1.0);  // the slope B / K stays of order 1
            s.a = 10.0 * d.uniform(2.0, 10.0) + 10.0;
            s.sd12 = s.sd13 = 0.03 * 10.0 * s.b / s.k;
            break;
        case SetKind::few_concentrations:
            s.conc12 = s.conc13 = replicated({5.0, 50.0, 500.0}, 4);
            s.k = d.log_uniform(10.0, 200.0);
            break;
        case SetKind::two_modes:
            s.conc12 = s.conc13 = replicated(geometric(1.0, 1000.0, 8), 2);
            s.k = d.log_uniform(2.0, 10.0);
            s.k13 = s.k * 100.0;
            s.b13 = s.b * 1.5;
            break;
        case SetKind::n12_three:
            s.conc12 = geometric(1.0, 1000.0, 3);
            s.conc13 = wide();
            s.k = d.log_uniform(3.0, 300.0);
            break;
        case SetKind::n12_four:
            s.conc12 = geometric(1.0, 1000.0, 4);
            s.conc13 = wide();
            s.k = d.log_uniform(3.0, 300.0);
            break;
        case SetKind::one_13c_concentration:
            s.conc12 = replicated(geometric(1.0, 1000.0, 7), 2);
            s.conc13 = replicated({100.0}, 6);
            s.k = d.log_uniform(3.0, 300.0);
            break;
    }
    if (s.k13 == 0.0) {
        s.k13 = s.k;
        s.b13 = s.b;
    }
    return s;
}

}  // namespace

GeneratedSet generate_set(SetKind kind, int index, std::uint64_t seed) {
    // One stream per (seed, kind, index), mixed so that neighbouring indices differ in every bit.
    std::seed_seq mix{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(index)};
    std::uint64_t stream_seed = 0;
    {
        std::uint32_t words[2];
        mix.generate(words, words + 2);
        stream_seed = (static_cast<std::uint64_t>(words[0]) << 32) | words[1];
    }
    Draws d(stream_seed);
    const Design s = design_of(kind, d);
    GeneratedSet out;
    char number[16];
    std::snprintf(number, sizeof number, "%05d", index);
    out.name = std::string(name(kind)) + "-" + number;
    out.kind = kind;
    for (double c : s.conc12) out.observations.push_back({c, s.a - s.b * c / (s.k + c) + s.sd12 * d.normal(), 12});
    for (double c : s.conc13) out.observations.push_back({c, s.b13 * c / (s.k13 + c) + s.sd13 * d.normal(), 13});
    if (kind == SetKind::outliers) {
        const int count = 1 + d.below(2);
        for (int i = 0; i < count; ++i) {
            ReferenceObservation& o = out.observations[d.below(static_cast<int>(out.observations.size()))];
            o.rate += (d.uniform() < 0.5 ? -8.0 : 8.0) * (o.carbon_type == 12 ? s.sd12 : s.sd13);
        }
    }
    return out;
}

}  // namespace tarnek::reference
