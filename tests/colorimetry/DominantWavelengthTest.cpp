#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/DominantWavelength.h>

#include "ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

using namespace Lumetra;
using namespace ColorimetryTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QPointF kD65(0.3127, 0.3290);

DominantWavelength against(const QPointF &white, const QPointF &sample)
{
    return DominantWavelength(CIE1931, white.x(), white.y(), sample.x(), sample.y());
}

void expectAllZero(const DominantWavelength &dw)
{
    EXPECT_EQ(dw.dominantWavelength(), 0.0);
    EXPECT_EQ(dw.purity(), 0.0);
    EXPECT_FALSE(dw.isComplimentary());
    EXPECT_TRUE(dw.first().isNull());
    EXPECT_TRUE(dw.second().isNull());
}

// Signed area of (p - a) against the straight line from a to b.
double sideOf(const QPointF &p, const QPointF &a, const QPointF &b)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

TEST(DominantWavelength, CoincidentPointsGiveErrorAndZeros)
{
    for (const QPointF &offset : {QPointF(0, 0), QPointF(0.9e-4, -0.9e-4), QPointF(-0.99e-4, 0)}) {
        const DominantWavelength dw = against(kD65, kD65 + offset);
        EXPECT_EQ(dw.error(), DominantWavelength::CoincidentPoints);
        expectAllZero(dw);
    }
    EXPECT_NE(against(kD65, kD65 + QPointF(1.01e-4, 0)).error(), DominantWavelength::CoincidentPoints);
}

TEST(DominantWavelength, SaturatedGreenAboveLeftOfTheWhitePoint)
{
    const DominantWavelength dw = against(kD65, QPointF(0.25, 0.5));
    EXPECT_EQ(dw.error(), DominantWavelength::NoError);
    EXPECT_GT(dw.dominantWavelength(), 490.0);
    EXPECT_LT(dw.dominantWavelength(), 560.0);
    EXPECT_FALSE(dw.isComplimentary());
    EXPECT_GT(dw.purity(), 0.0);
    EXPECT_LT(dw.purity(), 100.0);
}

TEST(DominantWavelength, PurpleSampleIsComplementaryAndMeasuredToThePurpleLine)
{
    const QPointF sample(0.35, 0.15);
    const DominantWavelength dw = against(kD65, sample);
    EXPECT_EQ(dw.error(), DominantWavelength::NoError);
    EXPECT_TRUE(dw.isComplimentary());
    // The wavelength is the opposite, green crossing.
    EXPECT_GT(dw.dominantWavelength(), 495.0);
    EXPECT_LT(dw.dominantWavelength(), 570.0);
    // first lies on the straight line between the 360 nm and 780 nm points,
    // below the sample, on the line from the white point through it.
    const QVector<QPointF> locus = CIE::CIEPoints(CIE1931xy);
    EXPECT_NEAR(sideOf(dw.first(), locus.first(), locus.last()), 0.0, 1e-15);
    EXPECT_NEAR(sideOf(dw.first(), kD65, sample), 0.0, 1e-15);
    EXPECT_LT(dw.first().y(), sample.y());
    EXPECT_NEAR(dw.purity(), 100.0 * CIE::delta(sample, kD65) / CIE::delta(dw.first(), kD65), 1e-12);
    EXPECT_TRUE(dw.second().isNull());
}

TEST(DominantWavelength, OfTwoCrossingsTakesTheOneOnTheSamplesSide)
{
    // Orange, right of the white point: the crossing of longer wavelength.
    const DominantWavelength orange = against(kD65, QPointF(0.5, 0.4));
    EXPECT_EQ(orange.error(), DominantWavelength::NoError);
    EXPECT_GT(orange.dominantWavelength(), 580.0);
    EXPECT_LT(orange.dominantWavelength(), 610.0);
    EXPECT_EQ(orange.first(), orange.second());
    EXPECT_GT(orange.first().x(), 0.5);

    // Blue, left of it: the first crossing; the second is kept.
    const DominantWavelength blue = against(kD65, QPointF(0.2, 0.2));
    EXPECT_EQ(blue.error(), DominantWavelength::NoError);
    EXPECT_GT(blue.dominantWavelength(), 460.0);
    EXPECT_LT(blue.dominantWavelength(), 490.0);
    EXPECT_LT(blue.first().x(), 0.2);
    EXPECT_GT(blue.second().x(), kD65.x());
    EXPECT_FALSE(blue.isComplimentary());
}

