#include "RgbTestSupport.h"
#include "colorimetry/ColorimetryTestSupport.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RGBCalculator.h>
#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <QMap>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Lumetra;
using RgbTestSupport::srgb;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectMatrixNear(const Matrix3x3 &actual, const Matrix3x3 &expected, double tolerance)
{
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << "element (" << i << ", " << j << ")";
}

// Equal elements, a NaN matching a NaN.
void expectSameElements(const Matrix3x3 &actual, const Matrix3x3 &expected)
{
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            if (!(std::isnan(actual(i, j)) && std::isnan(expected(i, j)))) {
                EXPECT_EQ(actual(i, j), expected(i, j)) << "element (" << i << ", " << j << ")";
            }
}

// ---------------------------------------------------------------------------
// Transfer curves at published points.

struct CurveCase {
    const char *name;
    double (*curve)(double);
    double in;
    double out;
    double tolerance;
};

class TransferCurve : public testing::TestWithParam<CurveCase>
{};

TEST_P(TransferCurve, MatchesPublishedValue)
{
    EXPECT_NEAR(GetParam().curve(GetParam().in), GetParam().out, GetParam().tolerance);
}

// IEC 61966-2-1:1999 section 5.2 and 5.3; ITU-R BT.709-6 item 1.2; ITU-R
// BT.2020-2 Table 4 (the curve's linear segment ends at 0.018 in its 10- and
// 12-bit form, 4.5 * 0.018 = 0.081 encoded).
INSTANTIATE_TEST_SUITE_P(
    Rgb, TransferCurve,
    testing::Values(
        CurveCase{"srgb_compress_half", &RGB::Compress_sRGB, 0.5, 0.735357, 1e-6},
        CurveCase{"srgb_expand_half", &RGB::Expand_sRGB, 0.5, 0.214041, 1e-6},
        CurveCase{"srgb_compress_breakpoint_linear", &RGB::Compress_sRGB, 0.0031308, 12.92 * 0.0031308, 0.0},
        CurveCase{"srgb_expand_breakpoint_linear", &RGB::Expand_sRGB, 0.04045, 0.04045 / 12.92, 0.0},
        CurveCase{"srgb_compress_white", &RGB::Compress_sRGB, 1.0, 1.0, 1e-15},
        CurveCase{"srgb_expand_white", &RGB::Expand_sRGB, 1.0, 1.0, 1e-15},
        CurveCase{"srgb_compress_black", &RGB::Compress_sRGB, 0.0, 0.0, 0.0},
        CurveCase{"srgb_expand_above_breakpoint", &RGB::Expand_sRGB, 0.04046, std::pow((0.04046 + 0.055) / 1.055, 2.4),
                  1e-17},
        CurveCase{"rec709_compress_breakpoint", &RGB::Compress_Rec709, 0.018, 0.081, 1e-15},
        CurveCase{"rec709_compress_above_breakpoint", &RGB::Compress_Rec709, 0.0181,
                  1.099 * std::pow(0.0181, 0.45) - 0.099, 1e-15},
        CurveCase{"rec709_compress_white", &RGB::Compress_Rec709, 1.0, 1.0, 1e-15},
        CurveCase{"rec709_expand_linear", &RGB::Expand_Rec709, 0.05, 0.05 / 4.5, 0.0},
        CurveCase{"rec709_expand_breakpoint", &RGB::Expand_Rec709, 0.081, 0.018, 2e-4},
        CurveCase{"rec709_expand_white", &RGB::Expand_Rec709, 1.0, 1.0, 1e-15},
        CurveCase{"rec2020_compress_breakpoint", &RGB::Compress_Rec2020, 0.018, 0.081, 1e-15},
        CurveCase{"rec2020_compress_white", &RGB::Compress_Rec2020, 1.0, 1.0, 1e-15},
        CurveCase{"rec2020_compress_half", &RGB::Compress_Rec2020, 0.5,
                  1.09929682680944 * std::pow(0.5, 0.45) - 0.09929682680944, 1e-15},
        CurveCase{"rec2020_expand_white", &RGB::Expand_Rec2020, 1.0, 1.0, 1e-15},
        CurveCase{"rec2020_expand_linear", &RGB::Expand_Rec2020, 0.08, 0.08 / 4.5, 0.0}),
    [](const testing::TestParamInfo<CurveCase> &info) { return std::string(info.param.name); });

