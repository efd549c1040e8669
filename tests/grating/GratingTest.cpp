// The grating spectrometer model: its parameters and their side
// computations, the conversions of each arrangement (against the grating
// equation solved by numpy, tests/grating/data/grating_reference.txt), bad
// input, and the wavelength map of calculate_vmap.

#include <lumetra/grating/Grating.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using Lumetra::Grating;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 600 lines/mm grating 100 mm from a detector of 2048 pixels of 14 um
// (positions in mm), 700 nm aligned on pixel 1024, nominal range
// 350-1050 nm. The angles put the middle of the range near the foot of the
// perpendicular; Reversed mirrors Forward.
struct Geometry {
    const char *name;
    Grating::GratingConfiguration configuration;
    double normalAngle;
    double zeroOrderAngle;
};

const Geometry kGeometries[] = {
    {"centered", Grating::Centered, 0.0, 0.0},
    {"reversed", Grating::Reversed, 12.5, -11.5},
    {"forward", Grating::Forward, -12.5, -11.5},
};

Grating spectrometer(const Geometry &g)
{
    Grating grating;
    grating.setGratingConfiguration(g.configuration);
    grating.setGratingDistance(100.0);
    grating.setAngleNormalToDetector(g.normalAngle);
    grating.setAngleToZeroOrderReflection(g.zeroOrderAngle);
    grating.setGratingConstant(600.0);
    grating.setNominalStartWavelength(350.0);
    grating.setNominalEndWavelength(1050.0);
    grating.setPixelWidth(0.014);
    grating.setSensorElements(2048);
    grating.setAlignmentWavelengthCenterPixelIndex(1024.0);
    // Last: the alignment position is taken with the geometry above.
    grating.setAlignmentWavelength(700.0);
    return grating;
}

bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Everything a caller can read of a Grating, at a few inputs.
std::vector<double> observe(const Grating &g)
{
    std::vector<double> v = {g.gratingDistance(),
                             g.angleNormalToDetector(),
                             g.angleToZeroOrderReflection(),
                             g.gratingConstant(),
                             g.nominalStartWavelength(),
                             g.nominalEndWavelength(),
                             g.pixelWidth(),
                             g.alignmentWavelength(),
                             g.alignmentWavelengthCenterPixelIndex(),
                             double(g.sensorElements()),
                             g.pixelCount(),
                             g.nominalWavelengthDelta(),
                             double(g.gratingConfiguration()),
                             g.theoreticalCenterWavelength(),
                             g.center_array(),
                             double(g.vmap().size())};
    for (const double x : {-3.0, 0.0, 0.5, 600.0}) {
        v.push_back(g.w_to_s(x));
        v.push_back(g.s_to_w(x));
        v.push_back(g.dispersion(x));
        v.push_back(g.dsp_angle(x));
    }
    for (const int p : {-1, 0, 7}) {
        v.push_back(g.p_to_s(p));
        v.push_back(g.theory_wl(p));
    }
    return v;
}

void expectSameObservations(const Grating &a, const Grating &b)
{
    const std::vector<double> x = observe(a), y = observe(b);
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(sameDouble(x[i], y[i])) << "observation " << i << ": " << x[i] << " against " << y[i];
}

// ---------------------------------------------------------------------------
// Parameters.

TEST(Grating, DefaultConstructedHasEveryParameterZero)
{
    const Grating g;
    EXPECT_FALSE(g.isEmpty());
    EXPECT_TRUE(g.isValid());
    EXPECT_EQ(g.gratingDistance(), 0.0);
    EXPECT_EQ(g.angleNormalToDetector(), 0.0);
    EXPECT_EQ(g.angleToZeroOrderReflection(), 0.0);
    EXPECT_EQ(g.gratingConstant(), 0.0);
    EXPECT_EQ(g.nominalStartWavelength(), 0.0);
    EXPECT_EQ(g.nominalEndWavelength(), 0.0);
    EXPECT_EQ(g.theoreticalCenterWavelength(), 0.0);
    EXPECT_EQ(g.pixelWidth(), 0.0);
    EXPECT_EQ(g.alignmentWavelength(), 0.0);
    EXPECT_EQ(g.alignmentWavelengthCenterPixelIndex(), 0.0);
    EXPECT_EQ(g.sensorElements(), 0);
    EXPECT_EQ(g.pixelCount(), 0.0);
    EXPECT_EQ(g.nominalWavelengthDelta(), 0.0);
    EXPECT_EQ(g.gratingConfiguration(), Grating::Centered);
    EXPECT_TRUE(g.vmap().isEmpty());
    // No alignment position either: pixels sit at multiples of the (zero) width.
    EXPECT_EQ(g.p_to_s(5), 0.0);
}

