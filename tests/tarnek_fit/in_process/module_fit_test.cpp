#include "tarnek_fit/in_process/module_fit.hpp"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnek_fit/input/read_input.hpp"

namespace tarnek {
namespace {

// The example's data set, `copies` times over under names of their own.
std::vector<InputDataSet> example_batch(std::size_t copies) {
    const std::vector<InputDataSet> read = read_input_file(std::string(TARNEK_SOURCE_DIR) + "/examples/ch4mm.csv");
    EXPECT_EQ(read.size(), 1u);
    std::vector<InputDataSet> batch;
    for (std::size_t i = 0; i < copies; ++i) {
        batch.push_back(read.front());
        batch.back().name = "copy-" + std::to_string(i);
    }
    return batch;
}

ModuleRequest one_thread() {
    ModuleRequest request;
    request.threads = 1;
    request.options.intervals = false;
    return request;
}

TEST(ModuleFit, OneDataSetsCurvesAreItsRowsOfTheWholeTable) {
    const ModuleFit fit = run_module_fit(example_batch(3), one_thread());
    const std::string whole = module_curves_csv(fit);
    const std::string header = module_curves_csv(fit, 99);  // no such data set: the header alone
    ASSERT_FALSE(header.empty());
    std::string joined = header;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string own = module_curves_csv(fit, i);
        ASSERT_TRUE(own.starts_with(header));
        EXPECT_NE(own.find("copy-" + std::to_string(i) + ","), std::string::npos);
        joined += own.substr(header.size());
    }
    EXPECT_EQ(joined, whole);
}

struct Stop {};

TEST(ModuleFit, AnExceptionOfTheProgressStopsTheBatch) {
    const std::vector<InputDataSet> batch = example_batch(50);
    std::atomic<std::size_t> told{0};
    const ProgressCallback stop_at_the_first = [&](std::size_t, std::size_t) {
        ++told;
        throw Stop{};
    };
    EXPECT_THROW(run_module_fit(batch, one_thread(), stop_at_the_first), Stop);
    // On one thread the loop stops at the data set that threw.
    EXPECT_EQ(told.load(), 1u);
    // And is told of every data set otherwise.
    std::atomic<std::size_t> done{0};
    const ModuleFit fit = run_module_fit(batch, one_thread(), [&](std::size_t, std::size_t) { ++done; });
    EXPECT_EQ(done.load(), batch.size());
    EXPECT_EQ(fit.fits.size(), batch.size());
}

}  // namespace
}  // namespace tarnek
