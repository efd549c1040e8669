#include "RgbTestSupport.h"
#include "colorimetry/ColorimetryTestSupport.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/FourColorMatrix.h>

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

using namespace Lumetra;

namespace {

// Collects the messages of the four-colour trace while it lives.
class TraceCapture
{
public:
    TraceCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&TraceCapture::handler);
    }
    ~TraceCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtDebugMsg && qstrcmp(context.category, "lumetra.fourcolor") == 0)
            s_messages.append(text);
    }
    static QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

QStringList TraceCapture::s_messages;

// A display with sRGB primaries and a white of 120 cd/m² seen by the
// reference instrument, and by an instrument a few thousandths off that
// reads the white as 112.5 cd/m².
struct Display {
    double xr, yr, xg, yg, xb, yb, L, xw, yw;

    ColorProfile profile() const
    {
        return ColorProfile(QStringLiteral("display"), xr, yr, 1.0, xg, yg, 1.0, xb, yb, 1.0, xw, yw, L);
    }
    QByteArray line() const
    {
        return QByteArray::number(xr, 'g', 17) + ' ' + QByteArray::number(yr, 'g', 17) + ' '
            + QByteArray::number(xg, 'g', 17) + ' ' + QByteArray::number(yg, 'g', 17) + ' '
            + QByteArray::number(xb, 'g', 17) + ' ' + QByteArray::number(yb, 'g', 17) + ' '
            + QByteArray::number(L, 'g', 17) + ' ' + QByteArray::number(xw, 'g', 17) + ' '
            + QByteArray::number(yw, 'g', 17) + '\n';
    }
};

const Display kReference{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 120.0, 0.3127, 0.3290};
const Display kMeasured{0.642, 0.331, 0.297, 0.603, 0.151, 0.058, 112.5, 0.3140, 0.3305};

void expectFloatElements(const Matrix3x3 &m)
{
    for (unsigned i = 0; i < 9; ++i) {
        const double v = m(i / 3, i % 3);
        EXPECT_EQ(static_cast<double>(static_cast<float>(v)), v) << i;
    }
}

TEST(FourColorMatrix, DefaultTracesTheSingularReference)
{
    TraceCapture trace;
    FourColorMatrix m;
    EXPECT_TRUE(m.isIdentity());
    ASSERT_EQ(trace.messages().size(), 1);
    EXPECT_TRUE(trace.messages().at(0).startsWith(QStringLiteral("FourColorMatrix::FourColorMatrix(")));

    EXPECT_FALSE(m.ComputeRMatrix());
    EXPECT_TRUE(m.isIdentity());
    const QString ones = QStringLiteral("+1.000000e+00 +1.000000e+00 +1.000000e+00 ");
    const QStringList expected{
        QStringLiteral("Nrgb Matrix:"),      ones, ones, ones, QStringLiteral("Wrx 1.00000 Wry 1.00000 Wrz 1.00000"),
        QStringLiteral("Mrgb Matrix:"),      ones, ones, ones, QStringLiteral("Wmx 1.00000 Wmy 1.00000 Wmz 1.00000"),
        QStringLiteral("Reference Matrix:"), ones, ones, ones, QStringLiteral("Can not be Inverted")};
    EXPECT_EQ(trace.messages().mid(1), expected);
}