TEST(Grating, StoresEveryParameter)
{
    Grating g;
    g.setGratingDistance(101.5);
    g.setAngleNormalToDetector(-3.25);
    g.setAngleToZeroOrderReflection(7.75);
    g.setGratingConstant(1200.0);
    g.setNominalStartWavelength(380.0);
    g.setNominalEndWavelength(780.0);
    g.setPixelWidth(0.025);
    g.setAlignmentWavelengthCenterPixelIndex(511.5);
    g.setSensorElements(1024);
    g.setPixelCount(401);
    g.setNominalWavelengthDelta(1.0);
    g.setGratingConfiguration(Grating::Reversed);
    g.setAlignmentWavelength(546.07);
    EXPECT_EQ(g.gratingDistance(), 101.5);
    EXPECT_EQ(g.angleNormalToDetector(), -3.25);
    EXPECT_EQ(g.angleToZeroOrderReflection(), 7.75);
    EXPECT_EQ(g.gratingConstant(), 1200.0);
    EXPECT_EQ(g.nominalStartWavelength(), 380.0);
    EXPECT_EQ(g.nominalEndWavelength(), 780.0);
    EXPECT_EQ(g.theoreticalCenterWavelength(), 580.0);
    EXPECT_EQ(g.pixelWidth(), 0.025);
    EXPECT_EQ(g.alignmentWavelength(), 546.07);
    EXPECT_EQ(g.alignmentWavelengthCenterPixelIndex(), 511.5);
    EXPECT_EQ(g.sensorElements(), 1024);
    EXPECT_EQ(g.pixelCount(), 401.0);
    EXPECT_EQ(g.nominalWavelengthDelta(), 1.0);
    EXPECT_EQ(g.gratingConfiguration(), Grating::Reversed);
}

struct ElementsCase {
    int given;
    int stored;
};

class SensorElements : public testing::TestWithParam<ElementsCase>
{};

