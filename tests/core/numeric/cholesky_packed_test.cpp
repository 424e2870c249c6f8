/*
 * Checks a Cholesky factorisation of symmetric matrices stored as a packed triangle, including
 * semidefinite and indefinite ones. A helper runs the routine either into separate storage or over
 * its own input and gathers everything it wrote, so one table of cases serves both ways. Marker
 * values placed beforehand reveal which slots a call left alone, for example after it stopped
 * early. Further tests compare the two storage modes bit by bit and pin the one place where their
 * outcomes differ.
 */
#include "core/numeric/cholesky_packed.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnek {
namespace {

constexpr double eta = 1.0E-16;
constexpr double unwritten_accuracy = -777.0;  // marks pivot_accuracy slots the call must not write
constexpr double unwritten_factor = -555.0;    // marks separate factor slots the call must not write
const double nan = std::numeric_limits<double>::quiet_NaN();
constexpr FactorisationStatus success = FactorisationStatus::success;
constexpr FactorisationStatus not_semidefinite = FactorisationStatus::not_positive_semidefinite;

enum class Storage { separate, in_place };

// What one call left behind. The starting nullity and rmax are values that no case expects, so a
// result that was not copied would show.
struct Factorisation {
    std::vector<double> factor;
    std::vector<double> pivot_accuracy;
    // The input storage after the call: untouched with separate storage, overwritten by the factor
    // in place.
    std::vector<double> matrix_after;
    int nullity = -9;
    FactorisationStatus status = FactorisationStatus::success;
    double rmax = -1.0;
};

// Takes the matrix by reference but works on the copy in matrix_after, so the case table stays
// unchanged between the two storage modes. The order must not be negative, because it becomes the
// length of pivot_accuracy.
Factorisation factorise(const std::vector<double>& matrix, int order, Storage storage) {
    Factorisation out;
    out.pivot_accuracy.assign(order, unwritten_accuracy);
    out.matrix_after = matrix;
    FactorisationResult result;
    if (storage == Storage::in_place) {
        // The same vector is passed as input and output, which is the aliasing under test; the
        // factor is copied out only after the call.
        result = cholesky_packed(out.matrix_after, order, out.matrix_after, out.pivot_accuracy);
        out.factor = out.matrix_after;
    } else {
        out.factor.assign(matrix.size(), unwritten_factor);
        result = cholesky_packed(out.matrix_after, order, out.factor, out.pivot_accuracy);
    }
    out.nullity = result.nullity;
    out.status = result.status;
    out.rmax = result.rmax;
    return out;
}

// An expected value of 0 makes the bound 0, so dropped pivots and their columns must be exactly
// zero.
void expect_close(double expected, double actual, double relative) {
    EXPECT_NEAR(expected, actual, relative * std::abs(expected)) << "expected " << expected;
}

// std::nullopt: the slot is not written by the call.
struct CholeskyCase {
    std::string name;
    int order;
    std::vector<double> matrix;
    FactorisationStatus status;
    int nullity;
    std::vector<std::optional<double>> factor;
    double rmax;
    std::vector<std::optional<double>> pivot_accuracy;
};

// Element (i, j), with j <= i, is at position i(i - 1)/2 + j. For {4, 2, 5, 0.6, 1, 3} the
// factor's rows are 2; 1, 2; and 0.3, (1 - 0.3) / 2 = 0.35, sqrt(3 - 0.09 - 0.1225) = 1.66958. A
// zero pivot adds one to nullity and gets no accuracy, whereas a failing pivot is left out of the
// factor. rmax is the largest accuracy written: in the 2^-50 case, 1.414E-16 / 2^-50 = 0.159.
const std::vector<CholeskyCase> cholesky_cases = {
    {"order 1 positive", 1, {2.5}, success, 0, {1.5811388300841898}, eta, {eta}},
    {"order 1 zero", 1, {0.0}, success, 1, {0.0}, eta, {eta}},
    {"order 1 negative", 1, {-3.0}, not_semidefinite, 0, {std::nullopt}, eta, {eta}},
    {"order 1 not a number", 1, {nan}, not_semidefinite, 0, {std::nullopt}, eta, {eta}},
    {"full rank 3x3",
     3,
     {4, 2, 5, 0.6, 1, 3},
     success,
     0,
     {2, 1, 2, 0.3, 0.35, 1.6695807857064000124},
     1.2747548783981962075E-16,
     {eta, 1.2747548783981962075E-16, 1.0781737456233914104E-16}},
    {"diag(4, 0, 9)", 3, {4, 0, 0, 0, 0, 9}, success, 1, {2, 0, 0, 0, 0, 3}, eta, {eta, std::nullopt, eta}},
    {"all ones of order 2", 2, {1, 1, 1}, success, 1, {1, 1, 0}, eta, {eta, std::nullopt}},
    // The pivot of row 2 is 2^-50 or 2^-51 against an error bound near 1.414E-16:
    // 5.0 times the bound lies between the two.
    {"pivot above five error bounds",
     2,
     {1, 1, 1 + 0x1p-50},
     success,
     0,
     {1, 1, 0x1p-25},
     0.15922629181314438483,
     {eta, 0.15922629181314438483}},
    {"pivot within five error bounds", 2, {1, 1, 1 + 0x1p-51}, success, 1, {1, 1, 0}, eta, {eta, std::nullopt}},
    // The remainder of element (3, 2), in the column of the zero pivot, is rounding
    // noise larger than rmax times the input element.
    {"rank deficient with rounding remainder",
     3,
     {15, 30, 60, 16, 32, 39},
     not_semidefinite,
     1,
     {3.8729833462074168852, 7.7459666924148337704, 0, 4.1311822359545780109, 0, std::nullopt},
     eta,
     {eta, std::nullopt, std::nullopt}},
};

TEST(CholeskyPacked, ExamplesInPlaceAndSeparate) {
    for (const CholeskyCase& c : cholesky_cases) {
        for (Storage storage : {Storage::separate, Storage::in_place}) {
            SCOPED_TRACE(c.name + (storage == Storage::in_place ? " (in place)" : " (separate)"));
            const Factorisation f = factorise(c.matrix, c.order, storage);
            EXPECT_EQ(c.status, f.status);
            EXPECT_EQ(c.nullity, f.nullity);
            expect_close(c.rmax, f.rmax, 1e-14);
            // The relative comparison above could pass a value slightly below eta; this makes eta
            // a strict floor.
            EXPECT_GE(f.rmax, eta);
            for (std::size_t k = 0; k < c.factor.size(); ++k) {
                SCOPED_TRACE("factor position " + std::to_string(k + 1));
                if (c.factor[k]) {
                    expect_close(*c.factor[k], f.factor[k], 1e-15);
                } else if (storage == Storage::in_place) {
                    // In place, an unwritten slot still holds the input element. Bits are compared
                    // because one such element is not-a-number, which is unequal to itself.
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.matrix[k]), std::bit_cast<std::uint64_t>(f.factor[k]));
                } else {
                    EXPECT_EQ(unwritten_factor, f.factor[k]);
                }
            }
            for (std::size_t i = 0; i < c.pivot_accuracy.size(); ++i) {
                SCOPED_TRACE("pivot accuracy " + std::to_string(i + 1));
                if (c.pivot_accuracy[i]) {
                    expect_close(*c.pivot_accuracy[i], f.pivot_accuracy[i], 1e-14);
                } else {
                    EXPECT_EQ(unwritten_accuracy, f.pivot_accuracy[i]);
                }
            }
            // With separate storage the input must come back bit for bit, including after a
            // failure.
            if (storage == Storage::separate) {
                for (std::size_t k = 0; k < c.matrix.size(); ++k) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(c.matrix[k]),
                              std::bit_cast<std::uint64_t>(f.matrix_after[k]));
                }
            }
        }
    }
}