TEST(FourColorMatrix, TraceFollowsTheComputation)
{
    TraceCapture trace;
    const FourColorMatrix m(kReference.profile(), kMeasured.profile());
    const QStringList &t = trace.messages();
    ASSERT_GT(t.size(), 60);
    EXPECT_EQ(t.at(1), QStringLiteral("Nrgb Matrix:"));
    EXPECT_EQ(t.at(2), QStringLiteral("+6.400000e-01 +3.000000e-01 +1.500000e-01 "));
    EXPECT_EQ(t.at(5), QStringLiteral("Wrx 0.31270 Wry 0.32900 Wrz 0.35830"));
    EXPECT_EQ(t.at(11), QStringLiteral("Nrgb Inverted Matrix:"));
    EXPECT_TRUE(t.contains(QStringLiteral("Correction Matrix corrected for luminance = Kl * Nrgb * MrgbI:")));
    int factor = -1;
    for (int i = 0; i < t.size() && factor < 0; ++i)
        if (t.at(i).startsWith(QStringLiteral("Luminance correction factor = ")))
            factor = i;
    ASSERT_GT(factor, 2);
    EXPECT_TRUE(t.at(factor).endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(t.at(factor - 1).isEmpty() && t.at(factor - 2).isEmpty() && t.at(factor + 1).isEmpty());
    const int theory = t.indexOf(QStringLiteral("Theory Corrected:"));
    ASSERT_GT(theory, 0);
    EXPECT_EQ(t.at(theory - 1), QStringLiteral("============================================="));
    EXPECT_EQ(t.at(theory + 1), QStringLiteral("W: x = 0.31270, y = 0.32900, z = 0.35830, L= 1.200e+02"));
    EXPECT_EQ(t.at(theory + 2), QStringLiteral("R: x = 0.64000, y = 0.33000, z = 0.03000"));
    EXPECT_EQ(t.at(theory + 5), QStringLiteral("Current Measured Data:"));
    EXPECT_EQ(t.at(theory + 6), QStringLiteral("W: x = 0.31400, y = 0.33050, z = 0.35550, L= 1.125e+02"));
    // The corrected measurement: the reference data, the white with six digits of L.
    const QString prefix = QStringLiteral("W: x = 0.31270, y = 0.32900, z = 0.35830, L= ");
    const QString corrected = t.at(theory + 10);
    EXPECT_TRUE(corrected.startsWith(prefix)) << corrected.toStdString();
    EXPECT_EQ(corrected.size(), prefix.size() + 12) << corrected.toStdString(); // %.6e
    // The trace takes this luminance from the corrected white chromaticity
    // with the matrix's row 1, which is not the luminance the matrix gives
    // to the measured white: close to, but not exactly, 120.
    EXPECT_NEAR(corrected.mid(prefix.size()).toDouble(), 120.0, 0.01);
    EXPECT_EQ(t.at(theory + 11), QStringLiteral("R: x = 0.64000, y = 0.33000, z = 0.03000"));
    EXPECT_EQ(t.size(), theory + 14);
}

TEST(FourColorMatrix, LoggingRulesSilenceTheTrace)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumetra.fourcolor.debug=false"));
    {
        TraceCapture trace;
        const FourColorMatrix m(kReference.profile(), kMeasured.profile());
        EXPECT_TRUE(trace.messages().isEmpty());
        EXPECT_FALSE(m.isIdentity());
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST(FourColorMatrix, AgreesWithNumpyReference)
{
    const auto run = ColorimetryTestSupport::runReferencePython(
        "import sys\nsys.path.insert(0, sys.argv[1] + '/scripts')\nimport rgb_reference\n"
        "sys.exit(rgb_reference.main(['fourcolor']))\n",
        kReference.line() + kMeasured.line());
    if (!run.available)
        GTEST_SKIP() << run.message.toStdString();
    ASSERT_TRUE(run.ran) << run.message.toStdString();
    const QVector<QVector<double>> rows = ColorimetryTestSupport::parseRows(run.output);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows.at(0).size(), 9);
    const FourColorMatrix m(kReference.profile(), kMeasured.profile());
    for (int k = 0; k < 9; ++k) {
        const double expected = rows.at(0).at(k);
        // The float result: within its rounding of the double computation.
        EXPECT_NEAR(m(k / 3, k % 3), expected, 1e-6 * std::fmax(std::fabs(expected), 1e-2)) << k;
    }
    const Matrix3x3 debug = m.ComputeRMatrixDebug();
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(debug(k / 3, k % 3), rows.at(0).at(k), 1e-6) << k;
}

TEST(FourColorMatrix, MapsMeasuredColoursOntoTheReference)
{
    const FourColorMatrix m(kReference.profile(), kMeasured.profile());
    expectFloatElements(m);
    const ColorProfile measured = kMeasured.profile();
    const ColorProfile reference = kReference.profile();
    const Tristimulus from[4] = {measured.white(), measured.red(), measured.green(), measured.blue()};
    const Tristimulus to[4] = {reference.white(), reference.red(), reference.green(), reference.blue()};
    for (int c = 0; c < 4; ++c) {
        const Tristimulus corrected = m.correct(from[c]);
        EXPECT_NEAR(corrected.CIExy().x(), to[c].CIExy().x(), 2e-6) << c;
        EXPECT_NEAR(corrected.CIExy().y(), to[c].CIExy().y(), 2e-6) << c;
    }
    // The white comes out at the luminance the matrix was built for.
    EXPECT_NEAR(m.correct(measured.white()).Y(), 120.0, 120.0 * 1e-6);
    EXPECT_NEAR(m.YAdjustment(m), 1.0, 1e-6);
}

TEST(FourColorMatrix, EqualOrScaledMeasurements)
{
    const FourColorMatrix same(kReference.profile(), kReference.profile());
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_NEAR(same(i / 3, i % 3), i % 4 == 0 ? 1.0 : 0.0, 1e-6) << i;

    Display half = kReference;
    half.L = 60.0;
    const FourColorMatrix doubled(kReference.profile(), half.profile());
    for (unsigned i = 0; i < 9; ++i)
        EXPECT_NEAR(doubled(i / 3, i % 3), i % 4 == 0 ? 2.0 : 0.0, 2e-6) << i;
}

TEST(FourColorMatrix, NineValueSettersTakeRedBlueGreen)
{
    FourColorMatrix m;
    m.setReference(QStringLiteral("ref"), 0.64, 0.33, 0.15, 0.06, 0.30, 0.60, 120.0, 0.3127, 0.3290);
    const ColorProfile r = m.reference();
    EXPECT_EQ(r.name(), QStringLiteral("ref"));
    EXPECT_TRUE(r.red() == Tristimulus::fromYxy(1.0, 0.64, 0.33));
    EXPECT_TRUE(r.blue() == Tristimulus::fromYxy(1.0, 0.15, 0.06));
    EXPECT_TRUE(r.green() == Tristimulus::fromYxy(1.0, 0.30, 0.60));
    EXPECT_EQ(r.white().Y(), 120.0);
    m.setMeasurement(kMeasured.xr, kMeasured.yr, kMeasured.xb, kMeasured.yb, kMeasured.xg, kMeasured.yg, kMeasured.L,
                     kMeasured.xw, kMeasured.yw);
    const FourColorMatrix fromProfiles(kReference.profile(), kMeasured.profile());
    EXPECT_TRUE(static_cast<const Matrix3x3 &>(m) == static_cast<const Matrix3x3 &>(fromProfiles));
    EXPECT_TRUE(m.NMatrix() == fromProfiles.NMatrix());
}

bool allFinite(const Matrix3x3 &m)
{
    for (unsigned i = 0; i < 9; ++i)
        if (!std::isfinite(m(i / 3, i % 3)))
            return false;
    return true;
}

// Matrices that cannot be inverted leave the identity and say so.
TEST(FourColorMatrix, SingularPrimariesLeaveTheIdentity)
{
    struct Case {
        const char *name;
        Display measured;
    } cases[] = {
        // Primaries at the corners of the diagram and the white on the
        // red-green side: the weight of blue is exactly 0 and the scaled
        // measurement matrix singular.
        {"white_on_a_side", {1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 100.0, 0.5, 0.5}},
        {"equal_primaries", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 100.0, 0.3140, 0.3305}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture trace;
        FourColorMatrix m(kReference.profile(), kReference.profile());
        EXPECT_FALSE(m.isIdentity());
        EXPECT_TRUE(m.lastComputationSucceeded());
        const Display &d = c.measured;
        m.setMeasurement(d.xr, d.yr, d.xb, d.yb, d.xg, d.yg, d.L, d.xw, d.yw);
        EXPECT_TRUE(m.isIdentity());
        EXPECT_FALSE(m.lastComputationSucceeded());
        EXPECT_FALSE(m.ComputeRMatrix());
        EXPECT_TRUE(m.isIdentity());
        EXPECT_EQ(trace.messages().last(), QStringLiteral("Can not be Inverted"));
    }
    TraceCapture trace;
    FourColorMatrix side;
    EXPECT_FALSE(side.lastComputationSucceeded()); // nothing computed yet
    side.setReference(kReference.xr, kReference.yr, kReference.xb, kReference.yb, kReference.xg, kReference.yg,
                      kReference.L, kReference.xw, kReference.yw);
    side.setMeasurement(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 100.0, 0.5, 0.5);
    EXPECT_EQ(trace.messages().last(), QStringLiteral("Can not be Inverted"));
    EXPECT_EQ(trace.messages().at(trace.messages().size() - 5), QStringLiteral("Measurement Matrix:"));
}

// Nothing checks the divisions by the white's luminance and y: the numbers
// that are not finite go into the elements, as in the double-precision
// ComputeRMatrixDebug, and the trace runs to its end. These used to leave
// the identity, which passes readings through uncorrected without a sign,
// with the trace ending at the luminance factor.
TEST(FourColorMatrix, NonFiniteResultsReachTheElements)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        Display measured;
        // ComputeRMatrixDebug is not finite either (it reads the held profiles,
        // whose white or red fromYxy made finite for the other two).
        bool debugAgrees;
    } cases[] = {
        {"zero_white_luminance", {0.642, 0.331, 0.297, 0.603, 0.151, 0.058, 0.0, 0.3140, 0.3305}, true},
        {"zero_white_y", {0.642, 0.331, 0.297, 0.603, 0.151, 0.058, 100.0, 0.3140, 0.0}, false},
        {"nan_chromaticity", {nan, 0.331, 0.297, 0.603, 0.151, 0.058, 100.0, 0.3140, 0.3305}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FourColorMatrix m(kReference.profile(), kReference.profile());
        ASSERT_TRUE(m.lastComputationSucceeded());
        TraceCapture trace;
        const Display &d = c.measured;
        m.setMeasurement(d.xr, d.yr, d.xb, d.yb, d.xg, d.yg, d.L, d.xw, d.yw);
        EXPECT_FALSE(m.isIdentity());
        EXPECT_FALSE(m.lastComputationSucceeded());
        // Elements that are not finite, or a luminance factor of 0 that
        // zeroes every element: no usable correction either way.
        bool zero = true;
        for (unsigned k = 0; k < 9; ++k)
            zero = zero && m(k / 3, k % 3) == 0.0;
        EXPECT_TRUE(!allFinite(m) || zero);
        if (c.debugAgrees) {
            EXPECT_FALSE(allFinite(m.ComputeRMatrixDebug()));
        }
        const QStringList &t = trace.messages();
        EXPECT_FALSE(t.contains(QStringLiteral("Can not be Inverted")));
        const int theory = t.indexOf(QStringLiteral("Theory Corrected:"));
        ASSERT_GT(theory, 0);
        EXPECT_EQ(t.size(), theory + 14); // the reference, measured and corrected sets
        EXPECT_FALSE(m.ComputeRMatrix());
    }
}

