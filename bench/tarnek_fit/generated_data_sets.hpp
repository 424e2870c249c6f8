#pragma once
// Data sets drawn from model 2 for the benchmarks: 16 + 16 observations at
// the example's concentrations, B, K and the noise varied from set to set.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tarnek_fit/input/input_data_set.hpp"

namespace tarnek::bench {

inline std::vector<InputDataSet> generated_data_sets(std::size_t count, std::uint64_t seed = 12345) {
    static constexpr double conc[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4,
                                      0.5,   0.6,  0.7,  0.8,  0.9, 1.0, 1.5, 2.0};
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto normal = [&] {  // Box-Muller, so that every library draws the same
        const double u1 = 1.0 - unit(engine), u2 = unit(engine);
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    };
    std::vector<InputDataSet> sets(count);
    for (std::size_t s = 0; s < count; ++s) {
        const double a = 1.0, b = 0.1 + 0.1 * unit(engine), k = 0.02 + 0.08 * unit(engine);
        const double sd12 = 0.01 + 0.01 * unit(engine), sd13 = 0.003 + 0.003 * unit(engine);
        sets[s].name = "set" + std::to_string(s);
        for (int type : {12, 13})
            for (double c : conc) {
                const double f = b * c / (k + c);
                const double rate = type == 12 ? a - f + sd12 * normal() : f + sd13 * normal();
                sets[s].observations.push_back({c, rate, type});
                sets[s].lines.push_back(static_cast<int>(sets[s].observations.size()));
            }
    }
    return sets;
}

// The same data set as the text of an observation file.
inline std::string as_observation_file(const InputDataSet& set) {
    std::string text;
    char line[96];
    for (const Observation& o : set.observations) {
        std::snprintf(line, sizeof line, "%.17g %.17g %d\n", o.conc, o.rate, o.carbon_type);
        text += line;
    }
    return text;
}

}  // namespace tarnek::bench
