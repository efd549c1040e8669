#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include "ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Lumetra;
using namespace ColorimetryTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The isotemperature table's locus points and temperatures, written out
// again so that a slip in the library's copy shows.
struct Row {
    double u, v, t, mired;
};
// clang-format off
constexpr Row kRows[] = {
    {0.343517, 0.360531, 377.197, 620},   {0.340386, 0.360531, -355.802, 610}, {0.337239, 0.360513, -116.457, 600},
    {0.334077, 0.360477, -68.0446, 590},  {0.3309, 0.36042, -47.2632, 580},    {0.32771, 0.360341, -35.7231, 570},
    {0.324506, 0.36024, -28.3903, 560},   {0.32129, 0.360115, -23.3254, 550},  {0.318062, 0.359963, -19.622, 540},
    {0.314823, 0.359785, -16.7999, 530},  {0.311574, 0.359577, -14.5811, 520}, {0.308315, 0.359338, -12.7931, 510},
    {0.305048, 0.359066, -11.3236, 500},  {0.301774, 0.358759, -10.0962, 490}, {0.298493, 0.358416, -9.05707, 480},
    {0.295208, 0.358034, -8.16713, 470},  {0.291918, 0.35761, -7.3975, 460},   {0.288626, 0.357143, -6.72624, 450},
    {0.285333, 0.35663, -6.13642, 440},   {0.282039, 0.356069, -5.61479, 430}, {0.278748, 0.355456, -5.1508, 420},
    {0.27546, 0.35479, -4.73593, 410},    {0.272177, 0.354068, -4.36329, 400}, {0.268901, 0.353286, -4.02716, 390},
    {0.265634, 0.352442, -3.72284, 380},  {0.262378, 0.351533, -3.44637, 370}, {0.259135, 0.350555, -3.1944, 360},
    {0.255908, 0.349506, -2.96411, 350},  {0.252699, 0.348382, -2.75306, 340}, {0.24951, 0.347181, -2.55918, 330},
    {0.246345, 0.345898, -2.38066, 320},  {0.243206, 0.344531, -2.21594, 310}, {0.240097, 0.343077, -2.06365, 300},
    {0.23702, 0.341532, -1.92258, 290},   {0.233979, 0.339893, -1.79168, 280}, {0.230978, 0.338158, -1.67003, 270},
    {0.22802, 0.336324, -1.55679, 260},   {0.22511, 0.334387, -1.45123, 250},  {0.222252, 0.332347, -1.3527, 240},
    {0.219449, 0.330201, -1.26062, 230},  {0.216707, 0.327947, -1.17447, 220}, {0.214031, 0.325586, -1.09379, 210},
    {0.211424, 0.323116, -1.01818, 200},  {0.208893, 0.320538, -0.947258, 190}, {0.206442, 0.317855, -0.880715, 180},
    {0.204076, 0.315068, -0.818265, 170}, {0.201802, 0.312183, -0.759661, 160}, {0.199622, 0.309205, -0.704688, 150},
    {0.197544, 0.306142, -0.653164, 140}, {0.195571, 0.303003, -0.604934, 130}, {0.193706, 0.299801, -0.559871, 120},
    {0.191955, 0.296549, -0.517871, 110}, {0.190319, 0.293264, -0.478853, 100}, {0.1888, 0.289965, -0.442751, 90},
    {0.187398, 0.286675, -0.40952, 80},   {0.186113, 0.283415, -0.379123, 70}, {0.184943, 0.280211, -0.351532, 60},
    {0.183885, 0.277088, -0.326724, 50},  {0.182933, 0.274072, -0.304674, 40}, {0.182082, 0.271186, -0.285356, 30},
    {0.181326, 0.268454, -0.268735, 20},  {0.180656, 0.265893, -0.254763, 10}, {0.180065, 0.263519, -0.243378, 1e-24},
};
// clang-format on
static_assert(std::size(kRows) == 63, "63 isotemperature lines");