// Covers a matrix without zero pivots, where reading an element back after storing it makes no
// difference; the next test has the case where it does.
TEST(CholeskyPacked, FullRankResultIsTheSameBitsInPlaceAndSeparate) {
    const std::vector<double> matrix = {4, 2, 5, 0.6, 1, 3};
    const Factorisation separate = factorise(matrix, 3, Storage::separate);
    const Factorisation in_place = factorise(matrix, 3, Storage::in_place);
    for (std::size_t k = 0; k < matrix.size(); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(separate.factor[k]), std::bit_cast<std::uint64_t>(in_place.factor[k]));
    }
    EXPECT_EQ(separate.rmax, in_place.rmax);
}

// The third pivot is zero; element (4, 3) leaves a rounding remainder within
// rmax times the input element. With separate storage that passes; in place the
// element is read back after its zero is stored, so any non-zero remainder fails.
TEST(CholeskyPacked, ZeroPivotColumnRereadsTheStorageAfterStoringZero) {
    // Row 3 is the sum of rows 1 and 2 (45 + 21 = 66, 21 + 26 = 47, 66 + 47 = 113), so its pivot
    // is zero. Row 4 obeys the same relation, 4 + 5 = 9, so in exact arithmetic the remainder of
    // element (4, 3) would be zero as well.
    const std::vector<double> matrix = {45, 21, 26, 66, 47, 113, 4, 5, 9, 700};

    const Factorisation separate = factorise(matrix, 4, Storage::separate);
    EXPECT_EQ(success, separate.status);
    EXPECT_EQ(1, separate.nullity);
    // Index 5 is the third pivot and index 8 is element (4, 3), both stored as zero.
    EXPECT_EQ(0.0, separate.factor[5]);
    EXPECT_EQ(0.0, separate.factor[8]);

    const Factorisation in_place = factorise(matrix, 4, Storage::in_place);
    EXPECT_EQ(not_semidefinite, in_place.status);
    EXPECT_EQ(1, in_place.nullity);
    EXPECT_EQ(0.0, in_place.factor[8]);
    // The call stopped at element (4, 3), before the last pivot, so the input 700 is still in
    // place.
    EXPECT_EQ(700.0, in_place.factor[9]);
    // The eight positions before (4, 3) were finished in both modes and must agree exactly.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(separate.factor[k], in_place.factor[k]) << "position " << k + 1;
    }
}