TEST(RGB, CurvesInvertEachOther)
{
    const struct {
        double (*compress)(double);
        double (*expand)(double);
    } curves[] = {{&RGB::Compress_sRGB, &RGB::Expand_sRGB},
                  {&RGB::Compress_Rec709, &RGB::Expand_Rec709},
                  {&RGB::Compress_Rec2020, &RGB::Expand_Rec2020}};
    for (const auto &curve : curves)
        for (double v = 0.0; v <= 1.0; v += 1.0 / 64.0)
            EXPECT_NEAR(curve.expand(curve.compress(v)), v, 1e-12) << v;
    EXPECT_DOUBLE_EQ(RGB::Compress_Gamma(0.25, 2.0), 0.5);
    EXPECT_DOUBLE_EQ(RGB::Expand_Gamma(0.5, 2.0), 0.25);
    EXPECT_TRUE(std::isnan(RGB::Compress_Gamma(-0.25, 2.2)));
    const Vector3D v = RGB::Compress_sRGB(Vector3D(0.0, 0.5, 1.0));
    EXPECT_EQ(v.y(), RGB::Compress_sRGB(0.5));
    EXPECT_EQ(RGBCalculator::Expand_Gamma(Vector3D(0.5), 2.0).z(), 0.25);
}

// ---------------------------------------------------------------------------
// Matrices

TEST(RGB, SrgbMatrixIsTheIecOne)
{
    // IEC 61966-2-1:1999, equation 5.1 (F.7 inverted), at its four decimals.
    const Matrix3x3 iec(0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505);
    const Matrix3x3 m = RGB::RGB_to_XYZ_Matrix(srgb());
    expectMatrixNear(m, iec, 5e-5);
    const Vector3D white = m * Vector3D(1.0);
    EXPECT_NEAR(white.y(), 1.0, 1e-15);
    EXPECT_NEAR(white.x(), 0.3127 / 0.3290, 1e-15);
    expectMatrixNear(RGB::KMMatrix(srgb()) * m, Matrix3x3(), 1e-15);
    expectMatrixNear(RGBCalculator::KMMatrix(srgb()), RGB::KMMatrix(srgb()), 0.0);
}

TEST(RGB, MatricesAgreeWithNumpyReference)
{
    const auto run = ColorimetryTestSupport::runReferencePython(
        "import sys\nsys.path.insert(0, sys.argv[1] + '/scripts')\nimport rgb_reference\n"
        "sys.exit(rgb_reference.main(['matrices']))\n");
    if (!run.available)
        GTEST_SKIP() << run.message.toStdString();
    ASSERT_TRUE(run.ran) << run.message.toStdString();
    QMap<QString, Matrix3x3> expected;
    for (const QByteArray &line : run.output.trimmed().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        ASSERT_EQ(f.size(), 10);
        expected.insert(QString::fromLatin1(f.at(0)),
                        Matrix3x3(f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble(),
                                  f[6].toDouble(), f[7].toDouble(), f[8].toDouble(), f[9].toDouble()));
    }
    ASSERT_EQ(expected.size(), 2);
    const ColorProfile rec2020(QStringLiteral("Rec2020"), 0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290);
    const ColorProfile adobe(QStringLiteral("AdobeRGB"), 0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.3290);
    for (const ColorProfile &p : {rec2020, adobe}) {
        SCOPED_TRACE(p.name().toStdString());
        expectMatrixNear(RGB::RGB_to_XYZ_Matrix(p), expected.value(p.name()), 1e-14);
        expectMatrixNear(RGB::KMMatrix(p), expected.value(p.name()).invert(), 1e-13);
    }
}

TEST(RGB, MMatrixHoldsChromaticityColumns)
{
    const Matrix3x3 m = RGB::MMatrix(srgb());
    EXPECT_NEAR(m(0, 0), 0.64, 1e-15);
    EXPECT_NEAR(m(1, 0), 0.33, 1e-15);
    EXPECT_NEAR(m(2, 1), 0.10, 1e-15);
    EXPECT_NEAR(m(1, 2), 0.06, 1e-15);
    const Vector3D w = RGB::WVector(srgb());
    EXPECT_NEAR(w.z(), 1.0 - 0.3127 - 0.3290, 1e-15);
}

