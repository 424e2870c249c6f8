// The quadratic surface fit on simplices set up by hand: exact on a quadratic,
// the push-out and its bound, a matrix that is not positive semi-definite, a
// fixed parameter, seven parameters and the fit without an observer.

#include "core/minimiser/quadratic_surface.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/minimiser/minimise.hpp"
#include "core/minimiser/simplex.hpp"
#include "minimiser_fixture.hpp"

namespace tarnek::testing {
namespace {

// 3 + 1/2 d'Ad with d = (x - 1, y - 2) and A = (4 1; 1 2): least at (1, 2),
// inverse Hessian (2 -1; -1 4) / 7.
double quadratic(std::span<const double> p) {
    // The first and last coordinates are used, so the same function serves two parameters and also
    // three with the middle one held fixed.
    const double dx = p[0] - 1.0;
    const double dy = p[p.size() - 1] - 2.0;
    // The half is already multiplied in: 1/2 (4 dx^2 + 2 dx dy + 2 dy^2) gives these coefficients.
    return 3.0 + 2.0 * dx * dx + dx * dy + dy * dy;
}

// A simplex with the given vertices and varied coordinates, each vertex's
// value from `f`.
Simplex make_simplex(const std::vector<std::vector<double>>& vertices, const std::vector<double>& step,
                     double (*f)(std::span<const double>)) {
    // A step of 0 marks a fixed parameter, so the number of vertices is one more than the number
    // of nonzero steps. `vertices` must hold at least that many, each with every coordinate. The
    // positions the constructor sets are all overwritten below; only the choice of varied
    // parameters remains from the steps.
    Simplex simplex(vertices[0], step);
    for (std::size_t k = 0; k < simplex.n_vertices(); ++k) {
        const std::vector<double>& v = vertices[k];
        std::copy(v.begin(), v.end(), simplex.vertex(k).begin());
        simplex.value(k) = f(v);
    }
    return simplex;
}

// Sums before dividing, once per coordinate. Tests that compare points exactly take the centroid
// from here, so that they and the fit start from the same rounded numbers.
std::vector<double> centroid_of(const Simplex& simplex) {
    std::vector<double> c(simplex.n_coordinates(), 0.0);
    for (std::size_t j = 0; j < c.size(); ++j) {
        for (std::size_t k = 0; k < simplex.n_vertices(); ++k) c[j] += simplex.vertex(k)[j];
        c[j] /= static_cast<double>(simplex.n_vertices());
    }
    return c;
}

// What a converged search hands over: the centroid `point` of its final
// simplex and the objective `value` there.
MinimiserResult handed_over(std::vector<double> point, double value) {
    MinimiserResult result;
    result.point = std::move(point);
    result.minimum = value;
    return result;
}

// Only for simplices built on `quadratic`, because the value at the centroid is taken from that
// function whatever the objective is. It is computed directly and not through the objective, so a
// recorder does not count it. The result is passed in and out: the fit starts from its point and
// minimum and may replace both.
MinimiserResult fit(Simplex& simplex, const Objective& objective, double min_rise, MinimiserObserver* observer) {
    const std::vector<double> centroid = centroid_of(simplex);
    MinimiserResult result = handed_over(centroid, quadratic(centroid));
    fit_quadratic_surface(simplex, min_rise, objective, result, observer);
    return result;
}

// A right triangle with legs 0.5 and 0.75 whose values under `quadratic` are 3.125, 4.0 and 3.5.
// The centroid is (1.41667, 2) with value 3.34722, so each vertex differs from it by far more than
// 1.0E-6 and none is pushed out. The first vertex lies below the centroid's value, which shows
// that the size of the difference counts and not its sign.
const std::vector<std::vector<double>> off_centre = {{1.25, 1.75}, {1.75, 1.75}, {1.25, 2.5}};

// Three vertices and three midpoints give six values, just enough for the six coefficients of a
// quadratic in two variables, so the fit must recover the function up to rounding.
TEST(QuadraticSurface, ExactOnAQuadratic) {
    Simplex simplex = make_simplex(off_centre, {1.0, 1.0}, quadratic);
    RecordedObjective calls(quadratic);
    MemoryReport report;
    const MinimiserResult out = fit(simplex, calls.objective(), 1.0E-6, &report.observer);

    EXPECT_EQ(out.end, MinimiserEnd::converged);
    // m(1), m(2), m(2, 1), then the surface's minimum.
    ASSERT_EQ(calls.calls.size(), 4U);
    // Midpoints of vertices 0 and 1, then 0 and 2, then 1 and 2. The coordinates are exact binary
    // fractions, which is why exact comparison works.
    EXPECT_EQ(calls.calls[0].point, (std::vector<double>{1.5, 1.75}));
    EXPECT_EQ(calls.calls[1].point, (std::vector<double>{1.25, 2.125}));
    EXPECT_EQ(calls.calls[2].point, (std::vector<double>{1.5, 2.125}));
    EXPECT_NEAR(out.point[0], 1.0, 1.0E-14);
    EXPECT_NEAR(out.point[1], 2.0, 1.0E-14);
    // The surface's minimum replaces the centroid because the objective there, 3, is below the
    // 3.34722 handed over.
    EXPECT_EQ(out.point, calls.calls[3].point);
    EXPECT_NEAR(out.minimum, 3.0, 1.0E-14);
    EXPECT_EQ(out.surface_evaluations, 4);
    EXPECT_EQ(out.rank, 2);
    ASSERT_EQ(out.covariance.size(), 3U);
    // The packed order is (1,1), (2,1), (2,2), the lower triangle by rows.
    EXPECT_NEAR(out.covariance[0], 2.0 / 7.0, 1.0E-14);
    EXPECT_NEAR(out.covariance[1], -1.0 / 7.0, 1.0E-14);
    EXPECT_NEAR(out.covariance[2], 4.0 / 7.0, 1.0E-14);
    // The information matrix is A itself, the correlation -1/sqrt(8).
    ASSERT_EQ(out.information.size(), 3U);
    EXPECT_NEAR(out.information[0], 4.0, 1.0E-13);
    EXPECT_NEAR(out.information[1], 1.0, 1.0E-13);
    EXPECT_NEAR(out.information[2], 2.0, 1.0E-13);
    ASSERT_EQ(out.correlation.size(), 3U);
    EXPECT_EQ(out.correlation[0], 1.0);
    // -1/7 divided by sqrt(2/7 * 4/7).
    EXPECT_NEAR(out.correlation[1], -1.0 / std::sqrt(8.0), 1.0E-14);
    EXPECT_EQ(out.correlation[2], 1.0);

    const auto& r = report.records();
    EXPECT_EQ(report.count(" QUADRATIC SURFACE FITTING ABOUT SUPPOSED MINIMUM"), 1U);
    EXPECT_EQ(report.count(" MINIMUM OF QUADRATIC SURFACE =   3.00000     AT"), 1U);
    EXPECT_EQ(report.count(" True func. value at minimum of quadratic ="), 1U);
    EXPECT_EQ(report.count(" RANK OF INFORMATION MATRIX =  2"), 1U);
    const std::size_t information = report.index_of(" INFORMATION MATRIX:-");
    // Keeps the indexing below within the records, also when the heading is absent and index_of
    // returns the size.
    ASSERT_LT(information + 3, r.size());
    // An empty record follows this heading, so the rows start two records on; under the
    // correlation heading they start one on.
    EXPECT_EQ(r[information + 2], "    4.0000    ");
    // Skips the leading blank and the first column of 13 characters to reach the diagonal element.
    EXPECT_EQ(r[information + 3].substr(14), "   2.0000    ");
    const std::size_t correlation = report.index_of(" CORRELATION MATRIX:-");
    ASSERT_LT(correlation + 2, r.size());
    EXPECT_EQ(r[correlation + 1], "    1.0000    ");
    EXPECT_EQ(r[correlation + 2], "  -0.35355       1.0000    ");
    EXPECT_EQ(report.count(" A FURTHER   4 FUNCTION EVALUATIONS HAVE BEEN USED"), 1U);
}

// The information and correlation matrices belong to the result, so they must be filled even when
// no report prints them.
TEST(QuadraticSurface, WithoutAnObserverStillFillsTheMatrices) {
    Simplex simplex = make_simplex(off_centre, {1.0, 1.0}, quadratic);
    RecordedObjective calls(quadratic);
    const MinimiserResult out = fit(simplex, calls.objective(), 1.0E-6, nullptr);

    EXPECT_EQ(out.end, MinimiserEnd::converged);
    EXPECT_EQ(calls.calls.size(), 4U);
    EXPECT_EQ(out.point, calls.calls[3].point);
    ASSERT_EQ(out.covariance.size(), 3U);
    EXPECT_NEAR(out.covariance[0], 2.0 / 7.0, 1.0E-14);
    EXPECT_NEAR(out.covariance[2], 4.0 / 7.0, 1.0E-14);
    EXPECT_EQ(out.information.size(), 3U);
    EXPECT_EQ(out.correlation.size(), 3U);
}

// A vertex as good as the centroid tells nothing of the curvature: it is
// moved to twice its distance from the centroid and evaluated again first.
TEST(QuadraticSurface, PushesOutAVertexTooCloseToTheMinimum) {
    Simplex simplex = make_simplex(off_centre, {1.0, 1.0}, quadratic);
    const std::vector<double> c = centroid_of(simplex);
    // Overwrites the stored value so that the difference from the centroid is 0, below min_rise,
    // although the vertex itself has not moved.
    simplex.value(1) = quadratic(c);
    RecordedObjective calls(quadratic);
    MemoryReport report;
    const MinimiserResult out = fit(simplex, calls.objective(), 1.0E-6, &report.observer);

    // One push, three midpoints and the surface's minimum.
    ASSERT_EQ(calls.calls.size(), 5U);
    // The vertex (1.75, 1.75) moves to about (2.08333, 1.5). The sum is written as (v - c) + v
    // because the comparison is exact and 2v - c can round differently.
    EXPECT_EQ(calls.calls[0].point, (std::vector<double>{(1.75 - c[0]) + 1.75, (1.75 - c[1]) + 1.75}));
    EXPECT_NEAR(out.point[0], 1.0, 1.0E-14);
    EXPECT_NEAR(out.point[1], 2.0, 1.0E-14);
    EXPECT_EQ(out.surface_evaluations, 5);
    EXPECT_EQ(report.count(" A FURTHER   5 FUNCTION EVALUATIONS HAVE BEEN USED"), 1U);
}

// On a flat objective (1.5 everywhere, f_min 1.0, min_rise 0.5) a vertex at
// exactly min_rise from f_min stays; the others are pushed once. The flat
// surface then has a zero second-derivative matrix: rank 0, no fault.
TEST(QuadraticSurface, DifferenceEqualToMinRiseStopsThePushOut) {
    // The values from `quadratic` are replaced next. The differences from 1.0 become 0, 0.5 and
    // 0.25, all exact in binary, so the test of equality with 0.5 does not hang on rounding.
    Simplex simplex = make_simplex(off_centre, {1.0, 1.0}, quadratic);
    simplex.value(0) = 1.0;
    simplex.value(1) = 1.5;
    simplex.value(2) = 1.25;
    const std::vector<double> c = centroid_of(simplex);
    RecordedObjective calls([](std::span<const double>) { return 1.5; });
    MemoryReport report;
    MinimiserResult out = handed_over(c, 1.0);
    fit_quadratic_surface(simplex, 0.5, calls.objective(), out, &report.observer);

    // Two pushes, three midpoints and one evaluation at the surface's minimum.
    ASSERT_EQ(calls.calls.size(), 6U);
    EXPECT_EQ(calls.calls[0].point, (std::vector<double>{(1.25 - c[0]) + 1.25, (1.75 - c[1]) + 1.75}));
    // The second call is already for the third vertex, which shows that the one at 1.5 was left
    // where it was.
    EXPECT_EQ(calls.calls[1].point, (std::vector<double>{(1.25 - c[0]) + 1.25, (2.5 - c[1]) + 2.5}));
    EXPECT_EQ(out.end, MinimiserEnd::converged);
    EXPECT_EQ(out.point, c);  // 1.5 is not below the minimum handed over
    EXPECT_EQ(out.minimum, 1.0);
    EXPECT_EQ(out.rank, 0);
    EXPECT_EQ(out.covariance, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(report.count(" RANK OF INFORMATION MATRIX =  0"), 1U);
    // The line with the true value is left out when the surface's minimum does not improve on the
    // point handed over.
    EXPECT_EQ(report.count("True func. value"), 0U);
    EXPECT_EQ(report.count(" A FURTHER   6 FUNCTION EVALUATIONS HAVE BEEN USED"), 1U);
}

// An objective that never rises: the first vertex is pushed out 100 times,
// doubling its distance from the centroid (0, 0) each time, then the fit gives up.
TEST(QuadraticSurface, PushOutGivesUpAfterAHundred) {
    Simplex simplex = make_simplex({{-1.0, -1.0}, {2.0, -1.0}, {-1.0, 2.0}}, {1.0, 1.0}, quadratic);
    // Equal to the minimum handed over, so the difference is 0 and stays 0 however far the vertex
    // goes.
    for (int k = 0; k < 3; ++k) simplex.value(k) = 4.0;
    RecordedObjective calls([](std::span<const double>) { return 4.0; });
    MemoryReport report;
    MinimiserResult out = handed_over({0.0, 0.0}, 4.0);
    fit_quadratic_surface(simplex, 1.0E-6, calls.objective(), out, &report.observer);

    // All the calls belong to the first vertex: the fit gives up before the other two vertices or
    // any midpoint.
    ASSERT_EQ(calls.calls.size(), 100U);
    EXPECT_EQ(calls.calls[0].point, (std::vector<double>{-2.0, -2.0}));
    // About the origin a push just doubles the vertex, so after 100 of them -1 has become -2^100.
    // Powers of two are exact, so the comparison can be too.
    EXPECT_EQ(calls.calls[99].point, (std::vector<double>{std::ldexp(-1.0, 100), std::ldexp(-1.0, 100)}));
    EXPECT_EQ(out.end, MinimiserEnd::vertex_not_pushed_out);
    EXPECT_EQ(out.surface_evaluations, 100);
    EXPECT_EQ(out.point, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(out.minimum, 4.0);
    // A fit that gives up leaves the matrices empty and the search's point and minimum as they
    // were.
    EXPECT_TRUE(out.covariance.empty());
    EXPECT_EQ(report.count(" MATRIX OF ESTIMATED SECOND DERIVATIVES NOT +VE DEFN."), 1U);
    // The closing count of evaluations is not reported after a failure.
    EXPECT_EQ(report.count("A FURTHER"), 0U);
}

// Its Hessian is diag(2, -2): one direction curves down, so no minimum exists.
double saddle(std::span<const double> p) { return p[0] * p[0] - p[1] * p[1]; }

TEST(QuadraticSurface, SaddleIsNotPositiveSemiDefinite) {
    // Both runs must end alike; the observer may change only what is reported.
    for (const bool observed : {true, false}) {
        Simplex simplex = make_simplex({{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}, {1.0, 1.0}, saddle);
        RecordedObjective calls(saddle);
        MemoryReport report;
        const std::vector<double> centroid = centroid_of(simplex);
        MinimiserResult out = handed_over(centroid, saddle(centroid));
        // With min_rise 0 no difference is too small, so even the vertex at the origin, whose
        // value equals the centroid's, is not pushed out.
        fit_quadratic_surface(simplex, 0.0, calls.objective(), out, observed ? &report.observer : nullptr);

        EXPECT_EQ(out.end, MinimiserEnd::curvature_not_positive_semidefinite);
        // The matrix is rejected before a minimum of the surface is worked out, hence no fourth
        // call.
        EXPECT_EQ(calls.calls.size(), 3U);  // the midpoints only
        EXPECT_EQ(out.surface_evaluations, 3);
        EXPECT_EQ(out.point, centroid);
        EXPECT_TRUE(out.covariance.empty());
        if (!observed) {
            EXPECT_TRUE(report.records().empty());
        } else {
            // Compares the whole report, so that an extra or missing record fails. Blank records
            // are normalised first, as they may come as "" or as a single blank.
            EXPECT_EQ(report.normalised_records(),
                      (std::vector<std::string>{"", " QUADRATIC SURFACE FITTING ABOUT SUPPOSED MINIMUM", "", "",
                                                " MATRIX OF ESTIMATED SECOND DERIVATIVES NOT +VE DEFN.",
                                                " MINIMUM PROBABLY NOT FOUND", ""}));
        }
    }
}

// The middle parameter held at 5: its row and column of the covariance are
// 0, and the rank counts the two varied parameters.
TEST(QuadraticSurface, FixedParameterHasZeroRowAndColumn) {
    // Two varied parameters of three need only three vertices. The middle step of 0 holds that
    // parameter, and `quadratic` ignores the coordinate.
    Simplex simplex =
        make_simplex({{1.25, 5.0, 1.75}, {1.75, 5.0, 1.75}, {1.25, 5.0, 2.5}}, {1.0, 0.0, 1.0}, quadratic);
    RecordedObjective calls(quadratic);
    MemoryReport report;
    const MinimiserResult out = fit(simplex, calls.objective(), 1.0E-6, &report.observer);

    EXPECT_EQ(out.end, MinimiserEnd::converged);
    EXPECT_EQ(calls.calls.size(), 4U);
    // Exact, because a midpoint or a minimum must carry the fixed value over unchanged.
    for (const Evaluation& e : calls.calls) EXPECT_EQ(e.point[1], 5.0);
    EXPECT_NEAR(out.point[0], 1.0, 1.0E-14);
    EXPECT_EQ(out.point[1], 5.0);
    EXPECT_NEAR(out.point[2], 2.0, 1.0E-14);
    EXPECT_EQ(out.rank, 2);
    // (1,1) (2,1) (2,2) (3,1) (3,2) (3,3)
    const std::vector<double>& cov = out.covariance;
    // Three parameters pack into 3 * 4 / 2 = 6 elements, fixed ones included. Those of the middle
    // parameter are at indices 1, 2 and 4.
    ASSERT_EQ(cov.size(), 6U);
    EXPECT_NEAR(cov[0], 2.0 / 7.0, 1.0E-14);
    EXPECT_EQ(cov[1], 0.0);
    EXPECT_EQ(cov[2], 0.0);
    EXPECT_NEAR(cov[3], -1.0 / 7.0, 1.0E-14);
    EXPECT_EQ(cov[4], 0.0);
    EXPECT_NEAR(cov[5], 4.0 / 7.0, 1.0E-14);
    EXPECT_EQ(report.count(" RANK OF INFORMATION MATRIX =  2"), 1U);
    // The correlation matrix shows 0 for the fixed parameter's variance.
    const std::size_t correlation = report.index_of(" CORRELATION MATRIX:-");
    ASSERT_LT(correlation + 3, report.records().size());
    EXPECT_EQ(report.records()[correlation + 1], "    1.0000    ");
    // Two columns of 13 characters and the leading blank come before the third column, so it
    // starts at 27.
    EXPECT_EQ(report.records()[correlation + 3].substr(27), "   1.0000    ");
}

// Least at p[i] = i, with a diagonal Hessian of 2, 4, up to 14. The different curvatures would
// show up a covariance with its rows mixed up.
double seven_bowl(std::span<const double> p) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 7; ++i) {
        const double d = p[i] - static_cast<double>(i);
        sum += static_cast<double>(i + 1) * d * d;
    }
    return sum;
}

// Seven parameters: each matrix in two blocks, rows 1 to 7 over columns 1 to
// 6, then row 7 over column 7, each block closed by two empty records.
TEST(QuadraticSurface, SevenParametersPrintEachMatrixInTwoBlocks) {
    // Seven varied parameters need eight vertices. The first is 0.25 off the minimum in every
    // coordinate and each of the others is a further 0.5 off in one, so they span all seven
    // directions.
    std::vector<std::vector<double>> vertices(8, std::vector<double>(7));
    for (std::size_t i = 0; i < 7; ++i) vertices[0][i] = static_cast<double>(i) + 0.25;
    for (std::size_t k = 1; k < 8; ++k) {
        vertices[k] = vertices[0];
        vertices[k][k - 1] += 0.5;
    }
    Simplex simplex = make_simplex(vertices, std::vector<double>(7, 1.0), seven_bowl);
    RecordedObjective calls(seven_bowl);
    MemoryReport report;
    const std::vector<double> centroid = centroid_of(simplex);
    MinimiserResult out = handed_over(centroid, seven_bowl(centroid));
    fit_quadratic_surface(simplex, 1.0E-6, calls.objective(), out, &report.observer);

    EXPECT_EQ(out.end, MinimiserEnd::converged);
    // Seven midpoints with the first vertex, 7 * 6 / 2 = 21 between the others, and the surface's
    // minimum. No vertex is pushed out.
    EXPECT_EQ(calls.calls.size(), 7U + 21U + 1U);
    ASSERT_EQ(out.covariance.size(), 28U);
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c <= r; ++c) {
            const double expected = r == c ? 1.0 / (2.0 * r) : 0.0;
            // Row r and column c count from 1 here, so (3,2) is at 3 * 2 / 2 + 2 - 1 = 4. The
            // Hessian's diagonal is 2r, so its inverse has 1 / (2r).
            EXPECT_NEAR(out.covariance[static_cast<std::size_t>(r * (r - 1) / 2 + c - 1)], expected, 1.0E-13)
                << r << "," << c;
        }
    }