void expectOutOfRange(double u, double v)
{
    double cct = -1, mired = -1, duv = -1;
    EXPECT_EQ(CCT::uv_to_CCT(u, v, cct, mired, duv), CCT::OutOfRange) << u << ", " << v;
    EXPECT_EQ(cct, 0.0);
    EXPECT_EQ(mired, 0.0);
    EXPECT_EQ(duv, 0.0);
    CCT::WarningFlag flag = CCT::NoWarning;
    EXPECT_EQ(CCT::from_uv(u, v, &flag), 0.0);
    EXPECT_EQ(flag, CCT::OutOfRange);
}

// Robertson's search written as the plain walk down the table: the first
// line whose distance (v - v_i) / t_i + (u_i - u) has the other sign than the
// line before (zero counts as positive), interpolated between the two.
CCT::WarningFlag plainSearch(double u, double v, double &cct, double &mired, double &duv)
{
    cct = mired = duv = 0.0;
    const auto distance = [u, v](const Row &r) { return (v - r.v) / r.t + (r.u - u); };
    double previous = distance(kRows[0]);
    for (size_t i = 1; i < std::size(kRows); ++i) {
        const double current = distance(kRows[i]);
        if ((current < 0.0) != (previous < 0.0)) {
            const Row &lower = kRows[i - 1];
            const Row &upper = kRows[i];
            const double f = std::fabs(current) / (std::fabs(current) + std::fabs(previous));
            mired = upper.mired + f * (lower.mired - upper.mired);
            cct = 1e6 / mired;
            const double uL = upper.u + f * (lower.u - upper.u);
            const double vL = upper.v + f * (lower.v - upper.v);
            const double dist = std::sqrt((u - uL) * (u - uL) + (v - vL) * (v - vL));
            const bool below = v < vL;
            duv = below ? -dist : dist;
            return dist > (below ? 0.014 : 0.0175) ? CCT::FarFromLocus : CCT::NoWarning;
        }
        previous = current;
    }
    return CCT::OutOfRange;
}

// The library's search finds the crossing without walking the table line by
// line (every distance at once, the sign of a near-zero one checked by the
// exact division): its results are the plain walk's to the bit, on a grid
// over the diagram and on points lying on and a hair off every line, where
// the sign of the distance is decided by its last bits.
TEST(CCT, SearchIsThePlainWalkToTheBit)
{
    std::vector<std::pair<double, double>> points;
    for (int a = 0; a <= 60; ++a) {
        for (int b = 0; b <= 60; ++b)
            points.emplace_back(0.12 + a * 0.005, 0.22 + b * 0.003);
    }
    for (const Row &r : kRows) {
        for (const double s : {-0.02, -1e-3, -1e-9, 0.0, 1e-9, 1e-3, 0.02}) {
            const double u = r.u + s;
            const double v = r.v + s * r.t;
            points.emplace_back(u, v);
            points.emplace_back(std::nextafter(u, 1.0), v);
            points.emplace_back(u, std::nextafter(v, 0.0));
        }
    }
    for (const auto &p : points) {
        double cct = -1, mired = -1, duv = -1;
        double cct0 = -1, mired0 = -1, duv0 = -1;
        const CCT::WarningFlag flag = CCT::uv_to_CCT(p.first, p.second, cct, mired, duv);
        const CCT::WarningFlag flag0 = plainSearch(p.first, p.second, cct0, mired0, duv0);
        ASSERT_EQ(flag, flag0) << p.first << ", " << p.second;
        ASSERT_EQ(cct, cct0) << p.first << ", " << p.second;
        ASSERT_EQ(mired, mired0) << p.first << ", " << p.second;
        ASSERT_EQ(duv, duv0) << p.first << ", " << p.second;
    }
}

