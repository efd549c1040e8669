#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>

#include "colorimetry/ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <climits>
#include <cmath>

using Lumetra::Interpolation;
using Lumetra::Spectrum;

namespace {

const Spectrum kTenNanometre(400, 420, 10, QVector<double>{0, 10, 20});

} // namespace

TEST(Interpolation, LinearBetweenNodes)
{
    EXPECT_EQ(Interpolation::linear(kTenNanometre, 400, 420, 5).data(), (QVector<double>{0, 5, 10, 15, 20}));
}

TEST(Interpolation, ZeroOutsideSourceRange)
{
    EXPECT_EQ(Interpolation::linear(kTenNanometre, 390, 430, 5).data(),
              (QVector<double>{0, 0, 0, 5, 10, 15, 20, 0, 0}));
}

TEST(Interpolation, OwnGridGivesIdenticalCopyEvenWithLongerVector)
{
    const Spectrum longer(400, 420, 10, QVector<double>{0, 10, 20, 30, 40});
    const Spectrum copy = Interpolation::linear(longer, 400, 420, 10);
    EXPECT_EQ(copy, longer);
    EXPECT_EQ(copy.data().size(), 5);
}

TEST(Interpolation, InvalidSourceGivesEmptySpectrum)
{
    EXPECT_TRUE(Interpolation::linear(Spectrum(), 400, 420, 5).isEmpty());
    EXPECT_TRUE(Interpolation::linear(Spectrum(400, 420, 10, QVector<double>{1}), 400, 420, 5).isEmpty());
}

TEST(Interpolation, TargetGridWithoutPointsOrTooManyGetsNoSamples)
{
    EXPECT_TRUE(Interpolation::linear(kTenNanometre, 420, 400, 5).data().isEmpty());
    EXPECT_TRUE(Interpolation::linear(kTenNanometre, 400, 420, -5).data().isEmpty());
    const Spectrum absurd = Interpolation::linear(kTenNanometre, 400, 420, 1e-300);
    EXPECT_TRUE(absurd.data().isEmpty());
    EXPECT_FALSE(absurd.isValid());
}

// The source end lies between grid nodes: targets up to the end extend the
// last segment instead of reading a sample that is not stored.
TEST(Interpolation, EndOffTheGridExtendsLastSegment)
{
    const Spectrum offGrid(400, 425, 10, QVector<double>{0, 10, 20});
    const Spectrum r = Interpolation::linear(offGrid, 400, 425, 5);
    EXPECT_EQ(r.data(), (QVector<double>{0, 5, 10, 15, 20, 25}));
}

TEST(Interpolation, OnePointSourceHoldsItsValue)
{
    const Spectrum single(400, 404, 5, QVector<double>{7});
    EXPECT_EQ(Interpolation::linear(single, 398, 406, 2).data(), (QVector<double>{0, 7, 7, 7, 0}));
}

