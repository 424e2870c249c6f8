// The SVG documents of a compared family's figures: the forest plot and the
// fitted curves, of eight generated data sets (on one pair of axes) and of
// ten (a small panel each), from what the comparisons keep of them.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/analysis/analyse_data_set.hpp"
#include "tarnek_fit/analysis/family_comparison.hpp"
#include "tarnek_fit/command_line/family_figures.hpp"
#include "tarnek_fit/figures/family_curves_figure.hpp"
#include "tarnek_fit/figures/forest_figure.hpp"

namespace {

using namespace tarnek;

struct Family {
    std::vector<FamilyFigureMember> members;
    std::vector<Comparison> comparisons;
};

Family family_of(std::size_t count) {
    std::vector<ComparisonMember> kept;
    for (const InputDataSet& set : bench::generated_data_sets(count)) {
        const DataSetFit fit = analyse_data_set(set.name, set.observations, FitOptions{});
        kept.push_back(comparison_member(fit, set.observations));
    }
    Family family;
    family.comparisons = compare_family("family", kept, ComparisonOptions{});
    for (const ComparisonMember& member : kept) family.members.push_back(family_figure_member(member));
    return family;
}

void BM_FamilyForestFigure(benchmark::State& state) {
    const Family family = family_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string svg = forest_figure_svg("family", family.members, family.comparisons, {});
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(BM_FamilyForestFigure)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_FamilyCurvesFigure(benchmark::State& state) {
    const Family family = family_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string svg = family_curves_svg("family", family.members, {});
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(BM_FamilyCurvesFigure)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
