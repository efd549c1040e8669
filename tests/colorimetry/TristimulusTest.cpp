#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include "ColorimetryTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

using namespace Lumetra;
using namespace ColorimetryTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kKm = 683.002;

void expectValue(const Tristimulus &t, double Xr, double Xb, double Y, double Z, quint8 attributes)
{
    EXPECT_EQ(t.Xr(), Xr);
    EXPECT_EQ(t.Xb(), Xb);
    EXPECT_EQ(t.Y(), Y);
    EXPECT_EQ(t.Z(), Z);
    EXPECT_EQ(t.attributes(), attributes);
}

// ---------------------------------------------------------------------------
// Construction: every constructor and factory stores non-finite values as 0.

struct ConstructionCase {
    const char *name;
    Tristimulus value;
    double Xr, Xb, Y, Z;
    quint8 attributes;
};

class TristimulusConstruction : public testing::TestWithParam<ConstructionCase>
{};

TEST_P(TristimulusConstruction, StoresFiniteValuesAndZeroForTheRest)
{
    const ConstructionCase &c = GetParam();
    expectValue(c.value, c.Xr, c.Xb, c.Y, c.Z, c.attributes);
}

INSTANTIATE_TEST_SUITE_P(
    Tristimulus, TristimulusConstruction,
    testing::Values(ConstructionCase{"default", Tristimulus(), 0, 0, 0, 0, 0},
                    ConstructionCase{"yOnly", Tristimulus(50.0), 0, 0, 50, 0, Tristimulus::YOnly},
                    ConstructionCase{"xyz", Tristimulus(1, 2, 3), 1, 0, 2, 3, 0},
                    ConstructionCase{"lobes", Tristimulus(1, 0.5, 2, 3), 1, 0.5, 2, 3, 0},
                    ConstructionCase{"nanX", Tristimulus(kNaN, 1, 2), 0, 0, 1, 2, 0},
                    ConstructionCase{"infinitiesInLobes", Tristimulus(kInf, -kInf, 1, kNaN), 0, 0, 1, 0, 0},
                    ConstructionCase{"nanY", Tristimulus(kNaN), 0, 0, 0, 0, Tristimulus::YOnly},
                    ConstructionCase{"fromXYZ", Tristimulus::fromXYZ(4, kInf, 6), 4, 0, 0, 6, 0},
                    ConstructionCase{"fromXYZLobes", Tristimulus::fromXYZ(4, 1, 5, kNaN), 4, 1, 5, 0, 0},
                    ConstructionCase{"fromY", Tristimulus::fromY(-kInf), 0, 0, 0, 0, Tristimulus::YOnly},
                    // y = 0: the quotients are non-finite and end as 0.
                    ConstructionCase{"fromYxyOnZeroY", Tristimulus::fromYxy(100, 0.3127, 0), 0, 0, 100, 0, 0},
                    ConstructionCase{"fromYxyZeroLuminance", Tristimulus::fromYxy(0, 0.3127, 0), 0, 0, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Tristimulus, FromChromaticityRoundTrips)
{
    const Tristimulus d65(95.047, 100.0, 108.883);
    const Tristimulus fromXy = Tristimulus::fromYxy(100.0, d65.CIExy().x(), d65.CIExy().y());
    const Tristimulus fromUv = Tristimulus::fromYuv(100.0, d65.CIEuv().x(), d65.CIEuv().y());
    const Tristimulus fromUpvp = Tristimulus::fromYupvp(100.0, d65.CIEupvp().x(), d65.CIEupvp().y());
    for (const Tristimulus &t : {fromXy, fromUv, fromUpvp}) {
        EXPECT_NEAR(t.X(), 95.047, 1e-11);
        EXPECT_NEAR(t.Y(), 100.0, 1e-11);
        EXPECT_NEAR(t.Z(), 108.883, 1e-11);
        EXPECT_TRUE(t.isTristimulus());
    }
}

// ---------------------------------------------------------------------------
// The Y-only flag and the setters

TEST(Tristimulus, NonNegativeXOrZMakesAYOnlyValueComplete)
{
    Tristimulus t(50.0);
    EXPECT_FALSE(t.isTristimulus());
    EXPECT_EQ(t.X(), 0.0);

    t.setX(-1);
    EXPECT_FALSE(t.isTristimulus()) << "a negative X leaves the flag";
    t.setX(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(t.isTristimulus()) << "a NaN X is stored as 0 but leaves the flag";
    EXPECT_EQ(t.X(), 0.0);
    t.setY(60);
    EXPECT_FALSE(t.isTristimulus()) << "setY never touches the flag";
    t.setX(10);
    EXPECT_TRUE(t.isTristimulus());
    expectValue(t, 10, 0, 60, 0, 0);

    for (auto set : {&Tristimulus::setXr, &Tristimulus::setXb, &Tristimulus::setZ}) {
        Tristimulus y(5.0);
        (y.*set)(-0.5);
        EXPECT_FALSE(y.isTristimulus());
        (y.*set)(0.0);
        EXPECT_TRUE(y.isTristimulus());
    }
}

TEST(Tristimulus, SettersStoreNonFiniteValuesAsZero)
{
    Tristimulus t(1, 2, 3, 4);
    t.setXr(kNaN);
    t.setXb(kInf);
    t.setY(-kInf);
    t.setZ(kNaN);
    expectValue(t, 0, 0, 0, 0, 0);
    EXPECT_TRUE(t.isEmpty());

    Tristimulus lobes(1, 2, 3, 4);
    lobes.setX(7);
    expectValue(lobes, 7, 0, 3, 4, 0);
    EXPECT_EQ(lobes.X(), 7.0);
}

TEST(Tristimulus, EmptyAndValid)
{
    EXPECT_TRUE(Tristimulus(-0.0, 0.0, -0.0, 0.0).isEmpty());
    EXPECT_FALSE(Tristimulus(-0.0, 0.0, -0.0, 0.0).isValid());
    EXPECT_TRUE(Tristimulus(0, 1e-300, 0, 0).isValid());

    // Only the variant reader can store an infinity.
    QVariantMap map;
    map.insert(QStringLiteral("Xr"), kInf);
    map.insert(QStringLiteral("Y"), 1.0);
    Tristimulus read;
    QVariant(map) >> read;
    EXPECT_EQ(read.Xr(), kInf);
    EXPECT_FALSE(read.isEmpty());
    EXPECT_FALSE(read.isValid());
}

// ---------------------------------------------------------------------------
// Equality works on 1 + value, to twelve digits, and ignores the attributes.

struct EqualityCase {
    const char *name;
    Tristimulus a;
    Tristimulus b;
    bool equal;
};

class TristimulusEquality : public testing::TestWithParam<EqualityCase>
{};

TEST_P(TristimulusEquality, ComparesRelativelyToTwelveDigits)
{
    const EqualityCase &c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a.isEqual(c.b), c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Tristimulus, TristimulusEquality,
    testing::Values(EqualityCase{"rounding", Tristimulus(1, 2, 3), Tristimulus(1 + 1e-15, 2, 3), true},
                    EqualityCase{"nearZeroIsAbsolute", Tristimulus(0, 0, 0), Tristimulus(1e-13, 0, 0), true},
                    EqualityCase{"zeroAgainstTenDigits", Tristimulus(0, 0, 0), Tristimulus(0, 0, 1e-11), false},
                    EqualityCase{"largeWithinTwelveDigits", Tristimulus(1e6, 1e6, 1e6),
                                 Tristimulus(1e6, 1e6 * (1 + 1e-13), 1e6), true},
                    EqualityCase{"largeBeyondTwelveDigits", Tristimulus(1e6, 1e6, 1e6),
                                 Tristimulus(1e6, 1e6 * (1 + 1e-11), 1e6), false},
                    EqualityCase{"lobesAreComparedApart", Tristimulus(1, 1, 2, 3), Tristimulus(2, 0, 2, 3), false},
                    EqualityCase{"attributesIgnored", Tristimulus(5.0), Tristimulus(0, 5, 0), true},
                    // 1 + a = 0 for a = -1: nothing is within a zero tolerance but itself.
                    EqualityCase{"minusOne", Tristimulus(-1, 0, 0), Tristimulus(-1 + 1e-15, 0, 0), false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Arithmetic and normalisation

TEST(Tristimulus, ArithmeticActsOnAllFourPartsAndKeepsTheAttributes)
{
    Tristimulus t(2, 1, 4, 5);
    t *= 2.0;
    expectValue(t, 4, 2, 8, 10, 0);
    t /= 4.0;
    expectValue(t, 1, 0.5, 2, 2.5, 0);
    t += Tristimulus(1, 1, 1, 1);
    expectValue(t, 2, 1.5, 3, 3.5, 0);
    t -= Tristimulus(1, 0.5, 1, 0.5);
    expectValue(t, 1, 1, 2, 3, 0);
    t *= Tristimulus(3, 2, 1, 2);
    expectValue(t, 3, 2, 2, 6, 0);
    t /= Tristimulus(3, 2, 2, 3);
    expectValue(t, 1, 1, 1, 2, 0);

    Tristimulus y(4.0);
    y *= 2.0;
    EXPECT_EQ(y.attributes(), Tristimulus::YOnly);

    // No zero test: IEEE arithmetic, and the value is no longer valid.
    Tristimulus divided(1, 0, 1, 1);
    divided /= 0.0;
    EXPECT_EQ(divided.Xr(), kInf);
    EXPECT_TRUE(std::isnan(divided.Xb())) << "0 / 0";
    EXPECT_FALSE(divided.isValid());
}

TEST(Tristimulus, NormalizeScalesTheObjectItself)
{
    Tristimulus t(2, 1, 4, 5);
    const Tristimulus result = t.normalize(100);
    expectValue(t, 50, 25, 100, 125, 0);
    expectValue(result, 50, 25, 100, 125, 0);

    Tristimulus unit(2, 1, 4, 5);
    unit.normalize();
    expectValue(unit, 0.5, 0.25, 1, 1.25, 0);

    Tristimulus yOnly(8.0);
    EXPECT_EQ(yOnly.normalize(2).attributes(), Tristimulus::YOnly);
    EXPECT_EQ(yOnly.Y(), 2.0);

    for (double Y : {0.0, -4.0}) {
        Tristimulus same(2, 1, Y, 5);
        const Tristimulus copy = same.normalize(100);
        expectValue(same, 2, 1, Y, 5, 0);
        expectValue(copy, 2, 1, Y, 5, 0);
    }
}

TEST(Tristimulus, VectorFormsUseTheSumOfTheLobes)
{
    const Tristimulus t(3, 1, 2, 6);
    const Vector3D absolute = t.toVector3D(false);
    EXPECT_EQ(absolute, Vector3D(4, 2, 6));
    const Vector3D relative = t.toVector3D(true);
    EXPECT_EQ(relative, Vector3D(2, 1, 3));
    EXPECT_EQ(Tristimulus(1, 0, 1).toVector3D(true).x(), kInf) << "no zero test";
}

TEST(Tristimulus, ChromaticityUsesTheSumOfTheLobes)
{
    const Tristimulus split(60.0, 35.047, 100.0, 108.883);
    const Tristimulus whole(95.047, 100.0, 108.883);
    EXPECT_DOUBLE_EQ(split.CIExy().x(), whole.CIExy().x());
    EXPECT_DOUBLE_EQ(split.CIEuv().x(), whole.CIEuv().x());
    EXPECT_DOUBLE_EQ(split.CIEupvp().y(), whole.CIEupvp().y());
    EXPECT_NEAR(whole.CIExy().x(), 0.31273, 5e-6);
    EXPECT_NEAR(whole.CIExy().y(), 0.32902, 5e-6);
}

TEST(Tristimulus, DeltaCIEuvIsTheDistanceInUv)
{
    // u = 4X / (X + 15Y + 3Z), v = 6Y / (X + 15Y + 3Z): with Y = 1 and
    // X + 3Z = 5 the denominator is 20, so u = X / 5 and v = 0.3.
    const Tristimulus a(1, 1, 4.0 / 3.0);
    const Tristimulus b(2, 1, 1);
    EXPECT_NEAR(Tristimulus::deltaCIEuv(a, b), 0.2, 1e-15);
    EXPECT_EQ(Tristimulus::deltaCIEuv(a, a), 0.0);
    EXPECT_NEAR(Tristimulus::deltaCIEuv(Tristimulus(), b), std::hypot(0.4, 0.3), 1e-15) << "zero gives uv (0, 0)";
}

TEST(Tristimulus, CopiesAreIndependent)
{
    Tristimulus a(1, 2, 3, 4);
    Tristimulus b(a);
    b.setY(20);
    Tristimulus c;
    c = a;
    c.setZ(40);
    expectValue(a, 1, 2, 3, 4, 0);
    expectValue(b, 1, 2, 20, 4, 0);
    expectValue(c, 1, 2, 3, 40, 0);
    Tristimulus moved(std::move(b));
    expectValue(moved, 1, 2, 20, 4, 0);
    b = a; // a moved-from value may be assigned
    expectValue(b, 1, 2, 3, 4, 0);
}

// ---------------------------------------------------------------------------
// Variant and data-stream forms

TEST(Tristimulus, VariantFormIsAMapWithAnUnsignedCharAttributes)
{
    QVariant variant;
    variant << Tristimulus(1.5, 0.25, 2, 3);
    ASSERT_EQ(variant.userType(), int(QMetaType::QVariantMap));
    const QVariantMap map = variant.toMap();
    EXPECT_EQ(map.keys(),
              (QStringList{QStringLiteral("Attributes"), QStringLiteral("Xb"), QStringLiteral("Xr"),
                           QStringLiteral("Y"), QStringLiteral("Z")}));
    for (const char *key : {"Xr", "Xb", "Y", "Z"})
        EXPECT_EQ(map.value(QString::fromLatin1(key)).userType(), int(QMetaType::Double)) << key;
    EXPECT_EQ(map.value(QStringLiteral("Attributes")).userType(), 37) << "QMetaType::UChar";
    EXPECT_EQ(map.value(QStringLiteral("Xb")).toDouble(), 0.25);

    QVariant yOnly;
    yOnly << Tristimulus(7.0);
    EXPECT_EQ(yOnly.toMap().value(QStringLiteral("Attributes")).value<uchar>(), uchar(1));

    Tristimulus back;
    yOnly >> back;
    expectValue(back, 0, 0, 7, 0, Tristimulus::YOnly);
}

TEST(Tristimulus, VariantReaderConvertsAndKeepsAttributesWithoutTheirKey)
{
    QVariantMap map;
    map.insert(QStringLiteral("Xr"), QStringLiteral("2.5")); // converted
    map.insert(QStringLiteral("Y"), 4);                      // converted
    map.insert(QStringLiteral("Z"), QStringLiteral("n/a"));  // not convertible: 0
    // "Xb" missing: 0; "Attributes" missing: left as it was.
    Tristimulus t(9.0);
    QVariant(map) >> t;
    expectValue(t, 2.5, 0, 4, 0, Tristimulus::YOnly);

    map.insert(QStringLiteral("Attributes"), 0);
    QVariant(map) >> t;
    EXPECT_EQ(t.attributes(), 0);

    map.insert(QStringLiteral("Xr"), kNaN); // stored as read
    QVariant(map) >> t;
    EXPECT_TRUE(std::isnan(t.Xr()));
}

TEST(Tristimulus, DataStreamRoundTripsAndIgnoresATruncatedStream)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Tristimulus(1.25, -0.5, 3, 4) << Tristimulus(6.0);
    }
    QDataStream in(bytes);
    Tristimulus first;
    Tristimulus second;
    in >> first >> second;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    expectValue(first, 1.25, -0.5, 3, 4, 0);
    expectValue(second, 0, 0, 6, 0, Tristimulus::YOnly);

    // The stream holds exactly the variant (no header of the library's own).
    QVariant variant;
    QDataStream plain(bytes);
    plain >> variant;
    EXPECT_EQ(variant.toMap().value(QStringLiteral("Xr")).toDouble(), 1.25);

    QDataStream truncated(bytes.left(bytes.size() / 4));
    Tristimulus kept(1, 2, 3);
    truncated >> kept;
    EXPECT_NE(truncated.status(), QDataStream::Ok);
    expectValue(kept, 1, 0, 2, 3, 0);
}

// ---------------------------------------------------------------------------
// Spectrum::toTristimulus

TEST(SpectrumTristimulus, ObserverWithoutTablesGivesZero)
{
    const Spectrum flat(380, 780, 1, 1.0);
    for (auto type : {NoStandardObserver, ColorMatchingFunctionType(-1), ColorMatchingFunctionType(4)}) {
        const Tristimulus t = flat.toTristimulus(type);
        expectValue(t, 0, 0, 0, 0, 0);
        EXPECT_TRUE(Spectrum::toTristimulus(flat, type).isEmpty());
    }
    EXPECT_TRUE(Tristimulus::fromSpectrum(flat, NoStandardObserver).isEmpty());
    EXPECT_TRUE(Spectrum().toTristimulus(CIE1931).isEmpty());
    EXPECT_TRUE(Spectrum(380, 780, 1, QVector<double>(10, 1.0)).toTristimulus(CIE1931).isEmpty())
        << "too few amplitudes: invalid";
}

TEST(SpectrumTristimulus, EqualEnergySpectrumIsKmTimesTheTableSums)
{
    // Sums of the published table (data/cie), not of the library's copy.
    const char *columns[] = {"x_bar", "y_bar", "z_bar"};
    double sums[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const CieColumn column = readCieColumn("cie1931_2deg_1nm.csv", columns[k]);
        ASSERT_TRUE(column.error.isEmpty()) << column.error.toStdString();
        for (double value : column.values)
            sums[k] += value;
    }
    const Tristimulus t = Spectrum(360, 830, 1, 1.0).toTristimulus(CIE1931);
    EXPECT_NEAR(t.X(), kKm * sums[0], 1e-12 * kKm * sums[0]);
    EXPECT_NEAR(t.Y(), kKm * sums[1], 1e-12 * kKm * sums[1]);
    EXPECT_NEAR(t.Z(), kKm * sums[2], 1e-12 * kKm * sums[2]);
    EXPECT_EQ(t.Xb(), 0.0);
    EXPECT_TRUE(t.isTristimulus());
    // The illuminant E chromaticity, to the table's accuracy.
    EXPECT_NEAR(t.CIExy().x(), 1.0 / 3.0, 1e-4);
    EXPECT_NEAR(t.CIExy().y(), 1.0 / 3.0, 1e-4);
    EXPECT_EQ(Tristimulus::fromSpectrum(Spectrum(360, 830, 1, 1.0), CIE1931), t);
}

TEST(SpectrumTristimulus, CoarserGridSamplesTheTablesAtItsWavelengths)
{
    // 1.0 on 380–780 nm at 5 nm: Y = Km · 5 · Σ ȳ at every fifth wavelength.
    const CieColumn yBar = readCieColumn("cie1931_2deg_1nm.csv", "y_bar");
    ASSERT_TRUE(yBar.error.isEmpty());
    double every5 = 0.0;
    double every1 = 0.0;
    for (int nm = 380; nm <= 780; ++nm) {
        const double value = yBar.values.at(nm - 360);
        every1 += value;
        if (nm % 5 == 0)
            every5 += value;
    }
    const double Y5 = Spectrum(380, 780, 5, 1.0).toTristimulus(CIE1931).Y();
    const double Y1 = Spectrum(380, 780, 1, 1.0).toTristimulus(CIE1931).Y();
    EXPECT_NEAR(Y5, kKm * 5 * every5, 1e-12 * Y5);
    EXPECT_NEAR(Y1, kKm * every1, 1e-12 * Y1);
    EXPECT_NEAR(Y5 / Y1, 1.0, 1e-3) << "differ only by the sampling of ȳ";
}

// Published CIE 15 chromaticities of the standard illuminants, computed here
// from their tabulated spectra (data/cie) with both observers.
struct IlluminantCase {
    const char *name;
    const char *file;
    const char *column;
    ColorMatchingFunctionType observer;
    double x, y;
};

class PublishedChromaticity : public testing::TestWithParam<IlluminantCase>
{};

// CIE 15 rounds to five decimals and sums at 5 nm; the last digit depends on
// the range and interval of the sum (360–830 or 380–780 nm, 5 or 1 nm) by up
// to 2e-5 for the 2° observer, so that is the tolerance.
TEST_P(PublishedChromaticity, MatchesCie15ToFivePlaces)
{
    const IlluminantCase &c = GetParam();
    const CieColumn column = readCieColumn(c.file, c.column);
    ASSERT_TRUE(column.error.isEmpty()) << column.error.toStdString();
    const QPointF xy = cieSpectrum(column).toTristimulus(c.observer).CIExy();
    EXPECT_NEAR(xy.x(), c.x, 2e-5);
    EXPECT_NEAR(xy.y(), c.y, 2e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cie15, PublishedChromaticity,
    testing::Values(IlluminantCase{"A2", "cie_illuminant_A_1nm.csv", "A", CIE1931, 0.44757, 0.40745},
                    IlluminantCase{"D65_2", "cie_illuminant_D65_1nm.csv", "D65", CIE1931, 0.31271, 0.32902},
                    IlluminantCase{"D65_2at5nm", "cie_illuminant_D65_5nm.csv", "D65", CIE1931, 0.31271, 0.32902},
                    IlluminantCase{"A10", "cie_illuminant_A_1nm.csv", "A", CIE1964, 0.45117, 0.40594},
                    IlluminantCase{"D65_10", "cie_illuminant_D65_1nm.csv", "D65", CIE1964, 0.31382, 0.33100}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SpectrumTristimulus, CctOfTheStandardIlluminants)
{
    const CieColumn a = readCieColumn("cie_illuminant_A_1nm.csv", "A");
    const CieColumn d65 = readCieColumn("cie_illuminant_D65_1nm.csv", "D65");
    ASSERT_TRUE(a.error.isEmpty() && d65.error.isEmpty());
    // CIE 15: A is a Planckian radiator at 2856 K; D65 has a CCT of about
    // 6504 K. Interpolating between isotemperature lines 10 mired apart reads
    // D65 some 5 K low (an exact search along the Planckian locus gives
    // 6502.7 K for this spectrum and observer).
    EXPECT_NEAR(cieSpectrum(a).toTristimulus(CIE1931).CCT(), 2856.0, 1.5);
    EXPECT_NEAR(cieSpectrum(d65).toTristimulus(CIE1931).CCT(), 6504.0, 8.0);
    EXPECT_EQ(Tristimulus().CCT(), 0.0) << "outside the isotemperature table";
}

// The single pass over the grid must give what the literal definition gives:
// Km · integral(spectrum * table) with the table resampled by the product.
struct GridCase {
    const char *name;
    double start, end, delta;
    ColorMatchingFunctionType observer;
};

class TristimulusOnGrid : public testing::TestWithParam<GridCase>
{};

TEST_P(TristimulusOnGrid, EqualsTheProductWithTheResampledTables)
{
    const GridCase &c = GetParam();
    const int n = Spectrum::length(c.start, c.end, c.delta);
    QVector<double> amplitudes(n);
    for (int i = 0; i < n; ++i)
        amplitudes[i] = 1.0 + 0.5 * std::sin(0.05 * i) + 1e-3 * (i % 7);
    const Spectrum s(c.start, c.end, c.delta, amplitudes);

    const Tristimulus t = s.toTristimulus(c.observer);
    const double X = kKm * Spectrum::integral(s * CIE::CIEXSpectrum(c.observer));
    const double Y = kKm * Spectrum::integral(s * CIE::CIEYSpectrum(c.observer));
    const double Z = kKm * Spectrum::integral(s * CIE::CIEZSpectrum(c.observer));
    EXPECT_EQ(t.X(), X);
    EXPECT_EQ(t.Y(), Y);
    EXPECT_EQ(t.Z(), Z);
    EXPECT_GT(t.Y(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, TristimulusOnGrid,
    testing::Values(
        GridCase{"at1nm", 380, 780, 1, CIE1931}, GridCase{"at5nm", 380, 780, 5, CIE1931},
        GridCase{"tableGrid", 360, 1100, 1, CIE1931}, GridCase{"halfNanometre", 380.5, 779.5, 0.5, CIE1931},
        GridCase{"irregularStep", 371.3, 808.9, 0.7, CIE1964}, GridCase{"beyondTheTable", 300, 1200, 2, CIE1964},
        GridCase{"endOffTheGrid", 380, 781.5, 3, CIE1931}, GridCase{"juddVosAt1nm", 375, 830, 1, JuddVos},
        GridCase{"juddVosAt5nm", 380, 825, 5, JuddVos}, GridCase{"singleSegment", 555, 556, 1, CIE1931},
        GridCase{"startsOnTheFirstNode", 360, 830, 5, CIE1931}, GridCase{"skipsNodes", 380.5, 780, 7.25, CIE1931},
        GridCase{"juddVosAt10nm", 370, 830, 10, JuddVos}, GridCase{"juddVosOffNodes", 381, 824, 7, JuddVos}),
    [](const auto &info) { return std::string(info.param.name); });

// An independent implementation of the definition: numpy's linear
// interpolation of the published tables (zero outside them) onto the grid.
TEST(SpectrumTristimulus, AgreesWithNumpyInterpolationOfThePublishedTables)
{
    static const char script[] = R"PY(
import sys, numpy as np
root = sys.argv[1] + "/data/cie/"
tables = {1931: "cie1931_2deg_1nm.csv", 1964: "cie1964_10deg_1nm.csv", 3: "juddvos_2deg_5nm.csv"}
for line in sys.stdin.read().strip().splitlines():
    obs, start, end, delta = line.split()
    start, end, delta = float(start), float(end), float(delta)
    t = np.loadtxt(root + tables[int(obs)], delimiter=",", skiprows=1)
    if int(obs) == 1964:
        t[0, 2:] = 0.0  # the library sets ybar10(360) and zbar10(360) to 0
    n = int((end - start) / delta + 1)
    w = start + delta * np.arange(n)
    s = 1.0 + 0.5 * np.sin(0.05 * np.arange(n))
    xyz = [683.002 * delta * np.sum(s * np.interp(w, t[:, 0], t[:, k], left=0.0, right=0.0)) for k in (1, 2, 3)]
    print("%.17g %.17g %.17g" % tuple(xyz))
)PY";
    struct Case {
        ColorMatchingFunctionType observer;
        int code;
        double start, end, delta;
    };
    const Case cases[] = {{CIE1931, 1931, 380, 780, 5}, {CIE1931, 1931, 380.25, 779.75, 0.5},
                          {CIE1964, 1964, 360, 830, 1}, {CIE1964, 1964, 371.3, 808.9, 0.7},
                          {JuddVos, 3, 370, 830, 1},    {JuddVos, 3, 382.5, 822.5, 2.5}};
    QByteArray input;
    for (const Case &c : cases)
        input += QByteArray::number(c.code) + ' ' + QByteArray::number(c.start, 'g', 17) + ' '
            + QByteArray::number(c.end, 'g', 17) + ' ' + QByteArray::number(c.delta, 'g', 17) + '\n';
    const PythonResult python = runReferencePython(script, input);
    if (!python.available)
        GTEST_SKIP() << python.message.toStdString();
    ASSERT_TRUE(python.ran) << python.message.toStdString();
    const QVector<QVector<double>> rows = parseRows(python.output);
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    for (int k = 0; k < rows.size(); ++k) {
        const Case &c = cases[k];
        const int n = Spectrum::length(c.start, c.end, c.delta);
        QVector<double> amplitudes(n);
        for (int i = 0; i < n; ++i)
            amplitudes[i] = 1.0 + 0.5 * std::sin(0.05 * i);
        const Tristimulus t = Spectrum(c.start, c.end, c.delta, amplitudes).toTristimulus(c.observer);
        ASSERT_EQ(rows[k].size(), 3);
        const double expected[3] = {rows[k][0], rows[k][1], rows[k][2]};
        const double actual[3] = {t.X(), t.Y(), t.Z()};
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual[j], expected[j], 1e-9 * std::fabs(expected[j])) << "case " << k << " component " << j;
    }
}

TEST(SpectrumTristimulus, NormalizeReturnsAScaledCopy)
{
    const CieColumn d65 = readCieColumn("cie_illuminant_D65_5nm.csv", "D65");
    ASSERT_TRUE(d65.error.isEmpty());
    const Spectrum s = cieSpectrum(d65);
    const Spectrum normalized = s.normalize(100.0, CIE1931);
    EXPECT_NEAR(normalized.toTristimulus(CIE1931).Y(), 100.0, 1e-10);
    EXPECT_EQ(s, cieSpectrum(d65)) << "the spectrum itself is unchanged";
    EXPECT_NEAR(normalized[100] / s[100], 100.0 / s.toTristimulus(CIE1931).Y(), 1e-15);

    const Spectrum dark(380, 780, 5, 0.0);
    EXPECT_EQ(dark.normalize(100.0, CIE1931), dark);
    EXPECT_EQ(s.normalize(100.0, NoStandardObserver), s) << "Y = 0 without tables";
    const Spectrum negative(380, 780, 5, -1.0);
    EXPECT_EQ(negative.normalize(100.0, CIE1931), negative);
}

} // namespace

// normalize() of a value with a Y of 5e-324 used to give X = NaN (0 * inf)
// and Y = Z = inf. A factor that cannot give finite values leaves the value
// unchanged, as a Y that is not positive does.
TEST(Tristimulus, NormalizeNeverGivesValuesThatAreNotFinite)
{
    Tristimulus tiny(0, 5e-324, 1);
    const Tristimulus result = tiny.normalize();
    for (const Tristimulus &t : {tiny, result}) {
        EXPECT_EQ(t.X(), 0.0);
        EXPECT_EQ(t.Y(), 5e-324);
        EXPECT_EQ(t.Z(), 1.0);
    }
    Tristimulus huge(1e300, 1, 2);
    huge.normalize(1e10);
    EXPECT_EQ(huge.X(), 1e300);
    EXPECT_EQ(huge.Y(), 1.0);
    // A tiny Y that still gives finite values is scaled.
    Tristimulus small(1e-300, 1e-300, 2e-300);
    small.normalize(100);
    EXPECT_DOUBLE_EQ(small.Y(), 100.0);
    EXPECT_DOUBLE_EQ(small.Z(), 200.0);
}

TEST(Tristimulus, SpectrumNormalizeStaysFinite)
{
    // Y about 1e-320: value / Y overflows; the copy stays unscaled.
    const Spectrum faint(380, 780, 5, 1e-323);
    const Spectrum normalized = faint.normalize(100.0, CIE1931);
    EXPECT_EQ(normalized, faint);
    const Spectrum lamp(380, 780, 5, 1e-3);
    EXPECT_NEAR(lamp.normalize(100.0, CIE1931).toTristimulus(CIE1931).Y(), 100.0, 1e-9);
}
