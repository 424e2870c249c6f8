#include "tarnek_fit/command_line/batch.hpp"

#include <atomic>
#include <exception>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "tarnek_fit/analysis/analyse_data_set.hpp"

namespace tarnek {

DataSetFit analyse_one(const InputDataSet& input, const FitOptions& options) {
    if (!input.error.empty()) {
        DataSetFit failed;
        failed.name = input.name;
        failed.error = input.error;
        return failed;
    }
    // An exception must not leave the loop's body: it would cancel the whole
    // loop, and every other data set with it.
    try {
        DataSetFit fit = analyse_data_set(input.name, input.observations, options);
        // What reading said (observations left out, among others) may be
        // why the analysis failed: it is kept either way.
        fit.warnings.insert(fit.warnings.begin(), input.warnings.begin(), input.warnings.end());
        if (!fit.failed()) {
            fit.conc_unit = input.conc_unit;
            fit.rate_unit = input.rate_unit;
        }
        return fit;
    } catch (const std::exception& e) {
        DataSetFit failed;
        failed.name = input.name;
        failed.error = std::string("the analysis failed: ") + e.what();
        return failed;
    } catch (...) {
        DataSetFit failed;
        failed.name = input.name;
        failed.error = "the analysis failed";
        return failed;
    }
}

std::vector<DataSetFit> analyse_batch(std::span<const InputDataSet> inputs, const FitOptions& options, int threads,
                                      const ProgressCallback& progress) {
    std::vector<DataSetFit> results(inputs.size());
    std::atomic<std::size_t> done{0};
    auto body = [&](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
            results[i] = analyse_one(inputs[i], options);
            const std::size_t finished = done.fetch_add(1) + 1;
            if (progress) progress(finished, inputs.size());
        }
    };
    tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
    arena.execute([&] { tbb::parallel_for(tbb::blocked_range<std::size_t>(0, inputs.size()), body); });
    return results;
}

}  // namespace tarnek
