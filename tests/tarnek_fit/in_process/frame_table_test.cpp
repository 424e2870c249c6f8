#include "tarnek_fit/in_process/frame_table.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// A frame of one observation in each series, whose sample column holds
// `sample` written as `text`: the data set's name shows that text.
std::string name_of_sample(double sample, NumberText text) {
    // Both rows hold the same sample value, so they fall into one data set and its name is the
    // only one to look at.
    const std::vector<FrameColumn> columns = {
        {"conc", NumberColumn{{0.1, 0.1}, NumberText::shortest}},
        {"rate", NumberColumn{{1.0, 0.2}, NumberText::shortest}},
        {"type", NumberColumn{{12, 13}, NumberText::integer}},
        {"sample", NumberColumn{{sample, sample}, text}},
    };
    const FrameRead read = read_frame("data", columns, InputOptions{});
    EXPECT_FALSE(read.header_error);
    // An empty string stands for no data set, since front() must not be called on an empty vector;
    // the caller's comparison then fails with the value shown.
    return read.data_sets.empty() ? std::string() : read.data_sets.front().name;
}

struct NumberTextCase {
    double value;
    NumberText text;
    const char* name;
};

TEST(FrameTable, ANumberIsNamedAsItsFramesCsvFileWritesIt) {
    // The shorter text wins: 100000 has six characters against five for 1e+05, and 0.0001 six
    // against five for 1e-04. At equal length, as with 0.005 and 5e-03, the positional form is
    // kept.
    const NumberTextCase cases[] = {
        {12, NumberText::integer, "data:12"},
        {12, NumberText::python_float, "data:12.0"},
        {1e-05, NumberText::python_float, "data:1e-05"},
        // As R writes a number: the shorter of positional and scientific.
        {12, NumberText::shortest, "data:12"},
        {0.005, NumberText::shortest, "data:0.005"},
        {1e-05, NumberText::shortest, "data:1e-05"},
        {0.0001, NumberText::shortest, "data:1e-04"},
        {100000, NumberText::shortest, "data:1e+05"},
        {123456, NumberText::shortest, "data:123456"},
        {0.1 + 0.2, NumberText::shortest, "data:0.30000000000000004"},
    };
    for (const NumberTextCase& c : cases) EXPECT_EQ(name_of_sample(c.value, c.text), c.name) << c.value;
}

TEST(FrameTable, AMissingColumnIsTheHeadersErrorAndNoDataSet) {
    const std::vector<FrameColumn> columns = {
        {"conc", NumberColumn{{0.1}, NumberText::shortest}},
        {"type", NumberColumn{{12}, NumberText::integer}},
    };
    const FrameRead read = read_frame("data", columns, InputOptions{});
    // Must stop the test on failure, because the next line dereferences the error.
    ASSERT_TRUE(read.header_error);
    EXPECT_TRUE(read.header_error->starts_with("data:1: missing column 'rate'")) << *read.header_error;
    EXPECT_TRUE(read.data_sets.empty());
}

TEST(FrameTable, TextCellsAreReadAsACsvFieldIs) {
    CodedColumn type;
    type.cells = {FrameCell{"12", {}}, FrameCell{"13", {}}};
    // One code a row, each an index into the cells: the first two rows read "12", the last two
    // "13".
    type.codes = {0, 0, 1, 1};
    const std::vector<FrameColumn> columns = {
        {"conc", NumberColumn{{0.1, 0.2, 0.1, 0.2}, NumberText::shortest}},
        {"rate", NumberColumn{{1.0, 0.9, 0.1, 0.2}, NumberText::shortest}},
        {"type", type},
    };
    const FrameRead read = read_frame("data", columns, InputOptions{});
    ASSERT_EQ(read.data_sets.size(), 1u);
    EXPECT_EQ(read.data_sets.front().error, "");
    EXPECT_EQ(read.data_sets.front().observations.size(), 4u);
    // A cell of text that is no carbon type fails the data set at its place.
    type.cells[1].text = "13.5";
    const std::vector<FrameColumn> bad = {columns[0], columns[1], {"type", type}};
    const FrameRead failed = read_frame("data", bad, InputOptions{});
    ASSERT_EQ(failed.data_sets.size(), 1u);
    EXPECT_TRUE(failed.data_sets.front().error.starts_with("data:4:3: ")) << failed.data_sets.front().error;
}

}  // namespace
}  // namespace tarnek