TEST(DominantWavelength, SampleOutsideTheLocusExceedsTheLimitWithResultsSet)
{
    const DominantWavelength dw = against(kD65, QPointF(0.05, 0.85));
    EXPECT_EQ(dw.error(), DominantWavelength::PurityAboveLimit);
    EXPECT_GT(dw.purity(), 100.0);
    EXPECT_GT(dw.dominantWavelength(), 500.0);
    EXPECT_LT(dw.dominantWavelength(), 530.0);
    EXPECT_FALSE(dw.first().isNull());
}

TEST(DominantWavelength, SampleOnALocusPointGivesItsWavelengthAtFullPurity)
{
    // The line passes exactly through locus points here: each must count
    // as a crossing once, not be stepped over.
    const QVector<QPointF> locus = CIE::CIEPoints(CIE1931xy);
    for (int i : {40, 120, 195, 250}) {
        const DominantWavelength dw = against(kD65, locus.at(i));
        EXPECT_NE(dw.error(), DominantWavelength::NoLocusCrossing) << 360 + i;
        EXPECT_NEAR(dw.dominantWavelength(), 360.0 + i, 1e-9) << 360 + i;
        EXPECT_NEAR(dw.purity(), 100.0, 1e-9) << 360 + i;
        EXPECT_FALSE(dw.isComplimentary());
    }
}

TEST(DominantWavelength, VerticalLinesHaveFiniteCrossings)
{
    const DominantWavelength up = against(kD65, QPointF(kD65.x(), 0.5));
    EXPECT_EQ(up.error(), DominantWavelength::NoError);
    EXPECT_NEAR(up.first().x(), kD65.x(), 1e-12);
    EXPECT_GT(up.dominantWavelength(), 545.0);
    EXPECT_LT(up.dominantWavelength(), 560.0);

    const DominantWavelength down = against(kD65, QPointF(kD65.x(), 0.2));
    EXPECT_TRUE(down.isComplimentary());
    EXPECT_NEAR(down.dominantWavelength(), up.dominantWavelength(), 1e-12);
    EXPECT_NEAR(down.first().x(), kD65.x(), 1e-12);
    EXPECT_TRUE(std::isfinite(down.purity()));

    // A white point left of 360 nm's x: the vertical line meets the locus
    // twice, and the sample above it takes the upper (green) crossing.
    const QPointF cyanWhite(0.1, 0.4);
    const DominantWavelength above = against(cyanWhite, QPointF(0.1, 0.6));
    const DominantWavelength below = against(cyanWhite, QPointF(0.1, 0.2));
    EXPECT_GT(above.dominantWavelength(), 515.0);
    EXPECT_LT(above.dominantWavelength(), 530.0);
    EXPECT_GT(below.dominantWavelength(), 470.0);
    EXPECT_LT(below.dominantWavelength(), 490.0);
    EXPECT_GT(above.first().y(), 0.6);
    EXPECT_LT(below.first().y(), 0.2);
}

TEST(DominantWavelength, LineMissingTheLocusIsReportedWithZeros)
{
    struct Case {
        QPointF white, sample;
    };
    const Case cases[] = {
        {QPointF(0.9, 0.9), QPointF(0.95, 0.9)},    // white far outside, line above the locus
        {QPointF(-0.5, -0.5), QPointF(-0.6, -0.4)}, // x + y = -1 never meets it
        {QPointF(kNaN, 0.33), QPointF(0.3, 0.3)},
        {kD65, QPointF(0.3, kNaN)},
    };
    for (const Case &c : cases) {
        const DominantWavelength dw = against(c.white, c.sample);
        EXPECT_EQ(dw.error(), DominantWavelength::NoLocusCrossing);
        expectAllZero(dw);
    }
}

