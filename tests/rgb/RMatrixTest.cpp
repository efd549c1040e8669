#include "RgbTestSupport.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/RMatrix.h>

#include <gtest/gtest.h>

#include <QDataStream>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <utility>

using namespace Lumetra;
using RgbTestSupport::streamed;

namespace {

RMatrix sample()
{
    return RMatrix(QStringLiteral("probe 7"), 3, 1.02, 0.01, -0.003, -0.02, 0.99, 0.004, 0.001, -0.005, 1.07);
}

void expectSame(const RMatrix &actual, const RMatrix &expected)
{
    EXPECT_EQ(actual.name(), expected.name());
    EXPECT_EQ(actual.version(), expected.version());
    EXPECT_TRUE(static_cast<const Matrix3x3 &>(actual) == static_cast<const Matrix3x3 &>(expected));
}

TEST(RMatrix, ConstructorsFillRowByRow)
{
    const float f[3][3] = {{1.5f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.25f}};
    const RMatrix fromFloats(f);
    EXPECT_EQ(fromFloats(0, 0), 1.5);
    EXPECT_EQ(fromFloats(1, 0), 4.0);
    EXPECT_EQ(fromFloats(2, 2), 9.25);
    EXPECT_EQ(fromFloats.version(), 0);
    EXPECT_TRUE(fromFloats.name().isEmpty());
    EXPECT_TRUE(RMatrix().isIdentity());
    const RMatrix named(QStringLiteral("n"), 9, f);
    EXPECT_EQ(named(0, 1), 2.0);
    EXPECT_EQ(named.version(), 9);
    // An RMatrix given as the matrix takes the new name and version.
    const RMatrix renamed(QStringLiteral("other"), 4, sample());
    EXPECT_EQ(renamed.name(), QStringLiteral("other"));
    EXPECT_EQ(renamed.version(), 4);
    EXPECT_EQ(renamed(2, 2), 1.07);
    const std::unique_ptr<RMatrix> clone(sample().clone());
    expectSame(*clone, sample());
}

TEST(RMatrix, IdentityCorrectionKeepsTheReading)
{
    const Tristimulus t(30.0, 40.0, 50.0);
    const Tristimulus c = RMatrix().correct(t);
    EXPECT_NEAR(c.CIExy().x(), t.CIExy().x(), 1e-15);
    EXPECT_NEAR(c.CIExy().y(), t.CIExy().y(), 1e-15);
    EXPECT_NEAR(c.Y(), 40.0, 1e-13);
}

// Also for degenerate readings: X + Y + Z = 0 (quantised dark readings) and
// a matrix whose columns sum to 0 have no corrected chromaticity, and gave
// (0, Y, 0) or zeros before.
TEST(RMatrix, CorrectionIsTheMatrixAppliedToTheReading)
{
    // Columns summing to 0: the corrected X + Y + Z of every reading is 0.
    const RMatrix zeroSums(1.0, 0.0, 0.5, 0.0, 1.0, 0.5, -1.0, -1.0, -1.0);
    struct Case {
        const char *name;
        RMatrix m;
        Tristimulus t;
    };
    const Case cases[] = {
        {"white", sample(), Tristimulus(30.0, 40.0, 50.0)},
        {"red", sample(), Tristimulus(41.2, 21.3, 1.9)},
        {"blue", sample(), Tristimulus(18.0, 7.2, 95.0)},
        {"darkQuantised", sample(), Tristimulus(1.0, 0.0, -1.0)},
        {"darkSumZero", sample(), Tristimulus(2.0, -1.0, -1.0)},
        {"columnsSumToZero", zeroSums, Tristimulus(30.0, 40.0, 50.0)},
        {"columnsSumToZeroDark", zeroSums, Tristimulus(1.0, 0.0, -1.0)},
    };
    for (const Case &c : cases) {
        const Vector3D expected = c.m * c.t.toVector3D(false);
        const Tristimulus corrected = c.m.correct(c.t);
        EXPECT_NEAR(corrected.X(), expected.x(), 1e-12) << c.name;
        EXPECT_NEAR(corrected.Y(), expected.y(), 1e-12) << c.name;
        EXPECT_NEAR(corrected.Z(), expected.z(), 1e-12) << c.name;
    }
    // Nothing to correct: zeros, not NaN.
    const Tristimulus zero = sample().correct(Tristimulus());
    EXPECT_TRUE(zero.isEmpty());
}

TEST(RMatrix, VariantCarriesNameVersionAndElements)
{
    QVariant v;
    v << sample();
    RMatrix back;
    v >> back;
    expectSame(back, sample());

    QDataStream in(streamed(sample()));
    RMatrix fromStream;
    in >> fromStream;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    expectSame(fromStream, sample());
}

TEST(RMatrix, ForeignOrOldVariantsLeaveTheMatrix)
{
    QVariantMap eight;
    eight.insert(QStringLiteral("Elements"), QVariantList{1, 2, 3, 4, 5, 6, 7, 8});
    QVariantMap words;
    words.insert(QStringLiteral("Elements"), QVariantList{1, 2, 3, 4, QStringLiteral("five"), 6, 7, 8, 9});
    words.insert(QStringLiteral("Version"), 70000);
    words.insert(QStringLiteral("Name"), QVariantList{1});
    const QVariant cases[] = {QVariant(QVariantMap()), QVariant(), QVariant(QStringLiteral("text")), QVariant(eight),
                              QVariant(words)};
    for (const QVariant &v : cases) {
        RMatrix target = sample();
        v >> target;
        expectSame(target, sample());
    }
    // What older versions wrote: an empty map.
    QDataStream in(streamed(QVariant(QVariantMap())));
    RMatrix target = sample();
    in >> target;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    expectSame(target, sample());

    const QByteArray bytes = streamed(sample());
    for (int cut : {0, 5, bytes.size() / 2, bytes.size() - 1}) {
        QDataStream truncated(bytes.left(cut));
        RMatrix kept(QStringLiteral("kept"), 1, Matrix3x3());
        truncated >> kept;
        EXPECT_NE(truncated.status(), QDataStream::Ok);
        EXPECT_EQ(kept.name(), QStringLiteral("kept"));
        EXPECT_TRUE(kept.isIdentity());
    }
}

TEST(RMatrix, MovedFromIsDefault)
{
    RMatrix source = sample();
    RMatrix moved(std::move(source));
    expectSame(moved, sample());
    // NOLINTBEGIN(bugprone-use-after-move)
    expectSame(source, RMatrix());
    source.setName(QStringLiteral("again"));
    EXPECT_EQ(source.name(), QStringLiteral("again"));
    RMatrix assigned;
    assigned = std::move(moved);
    expectSame(assigned, sample());
    expectSame(moved, RMatrix());
    QVariant v;
    v << moved;
    RMatrix back = sample();
    v >> back;
    expectSame(back, RMatrix());
    // NOLINTEND(bugprone-use-after-move)
}

} // namespace