// The bad element is divided by the first pivot and stored without complaint; it then turns the
// second pivot, 1 minus its square, into not-a-number, and that pivot is rejected before being
// written.
TEST(CholeskyPacked, NotANumberOffDiagonalEndsAtTheNextPivot) {
    const Factorisation f = factorise({4, nan, 1}, 2, Storage::separate);
    EXPECT_EQ(not_semidefinite, f.status);
    EXPECT_EQ(2.0, f.factor[0]);
    EXPECT_TRUE(std::isnan(f.factor[1]));
    EXPECT_EQ(unwritten_factor, f.factor[2]);
}

// Calls the routine directly, because the helper would turn order -3 into an enormous vector
// length. The one-element vectors hold markers that must survive, and nullity must still be set to
// 0.
TEST(CholeskyPacked, OrderBelowOneWritesNothingButTheStatus) {
    for (int order : {0, -3}) {
        std::vector<double> factor = {unwritten_factor};
        std::vector<double> pivot_accuracy = {unwritten_accuracy};
        const std::vector<double> matrix = {4.0};
        const FactorisationResult result = cholesky_packed(matrix, order, factor, pivot_accuracy);
        EXPECT_EQ(FactorisationStatus::order_below_one, result.status);
        EXPECT_EQ(0, result.nullity);
        EXPECT_EQ(unwritten_factor, factor[0]);
        EXPECT_EQ(unwritten_accuracy, pivot_accuracy[0]);
    }
}

}  // namespace
}  // namespace tarnek
