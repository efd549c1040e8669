#include "RgbTestSupport.h"

#include <lumetra/rgb/ColorProfile.h>

#include <gtest/gtest.h>

#include <QDataStream>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <limits>
#include <utility>

using namespace Lumetra;
using RgbTestSupport::srgb;
using RgbTestSupport::streamed;

namespace {

const Tristimulus kRed(0.4124, 0.2126, 0.0193);
const Tristimulus kGreen(0.3576, 0.7152, 0.1192);
const Tristimulus kBlue(0.1805, 0.0722, 0.9505);
const Tristimulus kWhite(0.9505, 1.0, 1.089);

ColorProfile named(const QString &name)
{
    return ColorProfile(name, kRed, kGreen, kBlue, kWhite, 2.4, ColorProfile::GammaCompanding);
}

} // namespace

TEST(ColorProfile, DefaultIsEmptyAndNotValid)
{
    const ColorProfile p;
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.isGamutEmpty());
    EXPECT_FALSE(p.isGamutValid());
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(p.gamma(), 1.0);
    EXPECT_EQ(p.companding(), ColorProfile::NoCompanding);
}

TEST(ColorProfile, ChromaticityConstructorsStoreTristimulus)
{
    const ColorProfile eight(QStringLiteral("p"), 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290);
    EXPECT_DOUBLE_EQ(eight.red().X(), 0.64 / 0.33);
    EXPECT_EQ(eight.red().Y(), 1.0);
    EXPECT_NEAR(eight.red().Z(), 0.03 / 0.33, 1e-15);
    EXPECT_EQ(eight.gamma(), 1.0);
    EXPECT_EQ(eight.companding(), ColorProfile::NoCompanding);
    EXPECT_TRUE(eight.description().isEmpty());

    const ColorProfile twelve(QStringLiteral("p"), 0.64, 0.33, 0.5, 0.30, 0.60, 2.0, 0.15, 0.06, 0.25, 0.3127, 0.3290,
                              100.0, 2.2, ColorProfile::sRGBCompanding);
    EXPECT_EQ(twelve.red().Y(), 0.5);
    EXPECT_DOUBLE_EQ(twelve.red().X(), 0.64 * 0.5 / 0.33);
    EXPECT_DOUBLE_EQ(twelve.red().Z(), (1.0 - 0.64 - 0.33) * 0.5 / 0.33);
    EXPECT_EQ(twelve.white().Y(), 100.0);
    EXPECT_EQ(twelve.gamma(), 2.2);
    EXPECT_EQ(twelve.companding(), ColorProfile::sRGBCompanding);
}

TEST(ColorProfile, ZeroOrNaNChromaticityStoresZeroXAndZ)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ColorProfile p(QStringLiteral("bad"), 0.64, 0.0, nan, nan, 0.15, 0.06, 0.3127, 0.3290);
    EXPECT_EQ(p.red().X(), 0.0);
    EXPECT_EQ(p.red().Y(), 1.0);
    EXPECT_EQ(p.red().Z(), 0.0);
    EXPECT_EQ(p.green().X(), 0.0);
    EXPECT_EQ(p.green().Z(), 0.0);
}

TEST(ColorProfile, ValidityNeedsNameButNotDescription)
{
    ColorProfile p = named(QStringLiteral("display"));
    EXPECT_TRUE(p.isValid());
    EXPECT_TRUE(p.isGamutValid());
    p.setName(QString());
    EXPECT_FALSE(p.isValid());
    EXPECT_TRUE(p.isGamutValid());

    ColorProfile yOnly = named(QStringLiteral("display"));
    yOnly.setGreen(Tristimulus(0.7152));
    EXPECT_FALSE(yOnly.isValid());
    EXPECT_FALSE(yOnly.isGamutValid());
    ColorProfile noWhite = named(QStringLiteral("display"));
    noWhite.setWhite(Tristimulus());
    EXPECT_FALSE(noWhite.isValid());
    EXPECT_TRUE(noWhite.isGamutValid());
}