    const std::vector<std::string> records = report.normalised_records();
    for (const std::string heading :
         {" GENERALIZED INVERSE OF INFORMATION MATRIX:-", " INFORMATION MATRIX:-", " CORRELATION MATRIX:-"}) {
        SCOPED_TRACE(heading);
        std::size_t at = 0;
        while (at < records.size() && records[at] != heading) ++at;
        // The search above ends at the size when the heading is missing, which this turns into a
        // clear failure.
        ASSERT_LT(at, records.size());
        if (heading == std::string(" INFORMATION MATRIX:-")) ++at;  // its heading ends with an empty record
        ASSERT_LT(at + 12, records.size());
        for (std::size_t row = 1; row <= 7; ++row) {
            // Only the lower triangle is printed: row 3 has 1 + 13 * 3 = 40 characters, while row
            // 7 stops at six columns, 79 characters, and leaves its last element to the second
            // block.
            EXPECT_EQ(records[at + row].size(), 1 + 13 * std::min<std::size_t>(row, 6)) << "row " << row;
        }
        EXPECT_EQ(records[at + 8], "");
        EXPECT_EQ(records[at + 9], "");
        // The one element of the second block, row 7 in column 7.
        EXPECT_EQ(records[at + 10].size(), 14U);
        EXPECT_EQ(records[at + 11], "");
        EXPECT_EQ(records[at + 12], "");
    }
    EXPECT_EQ(report.count(" RANK OF INFORMATION MATRIX =  7"), 1U);
    EXPECT_EQ(report.count(" A FURTHER  29 FUNCTION EVALUATIONS HAVE BEEN USED"), 1U);
}

// Handed over from a converged search on the bowl (x - 1)^2 + 2 (y - 2)^2
// with the driver's settings: the covariance is the inverse of its Hessian
// diag(2, 4).
TEST(QuadraticSurface, AfterTheSearchGivesTheInverseHessian) {
    // Unlike the tests above, this one reaches the fit through minimise(), so the simplex is the
    // one the search ends with and not one set by hand.
    const auto bowl = [](std::span<const double> p) {
        const double dx = p[0] - 1.0;
        const double dy = p[1] - 2.0;
        return dx * dx + 2.0 * (dy * dy);
    };
    RecordedObjective calls(bowl);
    MemoryReport report;
    const MinimiserSettings settings{.max_evals = 50000,
                                     .print_every = 1,
                                     .stop_tol = 1.0E-6,
                                     .check_every = 10,
                                     .fit_quadratic = true,
                                     .min_rise = 1.0E-6};
    const MinimiserResult result = minimise(calls.objective(), std::vector<double>{3.0, 0.0},
                                            std::vector<double>{1.0E-4, 1.0E-4}, settings, &report.observer);

    EXPECT_EQ(result.end, MinimiserEnd::converged);
    // The point is held to a loose tolerance and the covariance to about 1.0E-6 of its value, as
    // the inverse Hessian is what this test is about.
    EXPECT_NEAR(result.point[0], 1.0, 1.0E-3);
    EXPECT_NEAR(result.point[1], 2.0, 1.0E-3);
    ASSERT_EQ(result.covariance.size(), 3U);
    EXPECT_NEAR(result.covariance[0], 0.5, 0.5E-6);
    EXPECT_NEAR(result.covariance[1], 0.0, 1.0E-6);
    EXPECT_NEAR(result.covariance[2], 0.25, 0.25E-6);
    // The two counts are kept apart, and together they must account for every call of the
    // objective.
    EXPECT_EQ(result.evaluations + result.surface_evaluations, static_cast<int>(calls.calls.size()));
    EXPECT_EQ(report.count(" RANK OF INFORMATION MATRIX =  2"), 1U);
    // The surface stage's own count restarts at 0.
    const std::size_t surface = report.index_of(" QUADRATIC SURFACE FITTING ABOUT SUPPOSED MINIMUM");
    ASSERT_LT(surface, report.records().size());
    // The record goes on with a number not known beforehand, so it is found by its text and not as
    // a whole.
    const std::size_t found = report.find(" MINIMUM FOUND AFTER");
    // Also proves that the record exists, since a failed search would return the size, which is
    // above `surface`.
    ASSERT_LT(found, surface);
    // The text searched for is 20 characters long, so the count is read from the five that follow;
    // stoi skips leading blanks.
    const int search_evals = std::stoi(report.records()[found].substr(20, 5));
    const int surface_evals = static_cast<int>(calls.calls.size()) - search_evals;
    // Three midpoints and the surface's minimum are the least the fit can use; pushed-out vertices
    // add to that.
    EXPECT_GE(surface_evals, 4);
    // The count is right-aligned in four characters, so the padding depends on its digits: three
    // blanks before 4, two before 12. A count of 100 or more would not match.
    EXPECT_EQ(report.count(" A FURTHER" + std::string(surface_evals < 10 ? "   " : "  ") +
                           std::to_string(surface_evals) + " FUNCTION EVALUATIONS HAVE BEEN USED"),
              1U);
}

}  // namespace
}  // namespace tarnek::testing
