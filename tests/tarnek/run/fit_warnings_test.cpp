// The warning after a fit that ended with a fault code names the model; the
// recorded runs show it for models 2 and 3 only.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/fake_console.hpp"
#include "tarnek/run/channels.hpp"
#include "tarnek/run/run_analysis.hpp"
#include "tarnek/run_time/run_time.hpp"

namespace tarnek {
namespace {

TEST(FitWarnings, NameTheModelAndTheFaultCode) {
    for (std::size_t model = 1; model <= 3; ++model) {
        testing::FakeConsole console;
        RunTime rt(console);
        rt.write_formatted(screen, fit_warning_formats[model], {std::int32_t{2}});
        EXPECT_EQ(console.out, " \r\n \r\n When fitting model " + std::to_string(model) +
                                   ", a non-zero ifault (=  2) was obtained: results may be unreliable\r\n");
        EXPECT_EQ(console.err, "");
    }
}

}  // namespace
}  // namespace tarnek
