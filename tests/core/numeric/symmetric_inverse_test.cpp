/*
 * Checks an inverse, generalised for singular input, of symmetric matrices whose lower triangle is
 * packed row by row. invert() makes the call either into a separate buffer or over the input and
 * gathers the outcome in an Inversion. The tests then hold that outcome against tabulated values,
 * against the product with the original matrix, against the inverse of a smaller matrix and
 * against stored bit patterns. The order-below-one test calls the function directly, because it
 * has to look at the work array, which invert() does not return.
 */
#include "core/numeric/symmetric_inverse.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/numeric/packed_index.hpp"

namespace tarnek {
namespace {

constexpr double unwritten = -555.0;  // marks separate result slots the call must not write
constexpr FactorisationStatus success = FactorisationStatus::success;
constexpr FactorisationStatus not_semidefinite = FactorisationStatus::not_positive_semidefinite;

enum class Storage { separate, in_place };

// After an in-place call, matrix_after and inverse hold the same values; after a separate call,
// matrix_after shows whether the input was disturbed. The odd starting values of nullity and rmax
// are always replaced by invert().
struct Inversion {
    std::vector<double> inverse;
    std::vector<double> matrix_after;
    int nullity = -9;
    FactorisationStatus status = FactorisationStatus::success;
    double rmax = -1.0;
};

Inversion invert(const std::vector<double>& matrix, int order, Storage storage) {
    Inversion out;
    // A negative order must not reach the vector constructor, where it would turn into an enormous
    // unsigned size.
    std::vector<double> work(order > 0 ? order : 1, unwritten);
    out.matrix_after = matrix;
    FactorisationResult result;
    if (storage == Storage::in_place) {
        // The same vector is both input and result here, so the routine overwrites the matrix it
        // is reading.
        result = symmetric_inverse(out.matrix_after, order, out.matrix_after, work);
        out.inverse = out.matrix_after;
    } else {
        // The sentinel fill makes any slot the routine skips recognisable afterwards.
        out.inverse.assign(matrix.size(), unwritten);
        result = symmetric_inverse(out.matrix_after, order, out.inverse, work);
    }
    out.nullity = result.nullity;
    out.status = result.status;
    out.rmax = result.rmax;
    return out;
}

// Element (i, j) of a packed symmetric matrix, counted from 1.
double element(const std::vector<double>& packed, int i, int j) {
    // Only j <= i is stored, so an element above the diagonal is read from its mirror image. For
    // order 3 the layout is (1,1), (2,1), (2,2), (3,1), (3,2), (3,3), so (1,3) is read as (3,1),
    // position 4, index 3.
    return j <= i ? packed[packed_position(i, j) - 1] : packed[packed_position(j, i) - 1];
}

// Largest |(G A - I)(i, j)| over the rows and columns listed.
double distance_from_identity(const std::vector<double>& g, const std::vector<double>& a,
                              const std::vector<int>& indices) {
    double worst = 0.0;
    for (int i : indices) {
        for (int j : indices) {
            double sum = 0.0;
            // The inner sum also runs over the listed indices alone, so this tests the product of
            // the two submatrices, which lets a singular matrix be checked on its independent
            // rows.
            for (int m : indices) {
                sum += element(g, i, m) * element(a, m, j);
            }
            worst = std::max(worst, std::abs(sum - (i == j ? 1.0 : 0.0)));
        }
    }
    return worst;
}

// std::nullopt: the slot is not written by the call.
struct InverseCase {
    std::string name;
    int order;
    std::vector<double> matrix;
    FactorisationStatus status;
    int nullity;
    std::vector<std::optional<double>> result;
};

// A row that depends on earlier ones comes back as zeros, and the rest is inverted without it. In
// "second row repeats the first", dropping row 2 leaves [4 11; 11 39] with determinant 156 - 121 =
// 35, hence 39/35, -11/35 and 4/35. In the last case row 2 is exactly twice row 1, yet failure is
// expected; sqrt(15), 30/sqrt(15) and 16/sqrt(15) are the factor elements left in the result, and
// position 6 is never reached.
const std::vector<InverseCase> inverse_cases = {
    {"order 1 positive", 1, {2.5}, success, 0, {0.4}},
    {"order 1 zero", 1, {0.0}, success, 1, {0.0}},
    {"order 1 negative", 1, {-3.0}, not_semidefinite, 0, {std::nullopt}},
    {"full rank 3x3",
     3,
     {4, 2, 5, 0.6, 1, 3},
     success,
     0,
     {0.31390134529147982063, -0.12107623318385650224, 0.26098654708520179372, -0.022421524663677130045,
      -0.062780269058295964126, 0.35874439461883408072}},
    {"diag(4, 0, 9)", 3, {4, 0, 0, 0, 0, 9}, success, 1, {0.25, 0, 0, 0, 0, 1.0 / 9.0}},
    {"all ones of order 2", 2, {1, 1, 1}, success, 1, {1, 0, 0}},
    {"second row repeats the first",
     3,
     {4, 4, 4, 11, 11, 39},
     success,
     1,
     {39.0 / 35.0, 0, 0, -11.0 / 35.0, 0, 4.0 / 35.0}},
    // Fails in the factorisation; the partial factor is left behind.
    {"rank deficient with rounding remainder",
     3,
     {15, 30, 60, 16, 32, 39},
     not_semidefinite,
     1,
     {3.8729833462074168852, 7.7459666924148337704, 0, 4.1311822359545780109, 0, std::nullopt}},
};

TEST(SymmetricInverse, ExamplesInPlaceAndSeparate) {
    for (const InverseCase& c : inverse_cases) {
        const Inversion separate = invert(c.matrix, c.order, Storage::separate);
        const Inversion in_place = invert(c.matrix, c.order, Storage::in_place);
        for (const Inversion* r : {&separate, &in_place}) {
            const bool is_in_place = r == &in_place;
            SCOPED_TRACE(c.name + (is_in_place ? " (in place)" : " (separate)"));
            EXPECT_EQ(c.status, r->status);
            EXPECT_EQ(c.nullity, r->nullity);
            for (std::size_t k = 0; k < c.result.size(); ++k) {
                SCOPED_TRACE("position " + std::to_string(k + 1));
                if (c.result[k]) {
                    // The tolerance scales with the expected value, so an expected 0 must be
                    // matched exactly.
                    EXPECT_NEAR(*c.result[k], r->inverse[k], 1e-15 * std::abs(*c.result[k]));
                } else {
                    // A skipped slot still holds the input element when working in place, but the
                    // sentinel otherwise: for the order 1 matrix -3 that is -3 against -555.
                    EXPECT_EQ(is_in_place ? c.matrix[k] : unwritten, r->inverse[k]);
                }
            }
        }
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.matrix, separate.matrix_after);
        EXPECT_EQ(separate.rmax, in_place.rmax);
        for (std::size_t k = 0; k < c.result.size(); ++k) {
            // Skipped slots are left out because they differ between the two modes by design;
            // written ones must agree exactly, not merely closely.
            if (c.result[k]) {
                EXPECT_EQ(separate.inverse[k], in_place.inverse[k]) << "position " << k + 1;
            }
        }
    }
}

TEST(SymmetricInverse, FullRankInverseTimesMatrixIsTheIdentity) {
    const std::vector<double> matrix = {4, 2, 5, 0.6, 1, 3};
    const Inversion r = invert(matrix, 3, Storage::in_place);
    ASSERT_EQ(success, r.status);
    // The bound is just above 2^-52, about 2.22e-16, the gap between 1.0 and the next double.
    EXPECT_LE(distance_from_identity(r.inverse, matrix, {1, 2, 3}), 2.3e-16);
}

// Order 20, the capacity: a diagonally dominant matrix with every element distinct.
TEST(SymmetricInverse, LargestOrderInverseTimesMatrixIsTheIdentity) {
    constexpr int n = 20;
    std::vector<double> matrix;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            // Off the diagonal the largest element is 1/4, at i = 2, j = 1, so the 19 others in a
            // row sum to less than 4.75 against a diagonal of at least 11. The matrix is therefore
            // positive definite and its nullity must be 0.
            matrix.push_back(i == j ? 10.0 + i : 1.0 / (i + 2 * j));
        }
    }
    const Inversion r = invert(matrix, n, Storage::separate);
    ASSERT_EQ(success, r.status);
    EXPECT_EQ(0, r.nullity);
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i) {
        all[i] = i + 1;
    }
    EXPECT_LE(distance_from_identity(r.inverse, matrix, all), 1e-15);
}