TEST(DominantWavelength, HugeCoordinatesGiveFiniteResults)
{
    // Lengths beyond 1e154 overflow a plain square root of the dot product.
    const DominantWavelength dw = against(QPointF(1e155, 0.11), QPointF(0.9, 0.42));
    EXPECT_TRUE(std::isfinite(dw.purity()));
    EXPECT_TRUE(std::isfinite(dw.dominantWavelength()));
}

TEST(DominantWavelength, ObserverIsKeptButDoesNotChangeTheResult)
{
    const DominantWavelength reference = against(kD65, QPointF(0.5, 0.4));
    for (auto type : {CIE1964, NoStandardObserver, JuddVos}) {
        const DominantWavelength dw(type, kD65.x(), kD65.y(), 0.5, 0.4);
        EXPECT_EQ(dw.type(), type);
        EXPECT_EQ(dw.dominantWavelength(), reference.dominantWavelength());
        EXPECT_EQ(dw.purity(), reference.purity());
        EXPECT_EQ(dw.first(), reference.first());
    }
    EXPECT_EQ(reference.whitePoint(), kD65);
    EXPECT_EQ(reference.sample(), QPointF(0.5, 0.4));
}

TEST(DominantWavelength, CopiesAreIndependent)
{
    DominantWavelength a = against(kD65, QPointF(0.5, 0.4));
    const DominantWavelength b(a);
    a = against(kD65, QPointF(0.35, 0.15));
    EXPECT_FALSE(b.isComplimentary());
    EXPECT_TRUE(a.isComplimentary());
    EXPECT_GT(b.dominantWavelength(), 580.0);
    DominantWavelength moved(std::move(a));
    EXPECT_TRUE(moved.isComplimentary());
}

// An independent formulation in numpy: intersect the ray from the white
// point through the sample with every segment of the locus (and with the
// purple line), take the nearest hit ahead; when that is the purple line the
// sample is complementary and takes the nearest spectral hit behind.
// Purity is 1/t for the hit W + t·(S - W).
TEST(DominantWavelength, AgreesWithARayIntersectionInNumpy)
{
    static const char script[] = R"PY(
import sys, numpy as np
t = np.loadtxt(sys.argv[1] + "/data/cie/cie1931_2deg_1nm.csv", delimiter=",", skiprows=1)
t = t[(t[:, 0] >= 360) & (t[:, 0] <= 780)]
L = t[:, 1:3] / t[:, 1:4].sum(axis=1)[:, None]
def hit(W, d, a, b):
    e = b - a
    m = np.array([[d[0], -e[0]], [d[1], -e[1]]])
    if abs(np.linalg.det(m)) < 1e-300:
        return None
    ts = np.linalg.solve(m, a - W)
    return ts
for line in sys.stdin.read().strip().splitlines():
    wx, wy, sx, sy = map(float, line.split())
    W = np.array([wx, wy]); d = np.array([sx, sy]) - W
    hits = []
    for i in range(len(L) - 1):
        ts = hit(W, d, L[i], L[i + 1])
        if ts is not None and -1e-12 <= ts[1] <= 1 + 1e-12:
            hits.append((ts[0], 360 + i + min(max(ts[1], 0.0), 1.0)))
    ahead = [h for h in hits if h[0] > 0]
    p = hit(W, d, L[0], L[-1])
    purple_ahead = p is not None and p[0] > 0 and 0 <= p[1] <= 1
    if ahead and not (purple_ahead and p[0] < min(h[0] for h in ahead)):
        tt, wl = min(ahead)
        print("%.12f %.12f 0" % (wl, 100.0 / tt))
    else:
        behind = [h for h in hits if h[0] < 0]
        tt, wl = max(behind)
        print("%.12f %.12f 1" % (wl, 100.0 / p[0]))
)PY";
    struct Case {
        double wx, wy, x, y;
    };
    const double e = 1.0 / 3.0;
    // clang-format off
    const Case cases[] = {
        {0.3127, 0.3290, 0.25, 0.50},  {0.3127, 0.3290, 0.20, 0.35},   {0.3127, 0.3290, 0.20, 0.20},
        {0.3127, 0.3290, 0.50, 0.40},  {0.3127, 0.3290, 0.60, 0.32},   {0.3127, 0.3290, 0.42, 0.50},
        {0.3127, 0.3290, 0.35, 0.15},  {0.3127, 0.3290, 0.40, 0.20},   {0.3127, 0.3290, 0.25, 0.15},
        {0.3127, 0.3290, 0.3127, 0.5}, {0.3127, 0.3290, 0.3127, 0.2},  {0.3127, 0.3290, 0.05, 0.85},
        {e, e, e, 0.6},                {e, e, e, 0.1},                 {e, e, 0.6, e},
        {e, e, 0.1, e},                {0.1, 0.4, 0.1, 0.6},           {0.1, 0.4, 0.1, 0.2},
        // A white below the top of the purple line: a sample to its right is
        // on the purple side although it is not below it.
        {0.25, 0.2, 0.4, 0.2},         {0.25, 0.2, 0.4, 0.21},
    };
    // clang-format on
    QByteArray input;
    for (const Case &c : cases)
        input += QByteArray::number(c.wx, 'g', 17) + ' ' + QByteArray::number(c.wy, 'g', 17) + ' '
            + QByteArray::number(c.x, 'g', 17) + ' ' + QByteArray::number(c.y, 'g', 17) + '\n';
    const PythonResult python = runReferencePython(script, input);
    if (!python.available)
        GTEST_SKIP() << python.message.toStdString();
    ASSERT_TRUE(python.ran) << python.message.toStdString();
    const QVector<QVector<double>> rows = parseRows(python.output);
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    for (int k = 0; k < rows.size(); ++k) {
        const Case &c = cases[k];
        const DominantWavelength dw(CIE1931, c.wx, c.wy, c.x, c.y);
        ASSERT_EQ(rows[k].size(), 3);
        EXPECT_NEAR(dw.dominantWavelength(), rows[k][0], 1e-8) << "case " << k;
        EXPECT_NEAR(dw.purity(), rows[k][1], 1e-8) << "case " << k;
        EXPECT_EQ(dw.isComplimentary(), rows[k][2] != 0.0) << "case " << k;
        EXPECT_EQ(dw.error(), rows[k][1] > 100.0 ? DominantWavelength::PurityAboveLimit : DominantWavelength::NoError)
            << "case " << k;
    }
}

} // namespace

