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
        // UTF-8 letters stay; spaces, invisible marks and U+FFFD do not.
        {{"Teich S\xc3\xbc"
          "d"},
         {"Teich_S\xc3\xbc"
          "d"}},
        {{"a\xc2\xa0"
          "b\xe2\x80\xae"
          "c\xef\xbf\xbd"},
         {"a_b_c_"}},
        // Cut at a character, never inside one.
        {{std::string(99, 'x') + "\xc3\xa9"}, {std::string(99, 'x')}},
        // A stem's profiles are reserved with it, in any case of its letters.
        {{"x", "x-profile", "X"}, {"x", "x-profile-2", "X-2"}},
        {{"x-profile", "x"}, {"x-profile", "x-2"}},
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

// A family's figures take their stem after every data set's, both names at
// once, by the same rule: a data set keeps the name it took first.
TEST(FigureFiles, AFamilysFiguresNeverTakeADataSetsName) {
    const struct {
        std::vector<std::string> data_sets;
        std::vector<std::string> families;
        std::vector<std::string> stems;
    } cases[] = {
        {{"a", "family-all"}, {"all"}, {"family-all"}},
        {{"family-all-forest"}, {"all"}, {"family-all-2"}},
        {{"FAMILY-ALL-CURVES", "family-all-2-forest"}, {"all"}, {"family-all-3"}},
        // A data set's profile figure counts among its names.
        {{"family-all-curves-profile"}, {"all"}, {"family-all"}},
        {{"family-all-forest"}, {}, {}},
        {{"family-site_1-forest"},
         {"site 1", "site/1", "../x"},
         {"family-site_1-2", "family-site_1-3", "family-_.._x"}},
        {{}, {std::string(300, 'x')}, {"family-" + std::string(100, 'x')}},
    };
    for (const auto& c : cases) {
        FigureStems stems;
        for (const std::string& name : c.data_sets) stems.reserve(name);
        std::vector<std::string> out;
        for (const std::string& family : c.families) out.push_back(stems.reserve_family(family));
        EXPECT_EQ(out, c.stems) << c.data_sets.size();
    }
}

}  // namespace
}  // namespace tarnek::testing
