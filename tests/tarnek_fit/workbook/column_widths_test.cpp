#include "tarnek_fit/workbook/column_widths.hpp"

#include <gtest/gtest.h>

namespace tarnek {
namespace {

struct WidthCase {
    const char* what;
    SheetTable table;
    std::vector<double> widths;
};

TEST(ColumnWidths, FitTheWidestTextWithinLimits) {
    const double pad = column_padding;
    const WidthCase cases[] = {
        {"a short heading gets the narrowest", {"s", {"A"}, {}, 0}, {narrowest_column + pad}},
        {"a heading wider than its cells", {"s", {"std_error_observed"}, {{0.5}}, 0}, {18 + pad}},
        {"characters, not bytes", {"s", {"name"}, {{"L\xC3\xA4gern, plot 1"}}, 0}, {14 + pad}},
        {"a number as it is shown", {"s", {"x"}, {{1.0 / 3.0}, {-2.5}}, 0}, {11 + pad}},
        {"long text stops at the widest", {"s", {"w"}, {{std::string(100, 'w')}}, 0}, {widest_column + pad}},
        {"blanks and short rows count for nothing",
         {"s", {"name", "value"}, {{std::monostate{}}}, 0},
         {narrowest_column + pad, 5 + pad}},
        {"each column its own", {"s", {"a", "b"}, {{"twelve chars", 1e-300}}, 0}, {12 + pad, 6 + pad}},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.widths, column_widths(c.table));
    }
}

}  // namespace
}  // namespace tarnek