TEST(FourColorMatrix, CopiesShareTheRecordAndKeepTheirElements)
{
    std::unique_ptr<FourColorMatrix> original(new FourColorMatrix(kReference.profile(), kReference.profile()));
    const FourColorMatrix copy(*original);
    const std::unique_ptr<RMatrix> clone(original->clone());
    const Matrix3x3 before = *original;
    FourColorMatrix assigned;
    assigned = *original;
    assigned.setMeasurement(kMeasured.profile());
    // The setter changed the shared profiles; only the receiver recomputed.
    EXPECT_TRUE(original->measurement() == kMeasured.profile());
    EXPECT_TRUE(copy.measurement() == kMeasured.profile());
    EXPECT_TRUE(static_cast<const Matrix3x3 &>(*original) == before);
    EXPECT_FALSE(static_cast<const Matrix3x3 &>(assigned) == before);
    // The record outlives the object that made it.
    original.reset();
    auto *sharing = dynamic_cast<FourColorMatrix *>(clone.get());
    ASSERT_NE(sharing, nullptr);
    EXPECT_TRUE(sharing->measurement() == kMeasured.profile());
    EXPECT_TRUE(sharing->ComputeRMatrix());
    EXPECT_TRUE(static_cast<const Matrix3x3 &>(*sharing) == static_cast<const Matrix3x3 &>(assigned));
}

TEST(FourColorMatrix, MovedFromIsDefault)
{
    FourColorMatrix source(kReference.profile(), kMeasured.profile());
    const FourColorMatrix moved(std::move(source));
    EXPECT_FALSE(moved.isIdentity());
    EXPECT_TRUE(moved.reference() == kReference.profile());
    // NOLINTBEGIN(bugprone-use-after-move)
    EXPECT_TRUE(source.isIdentity());
    EXPECT_TRUE(source.reference() == ColorProfile());
    source.setReference(kReference.profile());
    source.setMeasurement(kMeasured.profile());
    EXPECT_TRUE(static_cast<const Matrix3x3 &>(source) == static_cast<const Matrix3x3 &>(moved));
    // The moved-to object kept the record; the moved-from one made its own.
    EXPECT_TRUE(moved.measurement() == kMeasured.profile());
    FourColorMatrix assigned;
    assigned = std::move(source);
    EXPECT_TRUE(source.isIdentity());
    EXPECT_FALSE(source.ComputeRMatrix());
    // NOLINTEND(bugprone-use-after-move)
}

} // namespace