TEST(CCT, TablePointsGiveTheirOwnTemperatureOnTheLocus)
{
    // Rows 0 … 61; the last line has no neighbour beyond it (below).
    for (int i = 0; i + 1 < int(std::size(kRows)); ++i) {
        double cct = 0, mired = 0, duv = 1;
        EXPECT_EQ(CCT::uv_to_CCT(kRows[i].u, kRows[i].v, cct, mired, duv), CCT::NoWarning) << "row " << i;
        EXPECT_NEAR(mired, kRows[i].mired, 1e-9) << "row " << i;
        EXPECT_NEAR(cct, 1e6 / kRows[i].mired, 1e-9 * cct) << "row " << i;
        EXPECT_NEAR(duv, 0.0, 1e-12) << "row " << i;
    }
}

TEST(CCT, LastLineStandsForAnAstronomicalButFiniteTemperature)
{
    // A point on the isotemperature line of row 62 (its Robertson distance
    // (v - v62) / t62 + (u62 - u) is exactly 0) on the far side of line 61:
    // f = 0 and the temperature is 1e6 / 1e-24 K, not infinity.
    const double u = 0.48;
    const double v = 0x1.86301811ecd7p-3;
    ASSERT_EQ((v - kRows[62].v) / kRows[62].t + (kRows[62].u - u), 0.0);
    double cct = 0, mired = 0, duv = 0;
    EXPECT_EQ(CCT::uv_to_CCT(u, v, cct, mired, duv), CCT::FarFromLocus);
    EXPECT_EQ(mired, 1e-24);
    EXPECT_NEAR(cct, 1e30, 1e18);
    EXPECT_LT(duv, 0.0);

    // The locus point of row 62 itself is on no bracketed pair.
    expectOutOfRange(kRows[62].u, kRows[62].v);
}

// Points moved from a table point along its isotemperature line keep that
// line's temperature; the distance decides the flag, and the tolerance is
// 0.014 below the locus and 0.0175 above it.
struct ToleranceCase {
    const char *name;
    int row;
    double signedDistance; // along the line; negative is below the locus
    CCT::WarningFlag flag;
};

class CCTTolerance : public testing::TestWithParam<ToleranceCase>
{};

