#include "tarnek_fit/reports/text_table.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

// Widths follow the widest cell or heading; a short row leaves its last
// columns empty without trailing blanks, and a left-aligned last column is
// not padded.
TEST(TextTable, AlignsColumnsToTheirWidestCell) {
    const std::string table = format_table({{"Name", Align::left}, {"Value", Align::right}, {"Note", Align::left}},
                                           {{"a", "1.5", "x"}, {"longer name", "-12345.6", ""}, {"b"}});
    EXPECT_EQ(
        "  Name            Value  Note\n"
        "  a                 1.5  x\n"
        "  longer name  -12345.6\n"
        "  b\n",
        table);
}

}  // namespace
}  // namespace tarnek