// A = L L^T with integer L whose third column is zero, chosen so that every
// step of the factorisation is exact. The generalised inverse must be the
// inverse of A without row and column 3, with zeros put back in their place.
TEST(SymmetricInverse, SingularMatrixGivesTheReducedInverseWithZeroRowAndColumn) {
    constexpr int n = 6;
    // Row 3 of A is 1.5 times row 1, so its pivot is 9 - 3 * 3 = 0. The other diagonal elements of
    // L are 1, 2 or 4, and dividing by a power of two loses nothing.
    const int factor[n][n] = {{2, 0, 0, 0, 0, 0}, {1, 4, 0, 0, 0, 0},  {3, 0, 0, 0, 0, 0},
                              {1, 2, 0, 1, 0, 0}, {-1, 3, 0, 2, 2, 0}, {2, -1, 0, 1, 3, 4}};
    std::vector<double> matrix;
    std::vector<double> reduced;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            int a = 0;
            for (int m = 0; m < n; ++m) {
                a += factor[i][m] * factor[j][m];
            }
            matrix.push_back(a);
            // Skipping index 2, which is row and column 3, while keeping the traversal order
            // leaves a valid packed matrix of order 5.
            if (i != 2 && j != 2) {
                reduced.push_back(a);
            }
        }
    }

    const Inversion whole = invert(matrix, n, Storage::in_place);
    ASSERT_EQ(success, whole.status);
    EXPECT_EQ(1, whole.nullity);
    const Inversion expected = invert(reduced, n - 1, Storage::separate);
    ASSERT_EQ(success, expected.status);
    EXPECT_EQ(0, expected.nullity);

    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            SCOPED_TRACE("element " + std::to_string(i) + ", " + std::to_string(j));
            if (i == 3 || j == 3) {
                EXPECT_EQ(0.0, element(whole.inverse, i, j));
            } else {
                // Indices past the removed row move down by one, so (5, 4) of the whole inverse is
                // compared with (4, 3) of the reduced one.
                const int ri = i > 3 ? i - 1 : i;
                const int rj = j > 3 ? j - 1 : j;
                EXPECT_EQ(element(expected.inverse, ri, rj), element(whole.inverse, i, j));
            }
        }
    }
    // Index 3 is omitted because row 3 of the inverse is zero, so the product cannot have a 1
    // there.
    EXPECT_LE(distance_from_identity(whole.inverse, matrix, {1, 2, 4, 5, 6}), 1e-15);
}

