#include "tarnek_fit/figures/panel_drawing.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

double area(const std::vector<Point>& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2.0;
}

// A band is cut to its panel: what remains is the part inside, every point
// within the box.
TEST(ClipPolygon, KeepsThePartInsideTheBox) {
    const PanelBox box{10.0, 20.0, 100.0, 50.0};  // x 10..110, y 20..70
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<Point> polygon;
        double area;
    } cases[] = {
        {"inside", {{20, 30}, {60, 30}, {60, 60}, {20, 60}}, 1200.0},
        {"across the right edge", {{90, 30}, {130, 30}, {130, 60}, {90, 60}}, 600.0},
        {"over every edge", {{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 5000.0},
        {"a band leaving through the top and back",
         {{20, 40}, {60, 0}, {100, 40}, {100, 50}, {60, 10}, {20, 50}},
         // A strip 10 high and 80 wide, less the 300 of it above y = 20.
         500.0},
        {"outside", {{120, 30}, {150, 30}, {150, 60}}, 0.0},
        {"not finite", {{20, 30}, {nan, 30}, {60, 60}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Point> clipped = clip_polygon(c.polygon, box);
        EXPECT_NEAR(area(clipped), c.area, 1e-9);
        for (const Point& p : clipped) {
            EXPECT_GE(p.x, box.x - 1e-12);
            EXPECT_LE(p.x, box.right() + 1e-12);
            EXPECT_GE(p.y, box.y - 1e-12);
            EXPECT_LE(p.y, box.bottom() + 1e-12);
        }
    }
}

}  // namespace
}  // namespace tarnek