TEST_P(CCTTolerance, IsAsymmetricAboutTheLocus)
{
    const ToleranceCase &c = GetParam();
    const Row &row = kRows[c.row];
    // The line v - v_i = t (u - u_i); with t < 0, v falls as u grows.
    const double step = -c.signedDistance / std::sqrt(1 + row.t * row.t);
    const double u = row.u + step;
    const double v = row.v + row.t * step;
    double cct = 0, mired = 0, duv = 0;
    EXPECT_EQ(CCT::uv_to_CCT(u, v, cct, mired, duv), c.flag);
    EXPECT_NEAR(mired, row.mired, 1e-9);
    EXPECT_NEAR(duv, c.signedDistance, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(CCT, CCTTolerance,
                         testing::Values(ToleranceCase{"below0130", 30, -0.013, CCT::NoWarning},
                                         ToleranceCase{"below0150", 30, -0.015, CCT::FarFromLocus},
                                         ToleranceCase{"below0160", 30, -0.016, CCT::FarFromLocus},
                                         ToleranceCase{"above0160", 30, 0.016, CCT::NoWarning},
                                         ToleranceCase{"above0170", 30, 0.017, CCT::NoWarning},
                                         ToleranceCase{"above0180", 30, 0.018, CCT::FarFromLocus},
                                         ToleranceCase{"below0160warm", 10, -0.016, CCT::FarFromLocus},
                                         ToleranceCase{"above0160warm", 10, 0.016, CCT::NoWarning},
                                         ToleranceCase{"below0160cool", 50, -0.016, CCT::FarFromLocus},
                                         ToleranceCase{"above0160cool", 50, 0.016, CCT::NoWarning}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CCT, KnownWhitePoints)
{
    double cct = 0, mired = 0, duv = 0;
    const QPointF d65 = CIE::xy_to_uv(QPointF(0.3127, 0.3290));
    EXPECT_EQ(CCT::uv_to_CCT(d65.x(), d65.y(), cct, mired, duv), CCT::NoWarning);
    EXPECT_NEAR(cct, 6499, 1.0);
    EXPECT_NEAR(mired, 1e6 / cct, 1e-9);
    EXPECT_NEAR(duv, 0.0032, 1e-4);

    CCT::WarningFlag flag = CCT::OutOfRange;
    EXPECT_NEAR(CCT::from_xy(0.3127, 0.3290, &flag), cct, 1e-9);
    EXPECT_EQ(flag, CCT::NoWarning);
    EXPECT_NEAR(CCT::from_xy(0.44757, 0.40745), 2856, 1.5) << "illuminant A";

    // Every input form reaches the same point.
    const QPointF upvp = CIE::xy_to_upvp(QPointF(0.3127, 0.3290));
    EXPECT_NEAR(CCT::from_upvp(upvp.x(), upvp.y()), cct, 1e-9);
    const Tristimulus t = Tristimulus::fromYxy(100, 0.3127, 0.3290);
    EXPECT_NEAR(CCT::from_XYZ(t.X(), t.Y(), t.Z()), cct, 1e-9);
    EXPECT_NEAR(CCT::from_XYZ(t), cct, 1e-9);
    EXPECT_NEAR(t.CCT(), cct, 1e-9);
    EXPECT_EQ(CCT::from_XYZ(Tristimulus(50, 45.047, 100, 108.883)), CCT::from_XYZ(95.047, 100, 108.883))
        << "X is the sum of the lobes";
}

TEST(CCT, PointsOutsideTheTableGiveZeros)
{
    expectOutOfRange(0.5, 0.3);
    expectOutOfRange(0.1, 0.1);
    expectOutOfRange(0.0, 0.0);
    expectOutOfRange(kNaN, 0.3);
    expectOutOfRange(0.2, kInf);
    expectOutOfRange(-kInf, kInf);
    // Finite but so large that the line distances overflow.
    expectOutOfRange(-1.797e308, 1.7e308);
    EXPECT_EQ(CCT::from_XYZ(0, 0, 0), 0.0);
}

TEST(CCT, NullFlagIsAccepted)
{
    EXPECT_GT(CCT::from_uv(0.2, 0.31, nullptr), 0.0);
    EXPECT_GT(CCT::from_xy(0.3127, 0.329, nullptr), 0.0);
    EXPECT_GT(CCT::from_upvp(0.2, 0.465, nullptr), 0.0);
    EXPECT_GT(CCT::from_XYZ(95.047, 100, 108.883, nullptr), 0.0);
    EXPECT_GT(CCT::from_XYZ(Tristimulus(95.047, 100, 108.883), nullptr), 0.0);
    EXPECT_EQ(CCT::from_uv(0.5, 0.3, nullptr), 0.0);
}

TEST(CCT, McCamyFormEstimate)
{
    EXPECT_NEAR(CCT::from_xy_McCamy_approximation(0.3127, 0.3290), 6504, 1.0);
    // n = (x - 0.332) / (0.1858 - y) = 0 gives the constant term.
    EXPECT_EQ(CCT::from_xy_McCamy_approximation(0.332, 0.3), 5517.0);
    EXPECT_FALSE(std::isfinite(CCT::from_xy_McCamy_approximation(0.3, 0.1858))) << "no range test";
}

TEST(CCT, PlanckianChromaticityInItsRange)
{
    EXPECT_TRUE(CCT::to_uv(999.9).isNull());
    EXPECT_TRUE(CCT::to_uv(15000).isNull());
    EXPECT_TRUE(CCT::to_xy(15000).isNull());
    EXPECT_TRUE(CCT::to_upvp(kNaN).isNull());
    EXPECT_FALSE(CCT::to_uv(1000).isNull());
    EXPECT_EQ(CCT::to_uv(6504), CIE::CCT_to_uv(6504));
    EXPECT_EQ(CCT::to_upvp(6504), CIE::uv_to_upvp(CIE::CCT_to_uv(6504)));
    EXPECT_EQ(CCT::to_xy(6504), CIE::uv_to_xy(CIE::CCT_to_uv(6504)));
    // Robertson's search finds the temperature of the locus point again.
    for (double T : {1700.0, 2856.0, 4000.0, 6504.0, 10000.0}) {
        const QPointF uv = CCT::to_uv(T);
        double cct = 0, mired = 0, duv = 0;
        EXPECT_EQ(CCT::uv_to_CCT(uv.x(), uv.y(), cct, mired, duv), CCT::NoWarning);
        EXPECT_NEAR(mired, 1e6 / T, 0.3) << T;
        EXPECT_NEAR(duv, 0.0, 2e-4) << T;
    }
}

// Against an exact search: the point of the Planckian locus (Planck's law
// with c2 = 1.4388e-2 m·K and the published CIE 1931 table) nearest to the
// chromaticity in uv, found by scipy. Interpolating linearly in mired
// between lines 10 mired apart costs up to about 0.12 mired (5 K at 6500 K)
// and 2e-5 in Duv.
TEST(CCT, AgreesWithAnExactSearchAlongThePlanckianLocus)
{
    static const char script[] = R"PY(
import sys, numpy as np
from scipy.optimize import minimize_scalar
t = np.loadtxt(sys.argv[1] + "/data/cie/cie1931_2deg_1nm.csv", delimiter=",", skiprows=1)
lam = t[:, 0] * 1e-9
def locus(T):
    s = 1.0 / (lam**5 * np.expm1(1.4388e-2 / (lam * T)))
    X, Y, Z = (np.sum(s * t[:, k]) for k in (1, 2, 3))
    d = X + 15 * Y + 3 * Z
    return np.array([4 * X / d, 6 * Y / d])
for line in sys.stdin.read().strip().splitlines():
    u, v = map(float, line.split())
    p = np.array([u, v])
    r = minimize_scalar(lambda m: np.linalg.norm(locus(1e6 / m) - p), bounds=(40, 620), method="bounded",
                        options={"xatol": 1e-7})
    q = locus(1e6 / r.x)
    print("%.12g %.12g" % (r.x, np.copysign(np.linalg.norm(q - p), v - q[1])))
)PY";
    const QPointF points[] = {
        CIE::xy_to_uv(QPointF(0.3127, 0.3290)),
        CIE::xy_to_uv(QPointF(0.44757, 0.40745)),
        CIE::xy_to_uv(QPointF(0.3457, 0.3585)),
        CIE::xy_to_uv(QPointF(0.2807, 0.2883)),
        QPointF(0.2200, 0.3300),
        QPointF(0.2500, 0.3400),
        QPointF(0.2500, 0.3550),
        QPointF(0.3000, 0.3500),
        QPointF(0.1950, 0.3000),
        QPointF(0.2100, 0.3150),
    };
    QByteArray input;
    for (const QPointF &p : points)
        input += QByteArray::number(p.x(), 'g', 17) + ' ' + QByteArray::number(p.y(), 'g', 17) + '\n';
    const PythonResult python = runReferencePython(script, input, "numpy, scipy");
    if (!python.available)
        GTEST_SKIP() << python.message.toStdString();
    ASSERT_TRUE(python.ran) << python.message.toStdString();
    const QVector<QVector<double>> rows = parseRows(python.output);
    ASSERT_EQ(rows.size(), int(std::size(points)));
    for (int k = 0; k < rows.size(); ++k) {
        double cct = 0, mired = 0, duv = 0;
        CCT::uv_to_CCT(points[k].x(), points[k].y(), cct, mired, duv);
        EXPECT_NEAR(mired, rows[k][0], 0.15) << "point " << k;
        EXPECT_NEAR(duv, rows[k][1], 3e-5) << "point " << k;
    }
}

} // namespace
