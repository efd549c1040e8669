/*
 * Checks that a count is divided by the response at that count, whether the response is a
 * polynomial in counts or a table interpolated between its nodes, and that forms which cannot be
 * used yield NaN.
 */
#include <lumetra/instrument/LinearityCorrection.h>

#include <gtest/gtest.h>

#include <cmath>

using Lumetra::LinearityCorrection;

TEST(LinearityCorrection, PolynomialAndTableDivideByTheResponse)
{
    EXPECT_EQ(LinearityCorrection().correct(1234.5), 1234.5);
    // The response is 1 - 1e-6 * counts, so at 50000 counts it is 0.95.
    const LinearityCorrection poly = LinearityCorrection::polynomial({1.0, -1e-6});
    ASSERT_TRUE(poly.isValid());
    EXPECT_DOUBLE_EQ(poly.correct(50000.0), 50000.0 / 0.95);
    const LinearityCorrection table = LinearityCorrection::table({0.0, 10000.0, 60000.0}, {1.0, 0.99, 0.94});
    ASSERT_TRUE(table.isValid());
    // 35000 lies midway between 10000 and 60000, hence (0.99 + 0.94) / 2 = 0.965.
    EXPECT_DOUBLE_EQ(table.response(35000.0), 0.965);
    EXPECT_DOUBLE_EQ(table.response(-5.0), 1.0); // held beyond the ends
    EXPECT_DOUBLE_EQ(table.response(70000.0), 0.94);
    EXPECT_DOUBLE_EQ(table.correct(35000.0), 35000.0 / 0.965);
}

TEST(LinearityCorrection, InvalidFormsGiveNaNNotANumberThatLooksRight)
{
    // In turn: no coefficients, a NaN coefficient, a single node, counts that do not increase, a
    // negative response, and columns of unequal length.
    const LinearityCorrection cases[] = {
        LinearityCorrection::polynomial({}),
        LinearityCorrection::polynomial({1.0, NAN}),
        LinearityCorrection::table({0.0}, {1.0}),
        LinearityCorrection::table({0.0, 0.0}, {1.0, 1.0}),
        LinearityCorrection::table({0.0, 1.0}, {1.0, -0.5}),
        LinearityCorrection::table({0.0, 1.0, 2.0}, {1.0, 1.0}),
    };
    for (const LinearityCorrection &c : cases) {
        EXPECT_FALSE(c.isValid());
        EXPECT_TRUE(std::isnan(c.correct(100.0)));
    }
    // A response that reaches zero inside the range is no correction either.
    EXPECT_TRUE(std::isnan(LinearityCorrection::polynomial({1.0, -1e-4}).correct(10000.0)));
}