TEST(RGB, DegenerateProfilesGiveDefinedMatrices)
{
    // Three equal primaries: the primaries matrix inverts to the identity.
    const ColorProfile singular(QStringLiteral("s"), 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3127, 0.3290);
    const Matrix3x3 k = RGB::KMMatrix(singular);
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_TRUE(std::isfinite(k(i / 3, i % 3)));
    // An empty white has chromaticity (0, 0): nothing to scale to.
    ColorProfile noWhite = srgb();
    noWhite.setWhite(Tristimulus());
    const RGB rgb = RGB::fromTristimulus(noWhite, 0.5, 0.5, 0.5);
    EXPECT_FALSE(rgb.InsideGamut());
    const RGB defaults = RGB::fromTristimulus(ColorProfile(), 0.5, 0.5, 0.5);
    EXPECT_FALSE(defaults.InsideGamut() && defaults.HighGamut());
}

// ---------------------------------------------------------------------------
// Conversions

TEST(RGB, StaticConversionCompandsCalculatorAndMemberStayLinear)
{
    const ColorProfile p = srgb();
    const Tristimulus grey(0.3127 / 0.3290 * 0.2, 0.2, (1 - 0.3127 - 0.3290) / 0.3290 * 0.2);
    const RGB companded = RGB::fromTristimulus(p, grey);
    const RGB linear = RGBCalculator::fromTristimulus(p, grey);
    RGB member(p, 0.0, 0.0, 0.0);
    member.fromTristimulus(grey);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_NEAR(linear[i], 0.2, 1e-14);
        EXPECT_NEAR(member[i], linear[i], 1e-15);
        EXPECT_NEAR(companded[i], RGB::Compress_sRGB(0.2), 1e-14);
    }
    EXPECT_TRUE(companded.profile() == p);
    EXPECT_TRUE(linear.profile() == p);

    // Gamma companding uses the profile's exponent.
    const RGB gammaEncoded = RGB::fromTristimulus(srgb(ColorProfile::GammaCompanding), grey);
    EXPECT_NEAR(gammaEncoded.G(), std::pow(0.2, 1.0 / 2.2), 1e-14);
    // An unknown selector is no companding.
    const RGB unknown = RGB::fromTristimulus(srgb(static_cast<ColorProfile::Companding>(7)), grey);
    EXPECT_NEAR(unknown.B(), 0.2, 1e-14);
}

TEST(RGB, ToTristimulusInvertsTheConversion)
{
    const ColorProfile p = srgb();
    const RGB rgb = RGB::fromTristimulus(p, 0.3, 0.4, 0.5);
    const Tristimulus back = RGB::toTristimulus(p, rgb.R(), rgb.G(), rgb.B());
    EXPECT_NEAR(back.X(), 0.3, 1e-12);
    EXPECT_NEAR(back.Y(), 0.4, 1e-12);
    EXPECT_NEAR(back.Z(), 0.5, 1e-12);
}

TEST(RGB, MemberConversionNeedsValidProfileAndTakesNonFiniteAsZero)
{
    ColorProfile unnamed = srgb();
    unnamed.setName(QString());
    RGB rgb(unnamed, 0.7, 0.7, 0.7);
    rgb.fromTristimulus(0.3, 0.4, 0.5);
    EXPECT_TRUE(rgb.isEmpty());

    RGB valid(srgb(), 0.0, 0.0, 0.0);
    valid.fromTristimulus(kNaN, 0.4, std::numeric_limits<double>::infinity());
    const RGB expected = RGBCalculator::fromTristimulus(srgb(), 0.0, 0.4, 0.0);
    EXPECT_NEAR(valid.R(), expected.R(), 1e-15);
    EXPECT_NEAR(valid.B(), expected.B(), 1e-15);
    const RGB statically = RGB::fromTristimulus(srgb(), kNaN, kNaN, kNaN);
    EXPECT_TRUE(statically.isEmpty());
}

