// Reading a batch's input: a CSV file of 10,000 generated samples of 32
// observations each, through InputDataSets, its samples together (a sample's
// data set given as soon as its rows end) and interleaved (gathered whole);
// and, its samples together, only cut into each sample's records, as the
// batch's one reading thread does.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "generated_data_sets.hpp"
#include "tarnek_fit/input/input_stream.hpp"

namespace {

using namespace tarnek;

// The generated data sets as one CSV file with a sample column, in /tmp for
// the life of the object; interleaved, each sample's 12C rows come first and
// its 13C rows after every other sample's.
class GeneratedCsvFile {
public:
    GeneratedCsvFile(std::size_t samples, bool interleaved) {
        const std::vector<InputDataSet> sets = bench::generated_data_sets(samples);
        std::string text = "sample,conc,rate,type\n";
        char line[128];
        for (int pass = 0; pass < (interleaved ? 2 : 1); ++pass)
            for (const InputDataSet& set : sets)
                for (const Observation& o : set.observations) {
                    if (interleaved && (o.carbon_type == 13) != (pass == 1)) continue;
                    std::snprintf(line, sizeof line, "%s,%.17g,%.17g,%d\n", set.name.c_str(), o.conc, o.rate,
                                  o.carbon_type);
                    text += line;
                }
        const int fd = ::mkstemp(path_.data());
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
        ::close(fd);
    }
    ~GeneratedCsvFile() { ::unlink(path_.c_str()); }
    GeneratedCsvFile(const GeneratedCsvFile&) = delete;
    GeneratedCsvFile& operator=(const GeneratedCsvFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_ = "/tmp/tarnek-fit-input-bench-XXXXXX";
};

void BM_ReadCsvThroughInputDataSets(benchmark::State& state) {
    constexpr std::size_t samples = 10000;
    const GeneratedCsvFile file(samples, state.range(0) != 0);
    std::size_t observations = 0;
    for (auto _ : state) {
        InputDataSets sets({file.path()}, {});
        while (std::optional<InputDataSet> set = sets.next()) observations += set->observations.size();
    }
    benchmark::DoNotOptimize(observations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples));
    state.SetLabel(state.range(0) ? "interleaved" : "together");
}
BENCHMARK(BM_ReadCsvThroughInputDataSets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CutCsvIntoSamples(benchmark::State& state) {
    constexpr std::size_t samples = 10000;
    const GeneratedCsvFile file(samples, false);
    std::size_t cut = 0;
    for (auto _ : state) {
        InputDataSets sets({file.path()}, {});
        while (std::optional<DataSetToRead> set = sets.next_to_read()) cut += set->name().size();
    }
    benchmark::DoNotOptimize(cut);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_CutCsvIntoSamples)->Unit(benchmark::kMillisecond);

}  // namespace
