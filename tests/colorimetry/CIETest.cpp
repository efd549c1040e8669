#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include "ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Lumetra;
using namespace ColorimetryTestSupport;

namespace {

// ---------------------------------------------------------------------------
// Observer tables

struct TableCase {
    const char *name;
    ColorMatchingFunctionType type;
    int xStored, yStored, zStored;
    double start, end, delta;
    int length;
};

class ObserverTables : public testing::TestWithParam<TableCase>
{};

TEST_P(ObserverTables, HandOutTheWholeStoredArraysAndCopiesOfTheSpectra)
{
    const TableCase &c = GetParam();
    EXPECT_EQ(CIE::CIEXData(c.type).size(), c.xStored);
    EXPECT_EQ(CIE::CIEYData(c.type).size(), c.yStored);
    EXPECT_EQ(CIE::CIEZData(c.type).size(), c.zStored);
    for (const Spectrum &s : {CIE::CIEXSpectrum(c.type), CIE::CIEYSpectrum(c.type), CIE::CIEZSpectrum(c.type)}) {
        EXPECT_EQ(s.start(), c.start);
        EXPECT_EQ(s.end(), c.end);
        EXPECT_EQ(s.delta(), c.delta);
        EXPECT_EQ(s.length(), c.length);
        EXPECT_EQ(s.isValid(), c.length > 0);
    }
    EXPECT_EQ(CIE::CIEYSpectrum(c.type).data(), CIE::CIEYData(c.type));
}

INSTANTIATE_TEST_SUITE_P(CIE, ObserverTables,
                         testing::Values(TableCase{"cie1931", CIE1931, 781, 771, 881, 360, 1100, 1, 741},
                                         TableCase{"cie1964", CIE1964, 771, 771, 841, 360, 1100, 1, 741},
                                         TableCase{"juddVos", JuddVos, 90, 90, 90, 380, 825, 5, 90},
                                         TableCase{"none", NoStandardObserver, 0, 0, 0, 0, 0, 0, 0},
                                         TableCase{"unknown", ColorMatchingFunctionType(9), 0, 0, 0, 0, 0, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CIE, PhotopicAndScotopicTables)
{
    const Spectrum y = CIE::CIEYSpectrum(CIE1931);
    EXPECT_EQ(y.at(y.toIndex(555)), 1.0);
    EXPECT_EQ(CIE::CIEYData(CIE1964).at(0), 0.0) << "ȳ10(360) is set to 0";
    EXPECT_EQ(CIE::CIEZData(CIE1964).at(0), 0.0) << "z̄10(360) is set to 0";

    const Spectrum v = CIE::CIEVSpectrum();
    EXPECT_EQ(v.start(), 380.0);
    EXPECT_EQ(v.end(), 780.0);
    EXPECT_EQ(v.delta(), 1.0);
    EXPECT_EQ(CIE::CIEVData().size(), 401);
    EXPECT_EQ(CIE::CIEVData().at(507 - 380), 1.0) << "V′ peaks at 507 nm";
}

// ---------------------------------------------------------------------------
// Tristimulus values to chromaticity

struct ChromaticityCase {
    const char *name;
    double X, Y, Z;
    double x, y, u, v, up, vp;
    double tolerance;
};

class FromTristimulus : public testing::TestWithParam<ChromaticityCase>
{};

TEST_P(FromTristimulus, GivesAllThreeDiagrams)
{
    const ChromaticityCase &c = GetParam();
    const QPointF xy = CIE::XYZ_to_xy(c.X, c.Y, c.Z);
    const QPointF uv = CIE::XYZ_to_uv(c.X, c.Y, c.Z);
    const QPointF upvp = CIE::XYZ_to_upvp(c.X, c.Y, c.Z);
    EXPECT_NEAR(xy.x(), c.x, c.tolerance);
    EXPECT_NEAR(xy.y(), c.y, c.tolerance);
    EXPECT_NEAR(uv.x(), c.u, c.tolerance);
    EXPECT_NEAR(uv.y(), c.v, c.tolerance);
    EXPECT_NEAR(upvp.x(), c.up, c.tolerance);
    EXPECT_NEAR(upvp.y(), c.vp, c.tolerance);
    const Tristimulus t(c.X, c.Y, c.Z);
    EXPECT_EQ(CIE::XYZ_to_xy(t), xy);
    EXPECT_EQ(CIE::XYZ_to_uv(t), uv);
    EXPECT_EQ(CIE::XYZ_to_upvp(t), upvp);
}

INSTANTIATE_TEST_SUITE_P(
    CIE, FromTristimulus,
    testing::Values(
        // D65 white, CIE 15 Table T.3 (X, Y, Z normalised to Y = 100).
        ChromaticityCase{"d65", 95.047, 100, 108.883, 0.31273, 0.32902, 0.19784, 0.31222, 0.19784, 0.46834, 5e-6},
        ChromaticityCase{"equalEnergy", 1, 1, 1, 1.0 / 3, 1.0 / 3, 4.0 / 19, 6.0 / 19, 4.0 / 19, 9.0 / 19, 1e-15},
        ChromaticityCase{"zero", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // X + Y + Z = 0 but X + 15Y + 3Z = 14: no xy, a uv point.
        ChromaticityCase{"zeroSum", 1, 1, -2, 0, 0, 4.0 / 10, 6.0 / 10, 4.0 / 10, 9.0 / 10, 1e-15},
        // X + 15Y + 3Z = 0 with X + Y + Z = 2.
        ChromaticityCase{"zeroUvDenominator", 3, 0, -1, 1.5, 0, 0, 0, 0, 0, 1e-15}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Luminance and chromaticity to tristimulus values

TEST(CIE, ToTristimulusStoresTheNonFiniteQuotientsOfYZeroAsZero)
{
    const Tristimulus onZeroY = CIE::Yxy_to_XYZ(100, 0.3127, 0);
    EXPECT_EQ(onZeroY.X(), 0.0);
    EXPECT_EQ(onZeroY.Y(), 100.0);
    EXPECT_EQ(onZeroY.Z(), 0.0);
    EXPECT_TRUE(CIE::Yxy_to_XYZ(0, 0.3127, 0).isEmpty());
    // A zero uv or u′v′ denominator gives x = y = 0, then the same.
    const Tristimulus uvPole = CIE::Yuv_to_XYZ(50, 0, 0.5);
    EXPECT_EQ(uvPole.X(), 0.0);
    EXPECT_EQ(uvPole.Y(), 50.0);
    EXPECT_EQ(uvPole.Z(), 0.0);
    const Tristimulus upvpPole = CIE::Yupvp_to_XYZ(50, 0, 0.75);
    EXPECT_EQ(upvpPole.Y(), 50.0);
    EXPECT_EQ(upvpPole.Z(), 0.0);
}

TEST(CIE, ToTristimulusInvertsTheChromaticity)
{
    const double X = 41.24, Y = 21.26, Z = 1.93; // sRGB red
    const Tristimulus fromXy = CIE::Yxy_to_XYZ(Y, CIE::XYZ_to_xy(X, Y, Z).x(), CIE::XYZ_to_xy(X, Y, Z).y());
    const Tristimulus fromUv = CIE::Yuv_to_XYZ(Y, CIE::XYZ_to_uv(X, Y, Z).x(), CIE::XYZ_to_uv(X, Y, Z).y());
    const Tristimulus fromUpvp = CIE::Yupvp_to_XYZ(Y, CIE::XYZ_to_upvp(X, Y, Z).x(), CIE::XYZ_to_upvp(X, Y, Z).y());
    for (const Tristimulus &t : {fromXy, fromUv, fromUpvp}) {
        EXPECT_NEAR(t.X(), X, 1e-12);
        EXPECT_NEAR(t.Y(), Y, 1e-12);
        EXPECT_NEAR(t.Z(), Z, 1e-12);
        EXPECT_EQ(t.Xb(), 0.0);
    }
}

// ---------------------------------------------------------------------------
// Between diagrams

struct PointCase {
    const char *name;
    QPointF xy;
};

class BetweenDiagrams : public testing::TestWithParam<PointCase>
{};

TEST_P(BetweenDiagrams, RoundTripsAndAgreesWithTheTristimulusRoute)
{
    const QPointF xy = GetParam().xy;
    const QPointF uv = CIE::xy_to_uv(xy);
    const QPointF upvp = CIE::xy_to_upvp(xy);
    EXPECT_NEAR(CIE::uv_to_xy(uv).x(), xy.x(), 1e-14);
    EXPECT_NEAR(CIE::uv_to_xy(uv).y(), xy.y(), 1e-14);
    EXPECT_NEAR(CIE::upvp_to_xy(upvp).x(), xy.x(), 1e-14);
    EXPECT_NEAR(CIE::upvp_to_xy(upvp).y(), xy.y(), 1e-14);
    EXPECT_EQ(CIE::uv_to_upvp(uv).y(), 1.5 * uv.y());
    EXPECT_EQ(CIE::upvp_to_uv(CIE::uv_to_upvp(uv)), uv);
    EXPECT_NEAR(CIE::upvp_to_uv(upvp).y(), uv.y(), 1e-15);
    // The same point through X, Y, Z (Y = 1).
    const double X = xy.x() / xy.y();
    const double Z = (1 - xy.x() - xy.y()) / xy.y();
    EXPECT_NEAR(CIE::XYZ_to_uv(X, 1, Z).x(), uv.x(), 1e-14);
    EXPECT_NEAR(CIE::XYZ_to_upvp(X, 1, Z).y(), upvp.y(), 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    CIE, BetweenDiagrams,
    testing::Values(PointCase{"d65", QPointF(0.3127, 0.3290)}, PointCase{"illuminantA", QPointF(0.44757, 0.40745)},
                    PointCase{"spectralGreen", QPointF(0.0743, 0.8338)},
                    PointCase{"spectralViolet", QPointF(0.1741, 0.0050)}, PointCase{"imaginary", QPointF(1.2, 0.1)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CIE, ZeroDenominatorsGiveTheNullPoint)
{
    // -2x + 12y + 3 = 0
    EXPECT_EQ(CIE::xy_to_uv(QPointF(1.5, 0)), QPointF(0, 0));
    EXPECT_EQ(CIE::xy_to_upvp(QPointF(0, -0.25)), QPointF(0, 0));
    // 4.5u - 18v + 9 = 0 and 4.5u' - 12v' + 9 = 0
    EXPECT_EQ(CIE::uv_to_xy(QPointF(0, 0.5)), QPointF(0, 0));
    EXPECT_EQ(CIE::upvp_to_xy(QPointF(0, 0.75)), QPointF(0, 0));
    EXPECT_TRUE(CIE::upvp_to_xy(QPointF(-2, 0)).isNull());
}

TEST(CIE, DeltaIsEuclidean)
{
    EXPECT_EQ(CIE::delta(QPointF(0, 0), QPointF(3, 4)), 5.0);
    EXPECT_EQ(CIE::delta(0, 0, 3, 4), 5.0);
    EXPECT_EQ(CIE::delta(1, 5, -2, 1), 5.0);
    EXPECT_EQ(CIE::delta(QPointF(0.2, 0.3), QPointF(0.2, 0.3)), 0.0);
}

// ---------------------------------------------------------------------------
// Planckian locus

TEST(CIE, PlanckianLocusByKrystek)
{
    const QPointF uv = CIE::CCT_to_uv(6504);
    EXPECT_NEAR(uv.x(), 0.20047, 5e-6);
    EXPECT_NEAR(uv.y(), 0.31030, 5e-6);
    for (double T : {500.0, 1000.0, 2856.0, 6504.0, 14999.0, 40000.0}) {
        EXPECT_EQ(CIE::CCT_to_upvp(T).y(), 1.5 * CIE::CCT_to_uv(T).y()) << T;
        EXPECT_EQ(CIE::CCT_to_upvp(T).x(), CIE::CCT_to_uv(T).x()) << T;
        const QPointF xy = CIE::CCT_to_xy(T);
        EXPECT_NEAR(CIE::xy_to_uv(xy).x(), CIE::CCT_to_uv(T).x(), 1e-14) << T;
        EXPECT_NEAR(CIE::xy_to_uv(xy).y(), CIE::CCT_to_uv(T).y(), 1e-14) << T;
    }
}

// Krystek's approximation against Planck's law integrated with the published
// CIE 1931 table (c2 = 1.4388e-2 m·K, ITS-90): the fit ripples around the
// locus by up to about 1.1e-4 over 1000–15000 K.
TEST(CIE, PlanckianLocusAgreesWithPlancksLaw)
{
    const char *columns[] = {"x_bar", "y_bar", "z_bar"};
    CieColumn table[3];
    for (int k = 0; k < 3; ++k) {
        table[k] = readCieColumn("cie1931_2deg_1nm.csv", columns[k]);
        ASSERT_TRUE(table[k].error.isEmpty());
    }
    constexpr double kC2 = 1.4388e-2;
    for (double T : {1000.0, 1500.0, 2000.0, 2856.0, 4000.0, 5000.0, 6504.0, 8000.0, 10000.0, 14999.0}) {
        double XYZ[3] = {0, 0, 0};
        for (int i = 0; i < table[0].values.size(); ++i) {
            const double lambda = (table[0].first + i) * 1e-9;
            const double planck = 1.0 / (std::pow(lambda, 5) * std::expm1(kC2 / (lambda * T)));
            for (int k = 0; k < 3; ++k)
                XYZ[k] += planck * table[k].values.at(i);
        }
        const double d = XYZ[0] + 15 * XYZ[1] + 3 * XYZ[2];
        const QPointF uv = CIE::CCT_to_uv(T);
        EXPECT_NEAR(uv.x(), 4 * XYZ[0] / d, 1.5e-4) << T;
        EXPECT_NEAR(uv.y(), 6 * XYZ[1] / d, 1.5e-4) << T;
    }
}

// ---------------------------------------------------------------------------
// Spectral locus

class SpectralLocus : public testing::TestWithParam<CIESpace>
{};

TEST_P(SpectralLocus, HasOnePointPerNanometreFrom360To780)
{
    const QVector<QPointF> points = CIE::CIEPoints(GetParam());
    ASSERT_EQ(points.size(), 421);
    const ColorMatchingFunctionType type = GetParam() == CIE1964xy ? CIE1964 : CIE1931;
    const QVector<double> x = CIE::CIEXData(type);
    const QVector<double> y = CIE::CIEYData(type);
    const QVector<double> z = CIE::CIEZData(type);
    for (int i : {0, 100, 195, 420}) {
        QPointF expected;
        switch (GetParam()) {
        case CIE1960uv:
            expected = CIE::XYZ_to_uv(x[i], y[i], z[i]);
            break;
        case CIE1976upvp:
            expected = CIE::XYZ_to_upvp(x[i], y[i], z[i]);
            break;
        default:
            expected = CIE::XYZ_to_xy(x[i], y[i], z[i]);
            break;
        }
        EXPECT_EQ(points[i], expected) << 360 + i << " nm";
    }
}

INSTANTIATE_TEST_SUITE_P(CIE, SpectralLocus, testing::Values(CIE1931xy, CIE1960uv, CIE1976upvp, CIE1964xy));

TEST(CIE, SpectralLocusValues)
{
    const QPointF at555 = CIE::CIEPoints(CIE1931xy).at(195);
    EXPECT_NEAR(at555.x(), 0.33736, 5e-6);
    EXPECT_NEAR(at555.y(), 0.65885, 5e-6);
    // The 10° locus differs: x10, y10 of the CIE 1964 table at 555 nm.
    const QPointF at555Ten = CIE::CIEPoints(CIE1964xy).at(195);
    EXPECT_NEAR(at555Ten.x(), 0.38116, 5e-6);
    EXPECT_NEAR(at555Ten.y(), 0.61816, 5e-6);
    // u′v′ is uv with v scaled by 1.5.
    EXPECT_NEAR(CIE::CIEPoints(CIE1976upvp).at(300).y(), 1.5 * CIE::CIEPoints(CIE1960uv).at(300).y(), 1e-15);
    // An unknown space lists 421 null points rather than nothing.
    const QVector<QPointF> unknown = CIE::CIEPoints(CIESpace(4));
    ASSERT_EQ(unknown.size(), 421);
    EXPECT_TRUE(unknown.first().isNull() && unknown.last().isNull());
}

} // namespace

// Finite input whose quotients overflow used to give infinities (and NaN
// from 0 * inf): every conversion gives a finite result or its zero result.
TEST(CIE, OverflowingQuotientsGiveTheZeroResult)
{
    const double tiny = 5e-324;
    EXPECT_EQ(CIE::XYZ_to_xy(1, tiny - 1, tiny), QPointF(0, 0));
    EXPECT_EQ(CIE::uv_to_xy(QPointF(tiny, 0.5)), QPointF(0, 0));
    EXPECT_EQ(CIE::upvp_to_xy(QPointF(tiny, 0.75)), QPointF(0, 0));
    EXPECT_EQ(CIE::xy_to_uv(QPointF(1.5, tiny)), QPointF(0, 0));
    EXPECT_EQ(CIE::uv_to_upvp(QPointF(0.2, 1.5e308)), QPointF(0, 0));
    // X finite but Z beyond the range: both 0, as for y = 0.
    const Tristimulus t = CIE::Yxy_to_XYZ(1.5e300, -1, 1e-8);
    EXPECT_EQ(t.X(), 0.0);
    EXPECT_EQ(t.Y(), 1.5e300);
    EXPECT_EQ(t.Z(), 0.0);
}

TEST(CIE, HugeArgumentsStayFinite)
{
    // Krystek's quotients tend to kU2 / kUd2 and kV2 / kVd2.
    for (const double T : {1e154, 1e200, 1e308, -1e300}) {
        const QPointF uv = CIE::CCT_to_uv(T);
        EXPECT_NEAR(uv.x(), 1.28641212e-7 / 7.08145163e-7, 1e-12) << T;
        EXPECT_NEAR(uv.y(), 4.20481691e-8 / 1.61456053e-7, 1e-12) << T;
        EXPECT_TRUE(std::isfinite(CIE::CCT_to_xy(T).x())) << T;
    }
    EXPECT_DOUBLE_EQ(CIE::delta(0, 0, 3e200, 4e200), 5e200);
    EXPECT_DOUBLE_EQ(CIE::delta(QPointF(-3e200, 0), QPointF(0, 4e200)), 5e200);
}