TEST(ColorProfile, SimilarIgnoresNamesEqualDoesNot)
{
    const ColorProfile a = named(QStringLiteral("a"));
    ColorProfile b(QStringLiteral("b"), a);
    EXPECT_EQ(b.gamma(), 2.4);
    EXPECT_TRUE(a.isSimilar(b));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    b.setName(QStringLiteral("a"));
    EXPECT_TRUE(a == b);
    b.setDescription(QStringLiteral("x"));
    EXPECT_FALSE(a == b);

    ColorProfile c = a;
    c.setGamma(2.4 + 1e-14);
    EXPECT_TRUE(a == c);
    c.setGamma(2.5);
    EXPECT_FALSE(a.isSimilar(c));
    c = a;
    c.setCompanding(ColorProfile::sRGBCompanding);
    EXPECT_FALSE(a.isSimilar(c));
}

TEST(ColorProfile, VariantRoundTripKeepsEveryField)
{
    ColorProfile original = named(QStringLiteral("Ünïcode ✓"));
    original.setDescription(QStringLiteral("a display"));
    QVariant v;
    v << original;
    const QVariantMap map = v.toMap();
    EXPECT_EQ(map.size(), 8);
    EXPECT_EQ(map.value(QStringLiteral("Companding")).userType(), 40); // QMetaType::SChar
    ColorProfile back;
    v >> back;
    EXPECT_TRUE(back == original);
}

TEST(ColorProfile, CompandingKeepsItsLowByteSigned)
{
    ColorProfile p = named(QStringLiteral("p"));
    p.setCompanding(static_cast<ColorProfile::Companding>(200));
    QVariant v;
    v << p;
    ColorProfile back;
    v >> back;
    EXPECT_EQ(static_cast<int>(back.companding()), -56);
}

TEST(ColorProfile, MissingGammaAndCompandingKeepTargetValues)
{
    ColorProfile target = named(QStringLiteral("t"));
    QVariantMap map;
    map.insert(QStringLiteral("Name"), QStringLiteral("n"));
    QVariant(map) >> target;
    EXPECT_EQ(target.name(), QStringLiteral("n"));
    EXPECT_EQ(target.gamma(), 2.4);
    EXPECT_EQ(target.companding(), ColorProfile::GammaCompanding);
    EXPECT_TRUE(target.red().isEmpty()); // always overwritten

    map.insert(QStringLiteral("Gamma"), QStringLiteral("not a number"));
    map.insert(QStringLiteral("Companding"), QStringLiteral("x"));
    QVariant(map) >> target;
    EXPECT_EQ(target.gamma(), 0.0);
    EXPECT_EQ(target.companding(), ColorProfile::NoCompanding);
}

TEST(ColorProfile, WrongVariantTypesReadAsEmpty)
{
    ColorProfile target = named(QStringLiteral("t"));
    QVariant(QStringLiteral("not a map")) >> target;
    EXPECT_TRUE(target.name().isEmpty());
    EXPECT_TRUE(target.isGamutEmpty());
    EXPECT_EQ(target.gamma(), 2.4);

    QVariantMap map;
    map.insert(QStringLiteral("Red"), 17);
    map.insert(QStringLiteral("Name"), QVariantList{1, 2});
    ColorProfile other = named(QStringLiteral("t"));
    QVariant(map) >> other;
    EXPECT_TRUE(other.red().isEmpty());
    EXPECT_TRUE(other.name().isEmpty());
}

TEST(ColorProfile, DataStreamRoundTripAndTruncation)
{
    const ColorProfile original = srgb();
    const QByteArray bytes = streamed(original);
    {
        QDataStream in(bytes);
        ColorProfile back;
        in >> back;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_TRUE(back == original);
        EXPECT_TRUE(in.atEnd());
    }
    for (int cut : {0, 3, bytes.size() / 2, bytes.size() - 1}) {
        QDataStream in(bytes.left(cut));
        ColorProfile target = named(QStringLiteral("kept"));
        in >> target;
        EXPECT_NE(in.status(), QDataStream::Ok) << cut;
        EXPECT_TRUE(target == named(QStringLiteral("kept"))) << cut;
    }
}

TEST(ColorProfile, MovedFromIsDefault)
{
    ColorProfile source = srgb();
    ColorProfile target(std::move(source));
    EXPECT_TRUE(target == srgb());
    EXPECT_TRUE(source == ColorProfile()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(source.isEmpty());
    source.setName(QStringLiteral("again"));
    EXPECT_EQ(source.name(), QStringLiteral("again"));

    ColorProfile assigned;
    assigned = std::move(target);
    EXPECT_TRUE(assigned == srgb());
    EXPECT_EQ(target.gamma(), 1.0); // NOLINT(bugprone-use-after-move)
    target = assigned;
    EXPECT_TRUE(target == srgb());
}