// The count is a 16-bit signed number: the low 16 bits of the argument.
TEST_P(SensorElements, KeepsTheLowSixteenBits)
{
    Grating g;
    g.setSensorElements(GetParam().given);
    EXPECT_EQ(g.sensorElements(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Grating, SensorElements,
                         testing::Values(ElementsCase{2048, 2048}, ElementsCase{70000, 4464},
                                         ElementsCase{32767, 32767}, ElementsCase{32768, -32768},
                                         ElementsCase{40000, -25536}, ElementsCase{65536, 0}, ElementsCase{-1, -1},
                                         ElementsCase{-70000, -4464}, ElementsCase{INT_MAX, -1},
                                         ElementsCase{INT_MIN, 0}));

// The nominal range sets the theoretical centre whichever end comes last.
TEST(Grating, CenterWavelengthFollowsEitherEnd)
{
    Grating g;
    g.setNominalEndWavelength(800.0);
    EXPECT_EQ(g.theoreticalCenterWavelength(), 400.0);
    g.setNominalStartWavelength(400.0);
    EXPECT_EQ(g.theoreticalCenterWavelength(), 600.0);
    g.setNominalEndWavelength(500.0);
    EXPECT_EQ(g.theoreticalCenterWavelength(), 450.0);
}

// The alignment position is taken when the alignment wavelength is set and
// kept when the geometry changes later.
TEST(Grating, AlignmentPositionIsTakenWhenSet)
{
    Grating g = spectrometer(kGeometries[2]);
    const double aligned = g.p_to_s(1024);
    EXPECT_EQ(aligned, g.w_to_s(700.0));
    g.setGratingDistance(50.0);
    g.setAngleNormalToDetector(0.0);
    EXPECT_EQ(g.p_to_s(1024), aligned);
    EXPECT_NE(g.w_to_s(700.0), aligned);
    g.setAlignmentWavelength(700.0);
    EXPECT_EQ(g.p_to_s(1024), g.w_to_s(700.0));
}

// ---------------------------------------------------------------------------
// Copies and moves.

TEST(Grating, CopiesAreIndependent)
{
    Grating original = spectrometer(kGeometries[2]);
    original.setPixelCount(1024);
    original.setNominalStartWavelength(500.0);
    original.setNominalWavelengthDelta(0.25);
    ASSERT_EQ(original.calculate_vmap(), 0);
    const std::vector<double> before = observe(original);

    Grating copy(original);
    expectSameObservations(copy, original);
    EXPECT_EQ(copy.vmap(), original.vmap());
    copy.setGratingDistance(10.0);
    copy.setAngleNormalToDetector(1.0);
    copy.setPixelWidth(1.0);
    copy.setSensorElements(1);
    EXPECT_EQ(copy.calculate_vmap(), -1);

    Grating assigned;
    assigned = original;
    expectSameObservations(assigned, original);
    assigned.setGratingConfiguration(Grating::Reversed);
    assigned.setAlignmentWavelength(1.0);

    const std::vector<double> after = observe(original);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(sameDouble(after[i], before[i])) << "observation " << i;
    EXPECT_EQ(original.vmap().size(), 1024);

    const Grating &self = original;
    original = self;
    EXPECT_EQ(observe(original).size(), before.size());
    EXPECT_EQ(original.gratingDistance(), 100.0);
}

static_assert(std::is_nothrow_move_constructible<Grating>::value, "moves must not throw");
static_assert(std::is_nothrow_move_assignable<Grating>::value, "moves must not throw");

// A moved-from Grating reads, converts and computes like a default-constructed
// one, takes new parameters, and can be copied and moved again.
TEST(Grating, MovedFromBehavesAsDefaultConstructed)
{
    const Grating fresh;
    Grating source = spectrometer(kGeometries[1]);
    source.setPixelCount(4);
    Grating target(std::move(source));
    EXPECT_EQ(target.gratingDistance(), 100.0);
    EXPECT_EQ(target.gratingConfiguration(), Grating::Reversed);
    expectSameObservations(source, fresh);
    EXPECT_EQ(source.calculate_vmap(), -1);

    const Grating copyOfMovedFrom(source);
    expectSameObservations(copyOfMovedFrom, fresh);
    Grating assignedFromMovedFrom = spectrometer(kGeometries[0]);
    assignedFromMovedFrom = source;
    expectSameObservations(assignedFromMovedFrom, fresh);

    Grating other = spectrometer(kGeometries[0]);
    other = std::move(target);
    EXPECT_EQ(other.gratingConfiguration(), Grating::Reversed);
    expectSameObservations(target, fresh);
    Grating movedAgain(std::move(target));
    expectSameObservations(movedAgain, fresh);

    source.setGratingDistance(42.0);
    source.setNominalEndWavelength(800.0);
    EXPECT_EQ(source.gratingDistance(), 42.0);
    EXPECT_EQ(source.theoreticalCenterWavelength(), 400.0);
    EXPECT_EQ(source.gratingConstant(), 0.0);
}

// ---------------------------------------------------------------------------
// Conversions.

// The centred arrangement with a nominal range of 400-800 nm.
TEST(Grating, CenteredPutsTheCentreWavelengthOnTheFoot)
{
    Grating g;
    g.setGratingConfiguration(Grating::Centered);
    g.setGratingDistance(100.0);
    g.setGratingConstant(600.0);
    g.setNominalStartWavelength(400.0);
    g.setNominalEndWavelength(800.0);
    EXPECT_EQ(g.theoreticalCenterWavelength(), 600.0);
    EXPECT_EQ(g.s_to_w(0.0), 600.0);
    EXPECT_EQ(g.w_to_s(600.0), 0.0);
    // Symmetric about the foot, so the middle of the range on the detector
    // is the theoretical centre.
    EXPECT_EQ(g.w_to_s(450.0), -g.w_to_s(750.0));
    EXPECT_NEAR(g.center_array(), 600.0, 1e-12);
    EXPECT_GT(g.w_to_s(601.0), 0.0);
}

class Arrangement : public testing::TestWithParam<Geometry>
{};

// s_to_w inverts w_to_s across the range, to rounding.
TEST_P(Arrangement, PositionOfAWavelengthConvertsBack)
{
    const Grating g = spectrometer(GetParam());
    double worst = 0.0;
    for (double wavelength = 350.0; wavelength <= 1050.0; wavelength += 0.5) {
        const double position = g.w_to_s(wavelength);
        ASSERT_TRUE(std::isfinite(position)) << wavelength;
        worst = std::max(worst, std::abs(g.s_to_w(position) - wavelength));
    }
    EXPECT_LT(worst, 1e-9);
    for (double position = -20.0; position <= 20.0; position += 0.125)
        ASSERT_NEAR(g.w_to_s(g.s_to_w(position)), position, 1e-11) << position;
}

// Reversed: pixel indices run against the position axis; the others with it.
TEST_P(Arrangement, PixelsStepOneWidthAlongTheirDirection)
{
    const Grating g = spectrometer(GetParam());
    const double sign = GetParam().configuration == Grating::Reversed ? -1.0 : 1.0;
    for (const int c : {0, 1024, 2047}) {
        EXPECT_NEAR(g.p_to_s(c + 1) - g.p_to_s(c), sign * 0.014, 1e-14) << c;
        EXPECT_NEAR(g.p_to_s(c - 1) - g.p_to_s(c), -sign * 0.014, 1e-14) << c;
    }
    // In every arrangement the wavelength grows with the pixel index.
    EXPECT_GT(g.theory_wl(1025), g.theory_wl(1024));
}

TEST_P(Arrangement, AlignmentPixelGivesTheAlignmentWavelength)
{
    const Grating g = spectrometer(GetParam());
    EXPECT_EQ(g.p_to_s(1024), g.w_to_s(700.0));
    EXPECT_NEAR(g.theory_wl(1024), 700.0, 1e-12);
}

// The span of one pixel, signed like the growth of wavelength with position,
// matches the spacing of the neighbouring pixel centres.
TEST_P(Arrangement, DispersionIsTheSpanOfOnePixel)
{
    const Grating g = spectrometer(GetParam());
    const double sign = GetParam().configuration == Grating::Reversed ? -1.0 : 1.0;
    for (const int p : {1, 700, 1024, 2046}) {
        const double position = g.p_to_s(p);
        const double dispersion = g.dispersion(position);
        EXPECT_GT(sign * dispersion, 0.0) << p;
        // Wavelength grows with position where the dispersion is positive.
        EXPECT_GT(sign * (g.s_to_w(position + 0.001) - g.s_to_w(position)), 0.0) << p;
        const double spacing = (g.theory_wl(p + 1) - g.theory_wl(p - 1)) * 0.5;
        EXPECT_NEAR(sign * dispersion, spacing, 1e-6) << p;
        EXPECT_GT(spacing, 0.15) << p;
        EXPECT_LT(spacing, 0.25) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Grating, Arrangement, testing::ValuesIn(kGeometries),
                         [](const testing::TestParamInfo<Geometry> &info) { return std::string(info.param.name); });

// A configuration value beyond the named ones acts as Forward.
TEST(Grating, UnnamedConfigurationActsAsForward)
{
    const Grating forward = spectrometer(kGeometries[2]);
    Grating other = forward;
    other.setGratingConfiguration(static_cast<Grating::GratingConfiguration>(7));
    EXPECT_EQ(other.gratingConfiguration(), 7);
    other.setAlignmentWavelength(700.0);
    for (const double wavelength : {400.0, 700.0, 1000.0})
        EXPECT_EQ(other.w_to_s(wavelength), forward.w_to_s(wavelength));
    for (const int p : {0, 1024, 2047})
        EXPECT_EQ(other.theory_wl(p), forward.theory_wl(p));
}

// The ray angle against the detector normal, in degrees.
TEST(Grating, DiffractionAngleIsMeasuredFromTheDetectorNormal)
{
    Grating g = spectrometer(kGeometries[2]);
    EXPECT_NEAR(g.dsp_angle(0.0), 12.5, 1e-12);
    EXPECT_NEAR(g.dsp_angle(100.0), 45.0 + 12.5, 1e-12);
    EXPECT_NEAR(g.dsp_angle(-100.0), -45.0 + 12.5, 1e-12);
    g.setAngleNormalToDetector(0.0);
    EXPECT_EQ(g.dsp_angle(0.0), 0.0);
}

// ---------------------------------------------------------------------------
// The grating equation m lambda = d (sin alpha + sin beta), solved by numpy in
// extended precision for the same geometries
// (scripts/generate_grating_reference.py).

struct ReferenceGeometry {
    std::string name;
    int configuration = 0;
    double distance = 0, normalAngle = 0, zeroOrderAngle = 0, linesPerMillimetre = 0;
    double start = 0, end = 0, pixelWidth = 0, alignmentWavelength = 0, alignmentPixel = 0;
    std::vector<std::pair<double, double>> wavelengthToPosition, positionToWavelength;
    struct Pixel {
        int index;
        double position, wavelength;
    };
    std::vector<Pixel> pixels;
};

std::vector<ReferenceGeometry> readReference()
{
    std::vector<ReferenceGeometry> geometries;
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/grating/data/grating_reference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return geometries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.isEmpty() || f[0].startsWith(QLatin1Char('#')))
            continue;
        if (f[0] == QLatin1String("geometry") && f.size() == 12) {
            ReferenceGeometry g;
            g.name = f[1].toStdString();
            g.configuration = f[2].toInt();
            g.distance = f[3].toDouble();
            g.normalAngle = f[4].toDouble();
            g.zeroOrderAngle = f[5].toDouble();
            g.linesPerMillimetre = f[6].toDouble();
            g.start = f[7].toDouble();
            g.end = f[8].toDouble();
            g.pixelWidth = f[9].toDouble();
            g.alignmentWavelength = f[10].toDouble();
            g.alignmentPixel = f[11].toDouble();
            geometries.push_back(g);
        } else if (geometries.empty()) {
            continue;
        } else if (f[0] == QLatin1String("wavelength") && f.size() == 3) {
            geometries.back().wavelengthToPosition.emplace_back(f[1].toDouble(), f[2].toDouble());
        } else if (f[0] == QLatin1String("position") && f.size() == 3) {
            geometries.back().positionToWavelength.emplace_back(f[1].toDouble(), f[2].toDouble());
        } else if (f[0] == QLatin1String("pixel") && f.size() == 4) {
            geometries.back().pixels.push_back({f[1].toInt(), f[2].toDouble(), f[3].toDouble()});
        }
    }
    return geometries;
}

TEST(GratingReference, AgreesWithTheGratingEquation)
{
    const std::vector<ReferenceGeometry> geometries = readReference();
    ASSERT_EQ(geometries.size(), 3u) << "tests/grating/data/grating_reference.txt";
    for (const ReferenceGeometry &r : geometries) {
        SCOPED_TRACE(r.name);
        Grating g;
        g.setGratingConfiguration(static_cast<Grating::GratingConfiguration>(r.configuration));
        g.setGratingDistance(r.distance);
        g.setAngleNormalToDetector(r.normalAngle);
        g.setAngleToZeroOrderReflection(r.zeroOrderAngle);
        g.setGratingConstant(r.linesPerMillimetre);
        g.setNominalStartWavelength(r.start);
        g.setNominalEndWavelength(r.end);
        g.setPixelWidth(r.pixelWidth);
        g.setAlignmentWavelengthCenterPixelIndex(r.alignmentPixel);
        g.setAlignmentWavelength(r.alignmentWavelength);

        ASSERT_GE(r.wavelengthToPosition.size(), 10u);
        ASSERT_GE(r.positionToWavelength.size(), 10u);
        ASSERT_GE(r.pixels.size(), 5u);
        // 1e-9 nm in wavelength; positions to 1e-12 mm, far finer than the
        // 1e-9 nm they stand for at about 16 nm/mm.
        for (const auto &[wavelength, position] : r.wavelengthToPosition) {
            EXPECT_NEAR(g.w_to_s(wavelength), position, 1e-12) << wavelength << " nm";
            EXPECT_NEAR(g.s_to_w(position), wavelength, 1e-9) << wavelength << " nm";
        }
        for (const auto &[position, wavelength] : r.positionToWavelength)
            EXPECT_NEAR(g.s_to_w(position), wavelength, 1e-9) << "position " << position;
        for (const ReferenceGeometry::Pixel &p : r.pixels) {
            EXPECT_NEAR(g.p_to_s(p.index), p.position, 1e-12) << "pixel " << p.index;
            EXPECT_NEAR(g.theory_wl(p.index), p.wavelength, 1e-9) << "pixel " << p.index;
        }
    }
}

// ---------------------------------------------------------------------------
// Bad input: IEEE results, no crash.

enum class Expect { NaN, PlusInfinity, MinusInfinity, NotFinite, Zero, Finite };

struct BadInputCase {
    const char *name;
    Grating::GratingConfiguration configuration;
    double distance;
    double linesPerMillimetre;
    // 0 w_to_s, 1 s_to_w, 2 dispersion, 3 dsp_angle, 4 theory_wl, 5 center_array
    int operation;
    double argument;
    Expect expect;
};

void PrintTo(const BadInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadInput : public testing::TestWithParam<BadInputCase>
{};

TEST_P(BadInput, GivesTheIeeeResult)
{
    const BadInputCase &c = GetParam();
    Grating g;
    g.setGratingConfiguration(c.configuration);
    g.setGratingDistance(c.distance);
    g.setGratingConstant(c.linesPerMillimetre);
    g.setAngleNormalToDetector(-12.5);
    g.setAngleToZeroOrderReflection(-11.5);
    g.setNominalStartWavelength(350.0);
    g.setNominalEndWavelength(1050.0);
    g.setPixelWidth(0.014);
    g.setAlignmentWavelengthCenterPixelIndex(1024.0);
    g.setAlignmentWavelength(700.0);
    double r = 0.0;
    switch (c.operation) {
    case 0:
        r = g.w_to_s(c.argument);
        break;
    case 1:
        r = g.s_to_w(c.argument);
        break;
    case 2:
        r = g.dispersion(c.argument);
        break;
    case 3:
        r = g.dsp_angle(c.argument);
        break;
    case 4:
        r = g.theory_wl(static_cast<int>(c.argument));
        break;
    default:
        r = g.center_array();
        break;
    }
    switch (c.expect) {
    case Expect::NaN:
        EXPECT_TRUE(std::isnan(r)) << r;
        break;
    case Expect::PlusInfinity:
        EXPECT_EQ(r, kInf);
        break;
    case Expect::MinusInfinity:
        EXPECT_EQ(r, -kInf);
        break;
    case Expect::NotFinite:
        EXPECT_FALSE(std::isfinite(r)) << r;
        break;
    case Expect::Zero:
        EXPECT_EQ(r, 0.0);
        break;
    case Expect::Finite:
        EXPECT_TRUE(std::isfinite(r)) << r;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grating, BadInput,
    testing::Values(
        // Beyond what first order reaches: arcsine of more than 1.
        BadInputCase{"forward_unreachable_wavelength", Grating::Forward, 100, 600, 0, 3000, Expect::NaN},
        BadInputCase{"reversed_unreachable_wavelength", Grating::Reversed, 100, 600, 0, -3000, Expect::NaN},
        BadInputCase{"centered_unreachable_wavelength", Grating::Centered, 100, 600, 0, 3000, Expect::NaN},
        BadInputCase{"nan_wavelength", Grating::Forward, 100, 600, 0, kNaN, Expect::NaN},
        BadInputCase{"nan_position", Grating::Reversed, 100, 600, 1, kNaN, Expect::NaN},
        // Zero grating constant: no diffraction, every wavelength on the foot
        // (Centered) and positions dividing by zero.
        BadInputCase{"centered_zero_constant_position_of", Grating::Centered, 100, 0, 0, 500, Expect::Zero},
        BadInputCase{"centered_zero_constant_above", Grating::Centered, 100, 0, 1, 5, Expect::PlusInfinity},
        BadInputCase{"centered_zero_constant_below", Grating::Centered, 100, 0, 1, -5, Expect::MinusInfinity},
        BadInputCase{"centered_zero_constant_foot", Grating::Centered, 100, 0, 1, 0, Expect::NaN},
        BadInputCase{"forward_zero_constant", Grating::Forward, 100, 0, 1, 5, Expect::PlusInfinity},
        // Back at the zero order: a rounding residue (or nothing) over zero.
        BadInputCase{"zero_constant_pixel", Grating::Forward, 100, 0, 4, 1024, Expect::NotFinite},
        BadInputCase{"zero_constant_centre", Grating::Forward, 100, 0, 5, 0, Expect::NotFinite},
        // Zero distance: every position is at a right angle, the foot is 0 / 0.
        BadInputCase{"zero_distance_position_of", Grating::Forward, 0, 600, 0, 700, Expect::Zero},
        BadInputCase{"zero_distance_foot", Grating::Forward, 0, 600, 1, 0, Expect::NaN},
        BadInputCase{"zero_distance_off_foot", Grating::Forward, 0, 600, 1, 3, Expect::Finite},
        BadInputCase{"zero_distance_angle_foot", Grating::Forward, 0, 600, 3, 0, Expect::NaN},
        BadInputCase{"zero_distance_angle", Grating::Forward, 0, 600, 3, 1, Expect::Finite},
        BadInputCase{"zero_distance_dispersion", Grating::Centered, 0, 600, 2, 0, Expect::Finite},
        BadInputCase{"infinite_distance", Grating::Centered, kInf, 600, 0, 700, Expect::NaN}),
    [](const testing::TestParamInfo<BadInputCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The wavelength map.

// A detector set up for the map: 2048 elements, 1024 bins of 0.25 nm from
// 580 nm (580-836 nm, well inside the detector's 463-936 nm). The nominal
// range keeps its middle at 700 nm, where the centred arrangement was
// aligned.
Grating mapped(const Geometry &geometry)
{
    Grating g = spectrometer(geometry);
    g.setNominalStartWavelength(580.0);
    g.setNominalEndWavelength(820.0);
    g.setNominalWavelengthDelta(0.25);
    g.setPixelCount(1024);
    return g;
}

// The documented map, by brute force: for each bin the first element whose
// upper edge (halfway to the next centre; the last one half its spacing
// beyond) lies above the bin's lower edge.
std::vector<int> bruteForceMap(const Grating &g)
{
    const int n = g.sensorElements();
    std::vector<double> center(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        center[static_cast<size_t>(i)] = g.theory_wl(i);
    std::vector<int> map;
    const int bins = static_cast<int>(g.pixelCount());
    const double delta = g.nominalWavelengthDelta();
    for (int k = 0; k < bins; ++k) {
        const double lower = g.nominalStartWavelength() - delta * 0.5 + k * delta;
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i) {
            const double upper = i + 1 < n ? center[i] + (center[i + 1] - center[i]) * 0.5
                                           : center[i] + (center[i] - center[i - 1]) * 0.5;
            if (upper > lower)
                found = i;
        }
        map.push_back(found);
    }
    return map;
}

TEST_P(Arrangement, MapsEveryBinToItsFirstElement)
{
    Grating g = mapped(GetParam());
    ASSERT_EQ(g.calculate_vmap(), 0);
    const QVector<int> map = g.vmap();
    ASSERT_EQ(map.size(), 1024);
    const std::vector<int> expected = bruteForceMap(g);
    for (int k = 0; k < map.size(); ++k)
        ASSERT_EQ(map[k], expected[static_cast<size_t>(k)]) << "bin " << k;
    // The element of a bin holds the bin's lower edge: bins 0.25 nm wide on
    // elements about 0.2 nm wide.
    for (int k = 0; k < map.size(); ++k) {
        const double lower = 579.875 + k * 0.25;
        EXPECT_NEAR(g.theory_wl(map[k]), lower, 0.15) << "bin " << k;
        if (k > 0) {
            EXPECT_GT(map[k], map[k - 1]) << "bin " << k;
        }
    }
    // The map belongs to the object: copies keep it, a parameter change
    // does not touch it, the next call replaces it.
    const Grating copy = g;
    g.setNominalWavelengthDelta(0.5);
    EXPECT_EQ(g.vmap(), map);
    EXPECT_EQ(copy.vmap(), map);
    g.setPixelCount(10);
    ASSERT_EQ(g.calculate_vmap(), 0);
    EXPECT_EQ(g.vmap().size(), 10);
}

// Two elements are enough when the bins lie on them.
TEST(GratingMap, MapsOntoTwoElements)
{
    Grating g = spectrometer(kGeometries[2]);
    g.setAlignmentWavelengthCenterPixelIndex(0.0);
    // Element 0 centred on 700 nm, element 1 near 700.228 nm: the detector
    // spans 699.886-700.341 nm with the edge between them near 700.114 nm.
    g.setAlignmentWavelength(700.0);
    g.setSensorElements(2);
    g.setNominalStartWavelength(699.95);
    g.setNominalWavelengthDelta(0.12);
    g.setPixelCount(3); // bins from 699.89, 700.01 and 700.13 nm to 700.25 nm
    ASSERT_EQ(g.calculate_vmap(), 0);
    EXPECT_EQ(g.vmap(), (QVector<int>{0, 0, 1}));
}

struct MapFailure {
    const char *name;
    void (*setUp)(Grating &);
};

void PrintTo(const MapFailure &c, std::ostream *os)
{
    *os << c.name;
}

class MapRefused : public testing::TestWithParam<MapFailure>
{};

// Each refusal leaves the map empty, even after a successful call, and reads
// nothing outside the element and bin tables (checked by the sanitizer run).
TEST_P(MapRefused, ReturnsMinusOneAndNoMap)
{
    Grating g = mapped(kGeometries[2]);
    ASSERT_EQ(g.calculate_vmap(), 0);
    ASSERT_FALSE(g.vmap().isEmpty());
    GetParam().setUp(g);
    EXPECT_EQ(g.calculate_vmap(), -1);
    EXPECT_TRUE(g.vmap().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    GratingMap, MapRefused,
    testing::Values(MapFailure{"no_elements", [](Grating &g) { g.setSensorElements(0); }},
                    MapFailure{"one_element", [](Grating &g) { g.setSensorElements(1); }},
                    // 64 elements at the short end of the detector do not reach the bins.
                    MapFailure{"sixty_four_elements", [](Grating &g) { g.setSensorElements(64); }},
                    MapFailure{"negative_elements", [](Grating &g) { g.setSensorElements(40000); }},
                    MapFailure{"zero_delta", [](Grating &g) { g.setNominalWavelengthDelta(0.0); }},
                    MapFailure{"negative_delta", [](Grating &g) { g.setNominalWavelengthDelta(-0.25); }},
                    MapFailure{"nan_delta", [](Grating &g) { g.setNominalWavelengthDelta(kNaN); }},
                    MapFailure{"infinite_delta", [](Grating &g) { g.setNominalWavelengthDelta(kInf); }},
                    MapFailure{"no_bins", [](Grating &g) { g.setPixelCount(0); }},
                    MapFailure{"negative_bins", [](Grating &g) { g.setPixelCount(-5); }},
                    MapFailure{"bins_far_beyond_the_elements", [](Grating &g) { g.setPixelCount(INT_MAX); }},
                    MapFailure{"bins_past_the_last_element", [](Grating &g) { g.setPixelCount(1900); }},
                    MapFailure{"bins_below_the_first_element", [](Grating &g) { g.setNominalStartWavelength(465.0); }},
                    MapFailure{"nan_start", [](Grating &g) { g.setNominalStartWavelength(kNaN); }},
                    // Wavelength falling with the element index is no map of bins.
                    MapFailure{"wavelength_falls_with_index",
                               [](Grating &g) {
                                   g.setPixelWidth(-0.014);
                                   g.setAlignmentWavelength(700.0);
                               }},
                    MapFailure{"no_diffraction", [](Grating &g) { g.setGratingConstant(0.0); }},
                    MapFailure{"elements_beyond_first_order",
                               [](Grating &g) {
                                   g.setGratingConstant(2400.0);
                                   g.setAlignmentWavelength(700.0);
                               }}),
    [](const testing::TestParamInfo<MapFailure> &info) { return std::string(info.param.name); });

// The bins may reach the outer edges of the detector but not cross them.
TEST(GratingMap, BinsStayWithinTheDetectorEdges)
{
    // Forward: the nominal range does not move the detector.
    Grating g = spectrometer(kGeometries[2]);
    const double lowest = g.theory_wl(0) - (g.theory_wl(1) - g.theory_wl(0)) * 0.5;
    const double highest = g.theory_wl(2047) + (g.theory_wl(2047) - g.theory_wl(2046)) * 0.5;
    g.setNominalWavelengthDelta(0.5);
    g.setPixelCount(900); // 450 nm of the detector's 461 nm
    g.setNominalStartWavelength(lowest + 0.25 + 1e-6);
    ASSERT_EQ(g.calculate_vmap(), 0);
    EXPECT_EQ(g.vmap().first(), 0);
    g.setNominalStartWavelength(lowest + 0.25 - 1e-6);
    EXPECT_EQ(g.calculate_vmap(), -1);

    g.setNominalStartWavelength(highest - 450.0 + 0.25 - 1e-6);
    ASSERT_EQ(g.calculate_vmap(), 0);
    // The last bin starts half a nanometre below the top: two or three
    // elements of about 0.21 nm lower.
    EXPECT_EQ(g.vmap().last(), bruteForceMap(g).back());
    EXPECT_GE(g.vmap().last(), 2044);
    g.setNominalStartWavelength(highest - 450.0 + 0.25 + 1e-6);
    EXPECT_EQ(g.calculate_vmap(), -1);
}

} // namespace