TEST(Interpolation, RunningSumTargetsOnFractionalStep)
{
    // 0.1 nm steps accumulate rounding in the running target wavelength;
    // the targets inside the source still follow the straight line.
    const Spectrum line(400, 410, 1, QVector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const Spectrum r = Interpolation::linear(line, 400, 410, 0.1);
    ASSERT_EQ(r.data().size(), r.length());
    ASSERT_GE(r.length(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(r.at(i), 0.1 * i, 1e-9) << i;
}

TEST(Interpolation, SpectrumInterpolateForwardsAndRefusesNullFunction)
{
    const Spectrum grid(400, 420, 5, 0.0);
    EXPECT_EQ(kTenNanometre.interpolate(grid, Interpolation::linear).data(), (QVector<double>{0, 5, 10, 15, 20}));
    EXPECT_EQ(kTenNanometre.interpolate(400, 420, 5, Interpolation::linear),
              kTenNanometre.interpolate(grid, Interpolation::linear));
    EXPECT_EQ(Spectrum::interpolate(400, 420, 5, kTenNanometre, Interpolation::linear).length(), 5);
    EXPECT_TRUE(kTenNanometre.interpolate(grid, nullptr).isEmpty());
    EXPECT_TRUE(kTenNanometre.interpolate(400, 420, 5, nullptr).isEmpty());
    EXPECT_TRUE(Spectrum::interpolate(400, 420, 5, kTenNanometre, nullptr).isEmpty());
}

namespace {

// The resampling rule walked node by node: running sums for the target and
// the lower node, a target on a node taking the lower segment.
QVector<double> stepByStep(const Spectrum &s, double start, double delta, int n)
{
    QVector<double> out;
    const QVector<double> v = s.data();
    double w = start;
    double f = s.start();
    int l = 0;
    for (int i = 0; i < n; ++i, w += delta) {
        if (w < s.start() || w > s.end()) {
            out.append(0.0);
            continue;
        }
        while (w > f + s.delta() && l + 1 < s.length() - 1) {
            ++l;
            f += s.delta();
        }
        out.append(v[l] + (w - f) / s.delta() * (v[l + 1] - v[l]));
    }
    return out;
}

} // namespace

// Sources on whole nanometres reach far segments by a jump; the result
// must be the node-by-node one to the bit.
TEST(Interpolation, JumpOnWholeNanometreGridsMatchesStepping)
{
    QVector<double> values;
    for (int i = 0; i < 741; ++i)
        values.append(std::sin(0.05 * i) + 0.001 * i);
    for (const Spectrum &source : {Spectrum(360, 1100, 1, values), Spectrum(360.5, 1100.5, 1, values)}) {
        for (double step : {0.3, 1.0, 2.5, 5.0, 7.0, 10.0}) {
            const double start = 380.0 + 0.1 * step;
            const int n = Spectrum::length(start, 780, step);
            EXPECT_EQ(Interpolation::linear(source, start, 780, step).data(), stepByStep(source, start, step, n))
                << source.start() << " step " << step;
        }
    }
}

// ---------------------------------------------------------------------------
// Lagrange and Sprague resampling

namespace {

using Lumetra::InterpolationMethod;
using Lumetra::SpectralRange;

// A polynomial of the given degree in (λ − 580) / 200, sampled on a grid.
double polynomial(int degree, double lambda)
{
    const double x = (lambda - 580.0) / 200.0;
    double value = 0.0;
    for (int k = degree; k >= 0; --k)
        value = value * x + (k % 2 ? -1.0 : 1.0) * (1.0 + 0.25 * k);
    return value;
}

Spectrum sampled(int degree, double start, double end, double delta)
{
    QVector<double> values;
    for (int i = 0; i < Spectrum::length(start, end, delta); ++i)
        values << polynomial(degree, start + i * delta);
    return Spectrum(start, end, delta, values);
}

} // namespace

// A polynomial of degree k is reproduced by Lagrange of order k everywhere,
// at the one-sided ends too.
TEST(Interpolation, LagrangeIsExactOnPolynomialsOfItsOrder)
{
    for (int order = 1; order <= 7; ++order) {
        const Spectrum source = sampled(order, 380, 780, 5);
        const Spectrum result = Interpolation::lagrange(order, source, 380, 780, 1);
        ASSERT_EQ(result.length(), 401);
        for (int i = 0; i < result.length(); ++i)
            EXPECT_NEAR(result.at(i), polynomial(order, 380 + i), 1e-10) << "order " << order << " at " << 380 + i;
    }
    EXPECT_EQ(Interpolation::lagrange2(sampled(2, 380, 780, 5), 380, 780, 1),
              Interpolation::lagrange(2, sampled(2, 380, 780, 5), 380, 780, 1));
    EXPECT_EQ(Interpolation::lagrange3(sampled(3, 380, 780, 5), 380, 780, 1),
              Interpolation::lagrange(3, sampled(3, 380, 780, 5), 380, 780, 1));
    EXPECT_EQ(Interpolation::lagrange5(sampled(5, 380, 780, 5), 380, 780, 1),
              Interpolation::lagrange(5, sampled(5, 380, 780, 5), 380, 780, 1));
}

// Sprague's quintic reproduces quartics on the intervals whose six nodes
// are all measured (two nodes in from each end); the extrapolated boundary
// nodes of CIE 167:2005 (Table V) reproduce straight lines only, so there
// a quadratic is not exact.
TEST(Interpolation, SpragueIsExactOnQuarticsInsideAndOnLinesEverywhere)
{
    for (int degree = 0; degree <= 4; ++degree) {
        const Spectrum result = Interpolation::sprague(sampled(degree, 380, 780, 5), 380, 780, 1);
        ASSERT_EQ(result.length(), 401);
        for (int i = 0; i < result.length(); ++i) {
            const double lambda = 380 + i;
            if (degree <= 1 || (lambda >= 390 && lambda <= 770)) {
                EXPECT_NEAR(result.at(i), polynomial(degree, lambda), 1e-10) << "degree " << degree << " at " << lambda;
            }
        }
    }
    const Spectrum source(400, 450, 10, QVector<double>{1, 4, 2, 8, 5, 7});
    const Spectrum result = Interpolation::sprague(source, 400, 450, 2);
    for (int k = 0; k < source.length(); ++k)
        EXPECT_DOUBLE_EQ(result.at(5 * k), source.at(k)) << k;
}

// The example of colour-science's SpragueInterpolator (colour.algebra,
// after CIE 167:2005): nodes 0 ... 6 with these values give 6.7295161,
// 7.2185025 and 7.8140625 at 0.25, 0.5 and 0.75.
TEST(Interpolation, SpragueReproducesThePublishedExample)
{
    const Spectrum source(0, 6, 1, QVector<double>{5.9200, 9.3700, 10.8135, 4.5100, 69.5900, 27.8007, 86.0500});
    const Spectrum result = Interpolation::sprague(source, 0, 1, 0.25);
    ASSERT_EQ(result.length(), 5);
    EXPECT_NEAR(result.at(1), 6.7295161, 1e-7);
    EXPECT_NEAR(result.at(2), 7.2185025, 1e-7);
    EXPECT_NEAR(result.at(3), 7.8140625, 1e-7);
}

TEST(Interpolation, HigherOrderRoutinesRefuseAndPadAsLinearDoes)
{
    const Spectrum source(400, 450, 10, QVector<double>{1, 4, 2, 8, 5, 7});
    // Targets outside the source give 0; inside, on a node, the node.
    for (Lumetra::InterpolationFunction routine :
         {&Interpolation::lagrange2, &Interpolation::lagrange3, &Interpolation::lagrange5, &Interpolation::sprague}) {
        const Spectrum r = routine(source, 380, 470, 10);
        EXPECT_EQ(r.data(), (QVector<double>{0, 0, 1, 4, 2, 8, 5, 7, 0, 0}));
        EXPECT_TRUE(routine(Spectrum(), 400, 450, 5).isEmpty());
        EXPECT_EQ(routine(source, 400, 450, 10), source);
    }
    // Targets a hair below a node (rounded grids) take the node's value too.
    for (Lumetra::InterpolationFunction routine :
         {&Interpolation::lagrange3, &Interpolation::lagrange5, &Interpolation::lagrange2, &Interpolation::sprague}) {
        const Spectrum r = routine(source, 410 - 1e-10, 440, 10);
        ASSERT_EQ(r.length(), 4);
        EXPECT_EQ(r.data(), (QVector<double>{4, 2, 8, 5}));
    }
    EXPECT_TRUE(Interpolation::lagrange(0, source, 400, 450, 5).isEmpty());
    EXPECT_TRUE(Interpolation::lagrange(-3, source, 400, 450, 5).isEmpty());
    // Fewer nodes than the order asks for: the polynomial through all of them.
    const Spectrum three(400, 420, 10, QVector<double>{1, 4, 9}); // (1 + (λ − 400) / 10)²
    // The largest order too: order + 1 overflowed, and the result was empty.
    for (const Spectrum &r : {Interpolation::lagrange5(three, 400, 420, 5), Interpolation::sprague(three, 400, 420, 5),
                              Interpolation::lagrange(INT_MAX, three, 400, 420, 5)})
        EXPECT_EQ(r.data(), (QVector<double>{1, 2.25, 4, 6.25, 9}));
}

TEST(Interpolation, MethodSelectsTheRoutine)
{
    const Spectrum source = sampled(4, 380, 780, 5);
    struct Case {
        InterpolationMethod method;
        Lumetra::InterpolationFunction routine;
    };
    const Case cases[] = {
        {Lumetra::InterpolationMethodLinear, &Interpolation::linear},
        {Lumetra::InterpolationMethodLagrange2, &Interpolation::lagrange2},
        {Lumetra::InterpolationMethodLagrange3, &Interpolation::lagrange3},
        {Lumetra::InterpolationMethodLagrange5, &Interpolation::lagrange5},
        {Lumetra::InterpolationMethodSprague, &Interpolation::sprague},
    };
    SpectralRange range;
    range.setStart(400);
    range.setEnd(700);
    range.setDelta(2);
    for (const Case &c : cases) {
        EXPECT_EQ(Interpolation::function(c.method), c.routine) << int(c.method);
        range.setInterpolationMethod(c.method);
        EXPECT_EQ(Interpolation::resample(source, range), c.routine(source, 400, 700, 2)) << int(c.method);
    }
    EXPECT_EQ(Interpolation::function(InterpolationMethod(17)), nullptr);
    range.setInterpolationMethod(InterpolationMethod(17));
    EXPECT_TRUE(Interpolation::resample(source, range).isEmpty());
}

// Against scripts/resampling_reference.py (numpy polyfit through the nearest
// nodes; Sprague from the published matrices), on CIE illuminant F2 at
// 5 nm brought to 1 nm, targets starting before and ending after it.
TEST(Interpolation, AgreesWithAnIndependentNumpyImplementation)
{
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/scripts/resampling_reference.py"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray script = file.readAll();
    const ColorimetryTestSupport::CieColumn column = ColorimetryTestSupport::readCieColumn("cie_illuminants_F_5nm.csv",
                                                                                           "F2");
    ASSERT_TRUE(column.error.isEmpty()) << column.error.toStdString();
    const Spectrum source = ColorimetryTestSupport::cieSpectrum(column);
    const double start = source.start() - 3, end = source.end() + 2;
    QByteArray input = QByteArray::number(source.start(), 'g', 17) + ' ' + QByteArray::number(source.end(), 'g', 17)
        + ' ' + QByteArray::number(source.delta(), 'g', 17) + ' ' + QByteArray::number(start, 'g', 17) + ' '
        + QByteArray::number(end, 'g', 17) + " 1\n";
    for (int i = 0; i < source.length(); ++i)
        input += QByteArray::number(source.at(i), 'g', 17) + ' ';
    input += '\n';
    const ColorimetryTestSupport::PythonResult python = ColorimetryTestSupport::runReferencePython(script.constData(),
                                                                                                   input);
    if (!python.available)
        GTEST_SKIP() << python.message.toStdString();
    ASSERT_TRUE(python.ran) << python.message.toStdString();
    const QList<QByteArray> lines = python.output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 8);
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QByteArray name = fields.first();
        const Spectrum r = name == "sprague" ? Interpolation::sprague(source, start, end, 1)
                                             : Interpolation::lagrange(name.mid(8).toInt(), source, start, end, 1);
        ASSERT_EQ(r.length(), fields.size() - 1) << name.constData();
        for (int i = 0; i < r.length(); ++i)
            EXPECT_NEAR(r.at(i), fields[i + 1].toDouble(), 1e-9 * (1.0 + std::fabs(r.at(i))))
                << name.constData() << " at " << start + i;
    }
}

namespace {

// A step of 8.087e-320 nm is subnormal: its reciprocal overflows to
// infinity, so a target's position on such a grid is NaN. Before, Sprague
// then read far outside the source (a crash) and the Lagrange routines
// converted NaN to int.
constexpr double kSubnormal = 8.087e-320;

struct UnusableGrid {
    const char *name;
    Lumetra::InterpolationFunction routine;
    double sourceDelta; // the 30-node source spans 29 of these from 0
    double start, end, delta;
    bool emptySpectrum; // Spectrum() rather than the target grid without samples
};

class InterpolationOnUnusableGrid : public testing::TestWithParam<UnusableGrid>
{};

TEST_P(InterpolationOnUnusableGrid, RefusesWithAnEmptyResult)
{
    const UnusableGrid &c = GetParam();
    const Spectrum source(0, 29 * c.sourceDelta, c.sourceDelta, QVector<double>(30, 1.0));
    ASSERT_TRUE(source.isValid());
    const Spectrum r = c.routine(source, c.start, c.end, c.delta);
    EXPECT_TRUE(r.data().isEmpty());
    EXPECT_FALSE(r.isValid());
    if (c.emptySpectrum)
        EXPECT_TRUE(r.isEmpty());
    else
        EXPECT_TRUE(r.isSimilar(c.start, c.end, c.delta));
    // The source's own grid is still a copy of the source.
    EXPECT_EQ(c.routine(source, source.start(), source.end(), source.delta()), source);
}

const UnusableGrid kUnusableGrids[] = {
    {"LinearSubnormalSource", &Interpolation::linear, kSubnormal, 0, 29 * kSubnormal, kSubnormal / 3, true},
    {"Lagrange2SubnormalSource", &Interpolation::lagrange2, kSubnormal, 0, 29 * kSubnormal, kSubnormal / 3, true},
    {"Lagrange3SubnormalSource", &Interpolation::lagrange3, kSubnormal, 0, 29 * kSubnormal, kSubnormal / 3, true},
    {"Lagrange5SubnormalSource", &Interpolation::lagrange5, kSubnormal, 0, 29 * kSubnormal, kSubnormal / 3, true},
    {"SpragueSubnormalSource", &Interpolation::sprague, kSubnormal, 0, 29 * kSubnormal, kSubnormal / 3, true},
    // A normal source, a target step whose reciprocal is infinite.
    {"LinearSubnormalTarget", &Interpolation::linear, 1, 0, 10 * kSubnormal, kSubnormal, false},
    {"Lagrange3SubnormalTarget", &Interpolation::lagrange3, 1, 0, 10 * kSubnormal, kSubnormal, false},
    {"SpragueSubnormalTarget", &Interpolation::sprague, 1, 0, 10 * kSubnormal, kSubnormal, false},
    // A target count that is not finite: the span overflows.
    {"SpragueInfiniteCount", &Interpolation::sprague, 1, -1.7e308, 1.7e308, 1, false},
    {"Lagrange5InfiniteCount", &Interpolation::lagrange5, 1, -1.7e308, 1.7e308, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Interpolation, InterpolationOnUnusableGrid, testing::ValuesIn(kUnusableGrids),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
