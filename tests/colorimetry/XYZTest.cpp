#include <lumetra/colorimetry/XYZ.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Lumetra::XYZ;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// operator== allows one rounding of double precision relative to the smaller
// element; isEqual the twelve-digit test on 1 + value.
struct EqualityCase {
    const char *name;
    XYZ self;
    XYZ other;
    bool equal;   // self == other
    bool isEqual; // self.isEqual(other)
};

class XYZEquality : public testing::TestWithParam<EqualityCase>
{};

TEST_P(XYZEquality, OperatorIsTighterThanIsEqual)
{
    const EqualityCase &c = GetParam();
    EXPECT_EQ(c.self == c.other, c.equal);
    EXPECT_EQ(c.self != c.other, !c.equal);
    EXPECT_EQ(c.self.isEqual(c.other), c.isEqual);
}

const double kOneUlpAboveOne = std::nextafter(1.0, 2.0);
const double kTwoUlpsAboveOne = std::nextafter(kOneUlpAboveOne, 2.0);

INSTANTIATE_TEST_SUITE_P(
    XYZ, XYZEquality,
    testing::Values(EqualityCase{"identical", XYZ(1, 2, 3), XYZ(1, 2, 3), true, true},
                    EqualityCase{"thirteenthDigit", XYZ(1, 2, 3), XYZ(1, 2, 3 + 1e-13), false, true},
                    EqualityCase{"eleventhDigit", XYZ(1, 2, 3), XYZ(1, 2, 3 + 1e-11), false, false},
                    EqualityCase{"oneUlp", XYZ(kOneUlpAboveOne, 2, 3), XYZ(1, 2, 3), true, true},
                    EqualityCase{"twoUlps", XYZ(kTwoUlpsAboveOne, 2, 3), XYZ(1, 2, 3), false, true},
                    EqualityCase{"signedZeros", XYZ(-0.0, 0.0, -0.0), XYZ(0.0, -0.0, 0.0), true, true},
                    // A zero in the other value is matched by a magnitude up to DBL_MIN only.
                    EqualityCase{"zeroAgainstSubnormal", XYZ(1e-310, 0, 0), XYZ(0, 0, 0), true, true},
                    EqualityCase{"zeroAgainstTiny", XYZ(1e-300, 0, 0), XYZ(0, 0, 0), false, true},
                    EqualityCase{"nan", XYZ(kNaN, 0, 0), XYZ(kNaN, 0, 0), false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(XYZ, StoresWhatItIsGiven)
{
    XYZ v(kNaN, 2, 3);
    EXPECT_TRUE(std::isnan(v.X())) << "unlike Tristimulus, no replacement by 0";
    v.setX(4);
    v.setY(5);
    v.setZ(6);
    EXPECT_EQ(v.X(), 4.0);
    EXPECT_EQ(v.y(), 5.0) << "the elements are those of the Vector3D";
    EXPECT_EQ(v[2], 6.0);
    EXPECT_FALSE(v.isEmpty());
    EXPECT_TRUE(XYZ(-0.0, 0.0, -0.0).isEmpty());
    EXPECT_TRUE(XYZ().isEmpty());
}

TEST(XYZ, ArithmeticIsElementWise)
{
    XYZ v(1, 2, 3);
    (v += XYZ(1, 1, 1)) *= 2.0;
    EXPECT_TRUE(v == XYZ(4, 6, 8));
    v -= XYZ(2, 2, 2);
    v *= XYZ(0.5, 2, 3);
    EXPECT_TRUE(v == XYZ(1, 8, 18));
    v /= 2.0;
    EXPECT_TRUE(v == XYZ(0.5, 4, 9));
    v /= 0.0;
    EXPECT_TRUE(std::isinf(v.X())) << "no zero test";

    const XYZ w(3, 2, 6);
    EXPECT_EQ(w.toVector3D(false), Vector3D(3, 2, 6));
    EXPECT_EQ(w.toVector3D(true), Vector3D(1.5, 1, 3));
}

TEST(XYZ, IsAVector3DWithAVirtualIsEmpty)
{
    const XYZ zero;
    const Vector<3> &base = zero;
    EXPECT_TRUE(base.isEmpty());
    XYZ copy(1, 2, 3);
    XYZ assigned;
    assigned = copy;
    copy.setX(9);
    EXPECT_EQ(assigned.X(), 1.0);
}

} // namespace