TEST(RGB, CacheFollowsTheProfile)
{
    const ColorProfile adobe(QStringLiteral("AdobeRGB"), 0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.3290);
    RGB rgb(srgb(), 0.0, 0.0, 0.0);
    EXPECT_TRUE(rgb.KMMatrix() == RGB::KMMatrix(srgb()));
    rgb.setProfile(adobe);
    EXPECT_TRUE(rgb.KMMatrix() == RGB::KMMatrix(adobe));
    const RGB copy(rgb);
    EXPECT_TRUE(copy.KMMatrix() == RGB::KMMatrix(adobe));
    RGB assigned;
    assigned = rgb;
    EXPECT_TRUE(assigned.KMMatrix() == RGB::KMMatrix(adobe));
    assigned.fromTristimulus(0.2, 0.3, 0.4);
    EXPECT_NEAR(assigned.G(), RGBCalculator::fromTristimulus(adobe, 0.2, 0.3, 0.4).G(), 1e-15);
}

TEST(RGB, EasyRgbOfD65IsFullWhite)
{
    // CIE D65 for the 2° observer (CIE 15:2004 Table T.3) on the 0-100 scale.
    RGB rgb(srgb(), 1.0, 2.0, 3.0);
    rgb.fromTristimulusEasyRGB(Tristimulus(95.047, 100.0, 108.883));
    EXPECT_NEAR(rgb.R(), 255.0, 0.1);
    EXPECT_NEAR(rgb.G(), 255.0, 0.1);
    EXPECT_NEAR(rgb.B(), 255.0, 0.1);
    rgb.fromTristimulusEasyRGB(0.0, 0.0, 0.0);
    EXPECT_TRUE(rgb.isEmpty());
    EXPECT_TRUE(rgb.profile() == srgb());
}

TEST(RGB, RelativeRgbSumsBands)
{
    const Spectrum ones(400.0, 760.0, 1.0, 1.0);
    const RGB bands = RGB::relativeRGBFromSpectrum(ones, CIE1931, false);
    EXPECT_EQ(bands.R(), 161.0);
    EXPECT_EQ(bands.G(), 41.0);
    EXPECT_EQ(bands.B(), 61.0);
    const RGB normalized = RGB::relativeRGBFromSpectrum(ones, CIE1931, true);
    EXPECT_DOUBLE_EQ(normalized.R(), 161.0 / ones.toTristimulus(CIE1931).Y());
    // 5 nm: 13 blue samples, 9 green, 33 red, each times 5.
    const RGB coarse = RGB::relativeRGBFromSpectrum(Spectrum(380.0, 780.0, 5.0, 2.0), CIE1931, false);
    EXPECT_EQ(coarse.B(), 13 * 2.0 * 5.0);
    EXPECT_EQ(coarse.G(), 9 * 2.0 * 5.0);
    // Counted from 380 nm, 73 samples reach 740 nm only.
    EXPECT_EQ(coarse.R(), 29 * 2.0 * 5.0);
    EXPECT_TRUE(RGB::relativeRGBFromSpectrum(Spectrum(400.0, 401.0, 0.5, 1.0), CIE1931, false).isEmpty());
    EXPECT_TRUE(RGB::relativeRGBFromSpectrum(Spectrum(), CIE1931, true).isEmpty());
}

// ---------------------------------------------------------------------------
// Gamut, clamping and constraining

