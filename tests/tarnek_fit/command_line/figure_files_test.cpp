#include "tarnek_fit/command_line/figure_files.hpp"

#include <gtest/gtest.h>

namespace tarnek::testing {
namespace {

TEST(FigureFiles, NamesFromTheInputNeverLeaveTheDirectory) {
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> stems;
    } cases[] = {
        {{"ch4mm.dat"}, {"ch4mm.dat"}},
        {{"../../etc/passwd"}, {"_.._.._etc_passwd"}},
        {{"/abs/path.csv:site 1"}, {"_abs_path.csv_site_1"}},
        {{".hidden", ""}, {"_.hidden", "_"}},
        {{"a:b", "a/b", "a_b"}, {"a_b", "a_b-2", "a_b-3"}},
        {{std::string(300, 'x')}, {std::string(100, 'x')}},
        {{"caf\xc3\xa9"}, {"caf__"}},
    };
    for (const auto& c : cases) {
        std::vector<DataSetFit> fits;
        for (const std::string& name : c.names) {
            DataSetFit fit;
            fit.name = name;
            fits.push_back(fit);
        }
        EXPECT_EQ(figure_file_stems(fits), c.stems) << c.names[0];
    }
}

}  // namespace
}  // namespace tarnek::testing
