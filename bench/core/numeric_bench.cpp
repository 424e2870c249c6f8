// Time of one generalised inverse of a well-conditioned positive definite
// packed matrix, at order 3 (the Model II covariance) and at order 20 (the
// minimiser's capacity). Separate storage, so the input stays the same from
// one iteration to the next.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/numeric/packed_index.hpp"
#include "core/numeric/symmetric_inverse.hpp"

namespace {

// Diagonally dominant, every element distinct.
std::vector<double> well_conditioned_matrix(int n) {
    std::vector<double> packed;
    packed.reserve(tarnek::packed_size(n));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            packed.push_back(i == j ? 10.0 + i : 1.0 / (i + 2 * j));
        }
    }
    return packed;
}

void inverse_of_order(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> matrix = well_conditioned_matrix(n);
    std::vector<double> inverse(matrix.size());
    std::vector<double> work(n);
    tarnek::FactorisationResult result;
    for (auto _ : state) {
        result = tarnek::symmetric_inverse(matrix, n, inverse, work);
        benchmark::DoNotOptimize(inverse.data());
        benchmark::ClobberMemory();
    }
    if (result.status != tarnek::FactorisationStatus::success || result.nullity != 0) {
        state.SkipWithError("the matrix did not invert cleanly");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("symmetric_inverse calls, order " + std::to_string(n));
}

BENCHMARK(inverse_of_order)->Arg(3)->Arg(20);

}  // namespace
