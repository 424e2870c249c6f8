// The share of one data set that a worker formats for the HTML report: its
// section, figures included, and its summary row.

#include <benchmark/benchmark.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/html/html_data_set_part.hpp"

namespace {

using namespace tarnek;

// A generated data set of 32 observations with its profile intervals and
// profile curves, as a report with figures has them.
DataSetFit analysed_data_set() {
    const InputDataSet set = bench::generated_data_sets(1)[0];
    FitOptions options;
    options.profile_curves = true;
    return analyse_data_set(set.name, set.observations, options);
}

void BM_OneDataSetHtmlPart(benchmark::State& state) {
    const DataSetFit fit = analysed_data_set();
    for (auto _ : state) {
        HtmlDataSetPart part = html_data_set_part(fit, 0, false, FigureOptions{});
        benchmark::DoNotOptimize(part);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneDataSetHtmlPart)->Unit(benchmark::kMicrosecond);

}  // namespace