// A sample exactly on the spectral locus lies at the crossing itself: its
// purity is 100, not 100 plus rounding residue reported as PurityAboveLimit
// (18 of the points between 420 and 680 nm did so with the D65 white). A
// point just outside the locus still exceeds the limit.
TEST(DominantWavelength, EveryLocusPointFrom380To700NmHasFullPurity)
{
    const QVector<QPointF> locus = CIE::CIEPoints(CIE1931xy);
    for (const QPointF &white : {kD65, QPointF(0.31271, 0.32902)}) {
        for (int nm = 380; nm <= 700; ++nm) {
            SCOPED_TRACE(testing::Message() << nm << " nm, white " << white.x() << ", " << white.y());
            const QPointF sample = locus.at(nm - 360);
            const DominantWavelength dw = against(white, sample);
            EXPECT_EQ(dw.error(), DominantWavelength::NoError);
            EXPECT_LE(dw.purity(), 100.0);
            EXPECT_NEAR(dw.purity(), 100.0, 1e-9);
            // Beyond about 690 nm the tabulated locus runs back and forth
            // within 1e-4 in xy, so the line meets it at other red
            // wavelengths too, at the same point to that accuracy.
            if (nm <= 690) {
                EXPECT_NEAR(dw.dominantWavelength(), nm, 1e-9);
            }
            EXPECT_NEAR(dw.first().x(), sample.x(), 1e-4);
            EXPECT_NEAR(dw.first().y(), sample.y(), 1e-4);
            // Outside by one part in 1e9 along the line from the white point.
            const DominantWavelength outside = against(white, white + (1 + 1e-9) * (sample - white));
            EXPECT_EQ(outside.error(), DominantWavelength::PurityAboveLimit);
            EXPECT_GT(outside.purity(), 100.0);
        }
    }
}