// The bit patterns were worked out separately, step by step in double
// arithmetic; they pin the order of every operation, including each sum of
// products being formed in full before it is subtracted.
TEST(SymmetricInverse, ExactBitsAtOrderFive) {
    constexpr int n = 5;
    std::vector<double> matrix;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            matrix.push_back(i == j ? 1.0 + i / 7.0 : 0.5 / (i + 2 * j));
        }
    }
    // One pattern per packed element, 5 * 6 / 2 = 15 in all, in the same row order as the matrix.
    // Changing n or the matrix formula invalidates them.
    const std::uint64_t expected[] = {0x3fec998c63363d57, 0xbfb492950e57581c, 0x3fe943d1329a7b0c, 0xbfacb4293e159d17,
                                      0xbfa088b30ef2d91f, 0x3fe69ccb4977188a, 0xbfa550238fc87e7e, 0xbf9a37c1bbcbb624,
                                      0xbf924a0f2527eb40, 0x3fe47e71af7b9f05, 0xbfa07e6dc11d10cb, 0xbf954e8e7f89eaf9,
                                      0xbf8e9ff060ad091b, 0xbf8734afd4582078, 0x3fe2c0846923ffe8};
    const Inversion r = invert(matrix, n, Storage::in_place);
    ASSERT_EQ(success, r.status);
    EXPECT_EQ(0, r.nullity);
    EXPECT_EQ(0x3c9d226ce0b139b4u, std::bit_cast<std::uint64_t>(r.rmax));
    for (int k = 0; k < packed_size(n); ++k) {
        EXPECT_EQ(expected[k], std::bit_cast<std::uint64_t>(r.inverse[k])) << "position " << k + 1;
    }
}

TEST(SymmetricInverse, OrderBelowOneWritesNothingButTheStatus) {
    for (int order : {0, -1}) {
        std::vector<double> inverse = {unwritten};
        std::vector<double> work = {unwritten};
        // This would be a valid matrix of order 1, so the refusal can come only from the order
        // passed.
        const std::vector<double> matrix = {4.0};
        const FactorisationResult result = symmetric_inverse(matrix, order, inverse, work);
        EXPECT_EQ(FactorisationStatus::order_below_one, result.status);
        EXPECT_EQ(0, result.nullity);
        EXPECT_EQ(unwritten, inverse[0]);
        EXPECT_EQ(unwritten, work[0]);
    }
}

}  // namespace
}  // namespace tarnek
