#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Colorimetry.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Lumetra;

namespace {

constexpr double kUntouched = -7.0;

// Every two-output conversion: false and untouched outputs where the CIE
// function gives the null point, its coordinates otherwise.
using Conversion = bool (*)(double, double, double &, double &);
using PointConversion = QPointF (*)(const QPointF &);

struct ConversionCase {
    const char *name;
    Conversion facade;
    PointConversion cie;
    QPointF valid;
    QPointF pole;     // a point whose denominator is 0, or (0, 0)
    QPointF overflow; // finite (where possible) with a result beyond the double range
};

class FacadeConversion : public testing::TestWithParam<ConversionCase>
{};

TEST_P(FacadeConversion, ForwardsAndRefusesTheNullPoint)
{
    const ConversionCase &c = GetParam();
    double a = kUntouched, b = kUntouched;
    EXPECT_TRUE(c.facade(c.valid.x(), c.valid.y(), a, b));
    EXPECT_EQ(QPointF(a, b), c.cie(c.valid));

    a = b = kUntouched;
    EXPECT_FALSE(c.facade(c.pole.x(), c.pole.y(), a, b));
    EXPECT_EQ(a, kUntouched);
    EXPECT_EQ(b, kUntouched);
}

// A denominator that is not 0 but so small that a quotient overflows, or an
// input that is not a number: these used to report success with an
// infinite or NaN output. The CIE function gives the null point for them.
TEST_P(FacadeConversion, RefusesResultsThatAreNotFinite)
{
    const ConversionCase &c = GetParam();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QPointF &in : {c.overflow, QPointF(nan, c.valid.y()), QPointF(c.valid.x(), nan)}) {
        SCOPED_TRACE(testing::Message() << in.x() << ", " << in.y());
        double a = kUntouched, b = kUntouched;
        EXPECT_FALSE(c.facade(in.x(), in.y(), a, b));
        EXPECT_EQ(a, kUntouched);
        EXPECT_EQ(b, kUntouched);
        EXPECT_EQ(c.cie(in), QPointF(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colorimetry, FacadeConversion,
    testing::Values(ConversionCase{"xyToUv", &Colorimetry::xy_to_uv, &CIE::xy_to_uv, QPointF(0.3127, 0.329),
                                   QPointF(1.5, 0), QPointF(1.5, 5e-324)},
                    ConversionCase{"xyToUpvp", &Colorimetry::xy_to_upvp, &CIE::xy_to_upvp, QPointF(0.3127, 0.329),
                                   QPointF(1.5, 0), QPointF(1.5, 5e-324)},
                    ConversionCase{"uvToXy", &Colorimetry::uv_to_xy, &CIE::uv_to_xy, QPointF(0.2, 0.31),
                                   QPointF(0, 0.5), QPointF(5e-324, 0.5)},
                    ConversionCase{"uvToUpvp", &Colorimetry::uv_to_upvp, &CIE::uv_to_upvp, QPointF(0.2, 0.31),
                                   QPointF(0, 0), QPointF(0.2, 1.5e308)},
                    ConversionCase{"upvpToXy", &Colorimetry::upvp_to_xy, &CIE::upvp_to_xy, QPointF(0.2, 0.465),
                                   QPointF(0, 0.75), QPointF(5e-324, 0.75)},
                    ConversionCase{"upvpToUv", &Colorimetry::upvp_to_uv, &CIE::upvp_to_uv, QPointF(0.2, 0.465),
                                   QPointF(0, 0), QPointF(std::numeric_limits<double>::infinity(), 0.4)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Colorimetry, FromTristimulusValues)
{
    double x = kUntouched, y = kUntouched, z = kUntouched;
    EXPECT_FALSE(Colorimetry::XYZ_to_xy(0, 0, 0, x, y));
    EXPECT_FALSE(Colorimetry::XYZ_to_xyz(0, 0, 0, x, y, z));
    EXPECT_EQ(x, kUntouched);
    EXPECT_EQ(y, kUntouched);
    EXPECT_EQ(z, kUntouched);

    EXPECT_TRUE(Colorimetry::XYZ_to_xyz(95.047, 100, 108.883, x, y, z));
    EXPECT_NEAR(x, 0.31273, 5e-6);
    EXPECT_NEAR(y, 0.32902, 5e-6);
    EXPECT_EQ(z, 1 - (x + y));

    double u = kUntouched, v = kUntouched;
    EXPECT_TRUE(Colorimetry::XYZ_to_uv(95.047, 100, 108.883, u, v));
    EXPECT_EQ(QPointF(u, v), CIE::XYZ_to_uv(95.047, 100, 108.883));
    EXPECT_TRUE(Colorimetry::XYZ_to_upvp(95.047, 100, 108.883, u, v));
    EXPECT_EQ(QPointF(u, v), CIE::XYZ_to_upvp(95.047, 100, 108.883));
    u = v = kUntouched;
    EXPECT_FALSE(Colorimetry::XYZ_to_uv(3, 0, -1, u, v)) << "X + 15Y + 3Z = 0";
    EXPECT_EQ(u, kUntouched);

    double zOnly = kUntouched;
    Colorimetry::xy_to_z(0.25, 0.5, zOnly);
    EXPECT_EQ(zOnly, 0.25);
}

TEST(Colorimetry, LuminanceAndChromaticityToXAndZ)
{
    double X = kUntouched, Z = kUntouched;
    EXPECT_TRUE(Colorimetry::Yxy_to_XYZ(100, 0.3127, 0.3290, X, Z));
    EXPECT_NEAR(X, 95.05, 0.01);
    EXPECT_NEAR(Z, 108.9, 0.05);
    X = Z = kUntouched;
    EXPECT_FALSE(Colorimetry::Yxy_to_XYZ(100, 0.3127, 0, X, Z));
    EXPECT_EQ(X, kUntouched);
    EXPECT_EQ(Z, kUntouched);
}

TEST(Colorimetry, TemperatureLookups)
{
    double u = kUntouched, v = kUntouched;
    EXPECT_FALSE(Colorimetry::CCT_to_uv(15000, u, v));
    EXPECT_FALSE(Colorimetry::CCT_to_uv(999, u, v));
    EXPECT_EQ(u, kUntouched);
    EXPECT_TRUE(Colorimetry::CCT_to_uv(6504, u, v));
    EXPECT_NEAR(u, 0.2005, 5e-5);
    EXPECT_NEAR(v, 0.3103, 5e-5);

    double cct = 0, mired = 0, duv = 0;
    EXPECT_TRUE(Colorimetry::uv_to_CCT(u, v, cct, mired, duv));
    EXPECT_NEAR(cct, 6504, 10);
    double only = 0;
    EXPECT_TRUE(Colorimetry::uv_to_CCT(u, v, only));
    EXPECT_EQ(only, cct);

    // Far from the locus: false, but the temperature found is written.
    const double farU = u, farV = v + 0.03;
    EXPECT_FALSE(Colorimetry::uv_to_CCT(farU, farV, cct, mired, duv));
    EXPECT_GT(cct, 1000.0);
    EXPECT_GT(duv, 0.0175);
    only = 0;
    EXPECT_FALSE(Colorimetry::uv_to_CCT(farU, farV, only));
    EXPECT_EQ(only, cct);
    // Out of the table: false with zeros.
    EXPECT_FALSE(Colorimetry::uv_to_CCT(0.5, 0.3, cct, mired, duv));
    EXPECT_EQ(cct, 0.0);
    EXPECT_EQ(duv, 0.0);
}

TEST(Colorimetry, DistanceAndSpectra)
{
    EXPECT_EQ(Colorimetry::deltaupvp(0, 0, 3, 4), 5.0);
    EXPECT_EQ(Colorimetry::blackbodySpectrum(5000), Spectrum::blackbody(5000));
    EXPECT_EQ(Colorimetry::blackbodySpectrum(380, 780, 5, 5000), Spectrum::blackbody(380, 780, 5, 5000));
    EXPECT_EQ(Colorimetry::daylightSpectrum(6500), Spectrum::daylight(6500));
    EXPECT_EQ(Colorimetry::daylightSpectrum(380, 780, 5, 6500), Spectrum::daylight(380, 780, 5, 6500));
    EXPECT_TRUE(Colorimetry::daylightSpectrum(3800).isEmpty());
}

} // namespace

// Yxy_to_XYZ refused only y = 0: a y so small that Y / y overflows, or an
// input that is not a number, returned true with infinite or NaN outputs.
TEST(Colorimetry, YxyToXYZRefusesResultsThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][3] = {
        {100, 0.3127, 5e-324}, {1e300, 0.3, 1e-10}, {nan, 0.3127, 0.329}, {100, nan, 0.329}, {100, 0.3127, nan}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1] << ", " << c[2]);
        double X = kUntouched, Z = kUntouched;
        EXPECT_FALSE(Colorimetry::Yxy_to_XYZ(c[0], c[1], c[2], X, Z));
        EXPECT_EQ(X, kUntouched);
        EXPECT_EQ(Z, kUntouched);
    }
    // The XYZ form of the facade refuses what XYZ_to_xy refuses.
    double x = kUntouched, y = kUntouched, z = kUntouched;
    EXPECT_FALSE(Colorimetry::XYZ_to_xyz(nan, 1, 1, x, y, z));
    EXPECT_EQ(z, kUntouched);
    double u = kUntouched, v = kUntouched;
    EXPECT_FALSE(Colorimetry::XYZ_to_uv(1, nan, 1, u, v));
    EXPECT_FALSE(Colorimetry::XYZ_to_upvp(1, 1, nan, u, v));
    EXPECT_EQ(u, kUntouched);
}