TEST(RGB, GamutPredicatesAgreeInEveryForm)
{
    const struct {
        double r, g, b;
        bool inside, high, low;
    } cases[] = {
        {0.2, 0.5, 0.9, true, false, false}, {0.0, 1.0, 0.0, true, false, false},   {1.5, 0.5, 0.5, true, true, false},
        {-0.1, 0.5, 2.0, false, true, true}, {kNaN, 0.5, 0.5, false, false, false},
    };
    for (const auto &c : cases) {
        const RGB rgb(c.r, c.g, c.b);
        const Vector3D v(c.r, c.g, c.b);
        for (bool inside :
             {rgb.InsideGamut(), RGB::InsideGamut(rgb), RGB::InsideGamut(v), RGBCalculator::InsideGamut(c.r, c.g, c.b)})
            EXPECT_EQ(inside, c.inside) << c.r << " " << c.g << " " << c.b;
        for (bool high : {rgb.HighGamut(), RGB::HighGamut(v), RGBCalculator::HighGamut(rgb)})
            EXPECT_EQ(high, c.high) << c.r << " " << c.g << " " << c.b;
        for (bool low : {rgb.LowGamut(), RGB::LowGamut(c.r, c.g, c.b), RGBCalculator::LowGamut(v)})
            EXPECT_EQ(low, c.low) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(RGB, ClampAndConstrain)
{
    RGB clamped(-0.5, 0.5, 2.0);
    clamped.Clamp(0.0, 1.0);
    EXPECT_TRUE(clamped == Vector3D(0.0, 0.5, 1.0));
    RGB withNaN(kNaN, 0.5, 0.5);
    withNaN.Clamp(0.1, 1.0);
    EXPECT_EQ(withNaN.R(), 0.1);

    RGB inside(0.2, 0.5, 0.9);
    EXPECT_FALSE(inside.Constrain());
    EXPECT_FALSE(inside.Constrain(0.5));
    EXPECT_TRUE(inside == Vector3D(0.2, 0.5, 0.9));

    RGB belowZero(srgb(), -0.1, 0.5, 0.5);
    EXPECT_TRUE(belowZero.Constrain(-1.0));
    EXPECT_TRUE(belowZero.isEmpty());

    // White of Y = 1, level 0.5: m = -0.5, f = 0.5.
    RGB level(srgb(), -0.5, 0.5, 1.5);
    EXPECT_TRUE(level.Constrain(0.5));
    EXPECT_NEAR(level.R(), 0.0, 1e-15);
    EXPECT_NEAR(level.G(), 0.5, 1e-15);
    EXPECT_NEAR(level.B(), 1.0, 1e-15);

    // Towards the companded white chromaticity (x, y, z) of D65, a gray of
    // Y = y: green is the later of the two smallest and lands on 0 (so does
    // red).
    const double w = RGB::Compress_sRGB(0.3290);
    RGB towardsWhite(srgb(), -0.2, -0.2, 0.5);
    EXPECT_TRUE(towardsWhite.Constrain());
    EXPECT_NEAR(towardsWhite.G(), 0.0, 1e-12);
    EXPECT_NEAR(towardsWhite.R(), 0.0, 1e-12);
    EXPECT_NEAR(towardsWhite.B(), w + (0.5 - w) * w / (w + 0.2), 1e-12);
    RGB redLowest(srgb(), -0.4, -0.2, 0.5);
    EXPECT_TRUE(redLowest.Constrain());
    EXPECT_NEAR(redLowest.R(), 0.0, 1e-12);
    EXPECT_NEAR(redLowest.G(), w + (-0.2 - w) * w / (w + 0.4), 1e-12);

    // A white of Y = 0 has no level to scale to: the result is still in the cube.
    ColorProfile dark = srgb();
    dark.setWhite(Tristimulus(0.0, 0.0, 0.0));
    RGB undefinedLevel(dark, -0.5, 0.5, 1.5);
    EXPECT_TRUE(undefinedLevel.Constrain(0.5));
    EXPECT_TRUE(undefinedLevel.InsideGamut());
    EXPECT_FALSE(undefinedLevel.HighGamut());
    RGB undefinedWhite(dark, -0.5, 0.5, 1.5);
    EXPECT_TRUE(undefinedWhite.Constrain());
    EXPECT_TRUE(undefinedWhite.InsideGamut());
    EXPECT_FALSE(undefinedWhite.HighGamut());
}

TEST(RGB, WhiteMultiplierFollowsAbramowitzStegun)
{
    // With m = 1 the multiplier is 1 - 2.4 erf(t); choose k so that t = 1.
    const double x = 0.5;
    const double y = 0.5;
    const double r = std::sqrt(2.0) * (0.5 - 1.0 / 3.0);
    const double theta = std::atan(1.0) - 26.5 * M_PI / 180.0;
    const double k = 1.0 / std::sqrt(std::pow(r * std::sin(theta), 2) + 2.4 * std::pow(r * std::cos(theta), 2));
    const double erf1 = (1.0 - RGB::white_Multiplier(x, y, k, 1.0)) / 2.4;
    EXPECT_NEAR(erf1, 0.842693, 2e-6);                                         // A&S 7.1.27 at 1
    EXPECT_NEAR(erf1, std::erf(1.0), 5e-4);                                    // its stated accuracy
    EXPECT_NEAR(RGB::white_Multiplier(x, y, 5.0 * k, 1.0), 1.0 - 2.4, 1e-15);  // t = 5: erf 1
    EXPECT_NEAR(RGB::white_Multiplier(x, y, -6.0 * k, 1.0), 1.0 + 2.4, 1e-15); // t = -6: erf -1
    RGBCalculator calculator;
    EXPECT_EQ(calculator.white_Multiplier(x, y, k, 2.0), RGB::white_Multiplier(x, y, k, 2.0));
}

// ---------------------------------------------------------------------------
// Arithmetic and value semantics

TEST(RGB, ArithmeticKeepsLeftProfile)
{
    const RGB a(srgb(), 1.0, 2.0, 4.0);
    const RGB b(0.5, 0.5, 2.0);
    EXPECT_TRUE((a + b) == Vector3D(1.5, 2.5, 6.0));
    EXPECT_TRUE((a - b) == Vector3D(0.5, 1.5, 2.0));
    EXPECT_TRUE((a * b) == Vector3D(0.5, 1.0, 8.0));
    EXPECT_TRUE((a / b) == Vector3D(2.0, 4.0, 2.0));
    EXPECT_TRUE((a * 2.0) == Vector3D(2.0, 4.0, 8.0));
    EXPECT_TRUE((a / 4.0) == Vector3D(0.25, 0.5, 1.0));
    EXPECT_TRUE((a + b).profile() == srgb());
    EXPECT_TRUE((b * a).profile() == ColorProfile());

    RGB c(srgb(), 1.0, 2.0, 4.0);
    c += b;
    c -= 1.0;
    c *= 2.0;
    c /= 4.0;
    EXPECT_TRUE(c == Vector3D(0.25, 0.75, 2.5));
    c *= RGB(2.0, 2.0, 2.0);
    c += 0.5;
    c -= RGB(1.0, 1.0, 1.0);
    EXPECT_TRUE(c == Vector3D(0.0, 1.0, 4.5));
    EXPECT_TRUE(c.profile() == srgb());
}

TEST(RGB, MovedFromIsDefault)
{
    RGB source(srgb(), 0.1, 0.2, 0.3);
    (void)source.KMMatrix();
    RGB moved(std::move(source));
    EXPECT_TRUE(moved == Vector3D(0.1, 0.2, 0.3));
    EXPECT_TRUE(moved.KMMatrix() == RGB::KMMatrix(srgb()));
    // NOLINTBEGIN(bugprone-use-after-move)
    EXPECT_TRUE(source.isEmpty());
    EXPECT_TRUE(source.profile() == ColorProfile());
    expectSameElements(source.KMMatrix(), RGB().KMMatrix());
    source.fromTristimulus(0.3, 0.4, 0.5);
    EXPECT_TRUE(source.isEmpty());
    source.setProfile(srgb());
    source.fromTristimulus(0.3, 0.4, 0.5);
    EXPECT_FALSE(source.isEmpty());
    RGB assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_TRUE((moved + assigned) == assigned);
    // NOLINTEND(bugprone-use-after-move)
}

// Const members may be called from several threads at once; the first
// calls race to fill the matrix cache.
TEST(RgbConcurrency, ConstMembersShareTheCache)
{
    for (int round = 0; round < 20; ++round) {
        const RGB shared(srgb(), 0.1, 0.2, 0.3);
        const Matrix3x3 expected = RGB::KMMatrix(srgb());
        std::vector<std::thread> threads;
        std::vector<int> mismatches(4, 0);
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&shared, &expected, &mismatches, t] {
                for (int i = 0; i < 50; ++i) {
                    if (shared.KMMatrix() != expected || !(shared.profile() == srgb()))
                        ++mismatches[t];
                    RGB copy;
                    copy = shared;
                    copy.fromTristimulus(0.2, 0.3, 0.4);
                }
            });
        for (std::thread &thread : threads)
            thread.join();
        for (int m : mismatches)
            EXPECT_EQ(m, 0);
    }
}

} // namespace
