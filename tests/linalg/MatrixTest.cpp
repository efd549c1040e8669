#include <lumetra/linalg/Matrix2x2.h>
#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/linalg/Vector2D.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::uint64_t bitsOf(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

template <int N>
void expectSameBits(const Matrix<N, N> &actual, const Matrix<N, N> &expected)
{
    for (unsigned i = 0; i < N; ++i) {
        for (unsigned j = 0; j < N; ++j)
            EXPECT_EQ(bitsOf(actual.m(i, j)), bitsOf(expected.m(i, j))) << "element (" << i << ", " << j << ")";
    }
}

// A NaN with a payload, and a negative zero: a full product with an
// identity factor would spread the NaN over its row or column (0 * NaN)
// and turn -0.0 into +0.0.
Matrix3x3 awkward3()
{
    const double nan = std::nan("0x123");
    return Matrix3x3(1.5, nan, -0.0, 2.0, 3.0, 4.0, -1.0, 0.25, 8.0);
}

QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Runs a numpy script with the reference interpreter; false when the
// interpreter or numpy is not there (the caller skips).
bool numpyAvailable()
{
    const QString python = QStringLiteral(LUMETRA_REFERENCE_PYTHON);
    if (python.isEmpty())
        return false;
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral("import numpy")});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::vector<double> runNumpy(const QString &script)
{
    QProcess process;
    process.start(QStringLiteral(LUMETRA_REFERENCE_PYTHON), {QStringLiteral("-c"), script});
    std::vector<double> values;
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return values;
    }
    const QStringList fields =
        QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &field : fields)
        values.push_back(field.trimmed().toDouble());
    return values;
}

QString pythonList(const Matrix3x3 &m)
{
    QStringList rows;
    for (unsigned i = 0; i < 3; ++i) {
        rows << QStringLiteral("[%1, %2, %3]")
                    .arg(m.m(i, 0), 0, 'g', 17)
                    .arg(m.m(i, 1), 0, 'g', 17)
                    .arg(m.m(i, 2), 0, 'g', 17);
    }
    return QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

TEST(Matrix, DefaultIsIdentity)
{
    EXPECT_TRUE(Matrix3x3().isIdentity());
    EXPECT_TRUE(Matrix2x2().isIdentity());
    EXPECT_TRUE((Matrix<2, 2>().isIdentity()));
    EXPECT_TRUE((Matrix<3, 3>().isIdentity()));
    EXPECT_EQ(Matrix3x3(), Matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1));
}

TEST(Matrix, IsIdentityIsExact)
{
    Matrix3x3 m;
    m(0, 1) = -0.0;
    EXPECT_TRUE(m.isIdentity());
    m(2, 2) = std::nextafter(1.0, 2.0);
    EXPECT_FALSE(m.isIdentity());
    EXPECT_FALSE(Matrix2x2(1, 1e-300, 0, 1).isIdentity());
    EXPECT_FALSE((Matrix<3, 3>(1.0).isIdentity()));
}

TEST(Matrix, ConstructorsStoreRowMajor)
{
    const Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    double expected = 1.0;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            EXPECT_EQ(m.m(i, j), expected);
            EXPECT_EQ(m(i, j), expected);
            EXPECT_EQ(m[i][j], expected);
            expected += 1.0;
        }
    }
    const Matrix2x2 two(1, 2, 3, 4);
    EXPECT_EQ(two.m(0, 1), 2.0);
    EXPECT_EQ(two[1][0], 3.0);

    const Matrix<2, 2> filled(0.5);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(filled[0][i], 0.5); // operator[] points into contiguous storage
}

TEST(Matrix, VectorConstructorPlacesVectorsSideBySide)
{
    const Vector3D a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    const Matrix3x3 m(a, b, c);
    EXPECT_EQ(m.m(2, 0), 3.0);
    EXPECT_EQ(m.m(0, 1), 4.0);
    EXPECT_EQ(Vector3D(m.row(0)), a);
    EXPECT_EQ(Vector3D(m.row(1)), b);
    EXPECT_EQ(Vector3D(m.row(2)), c);
    EXPECT_EQ(Vector3D(m.column(0)), Vector3D(a[0], b[0], c[0]));

    // M * v = v0 a + v1 b + v2 c
    const Vector3D v(2, -1, 0.5);
    Vector3D combination = a;
    combination *= 2.0;
    Vector3D part = b;
    part *= -1.0;
    combination += part;
    part = c;
    part *= 0.5;
    combination += part;
    EXPECT_EQ(m * v, combination);
}

TEST(Matrix, RowColumnAndDiagonalAccessorsMatchTheirSetters)
{
    Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // row(k) gathers (0,k), (1,k), (2,k); column(k) is contiguous.
    EXPECT_EQ(Vector3D(m.row(1)), Vector3D(2, 5, 8));
    EXPECT_EQ(Vector3D(m.column(1)), Vector3D(4, 5, 6));
    EXPECT_EQ(Vector3D(m.diagonal()), Vector3D(1, 5, 9));

    m.setRow(2, Vector3D(-1, -2, -3));
    EXPECT_EQ(m, Matrix3x3(1, 2, -1, 4, 5, -2, 7, 8, -3));
    m.setColumn(0, Vector3D(10, 20, 30));
    EXPECT_EQ(m, Matrix3x3(10, 20, 30, 4, 5, -2, 7, 8, -3));
    m.setDiagonal(Vector3D(0, 0, 0));
    EXPECT_EQ(m, Matrix3x3(0, 20, 30, 4, 0, -2, 7, 8, 0));

    Matrix2x2 two(1, 2, 3, 4);
    EXPECT_EQ(Vector2D(two.row(0)), Vector2D(1, 3));
    EXPECT_EQ(Vector2D(two.column(0)), Vector2D(1, 2));
    two.setRow(1, Vector2D(9, 8));
    EXPECT_EQ(two, Matrix2x2(1, 9, 3, 8));
}

TEST(Matrix, FillAndSetToIdentity)
{
    Matrix3x3 m;
    m.fill(2.0);
    EXPECT_EQ(m, Matrix3x3(2, 2, 2, 2, 2, 2, 2, 2, 2));
    m.fill(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(m, Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    m.setToIdentity();
    EXPECT_TRUE(m.isIdentity());
}

TEST(Matrix, TransposeReturnsTheBaseTypeAndKeepsTheReceiver)
{
    const Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    static_assert(std::is_same<decltype(m.transpose()), Matrix<3, 3>>::value, "transpose gives the base type");
    const Matrix<3, 3> t = m.transpose();
    EXPECT_EQ(t, Matrix3x3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_EQ(t.transpose(), m);
    EXPECT_EQ(m, Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(Matrix2x2(1, 2, 3, 4).transpose(), Matrix2x2(1, 3, 2, 4));
}

TEST(Matrix, EqualityIsExact)
{
    const Matrix2x2 a(0.1 + 0.2, 0, 0, 1);
    EXPECT_NE(a, Matrix2x2(0.3, 0, 0, 1));
    EXPECT_EQ(a, Matrix2x2(0.1 + 0.2, -0.0, 0, 1));
    const Matrix3x3 n = awkward3();
    EXPECT_FALSE(n == n);
}

TEST(Matrix, ScalarAndElementWiseArithmetic)
{
    Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    m *= 2.0;
    EXPECT_EQ(m, Matrix3x3(2, 4, 6, 8, 10, 12, 14, 16, 18));
    m /= 4.0;
    EXPECT_EQ(m, Matrix3x3(0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5));
    m += Matrix3x3(0.5, 0, 0.5, 0, 0.5, 0, 0.5, 0, 0.5);
    EXPECT_EQ(m, Matrix3x3(1, 1, 2, 2, 3, 3, 4, 4, 5));
    m -= Matrix3x3(1, 1, 2, 2, 3, 3, 4, 4, 5);
    EXPECT_EQ(m, (Matrix<3, 3>(0.0)));

    Matrix2x2 two(1, -1, 2, 0);
    two /= 0.0; // not checked
    EXPECT_EQ(two.m(0, 0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(two.m(1, 1)));
}

TEST(Matrix, CompoundProductOrderDiffersBetweenSizes)
{
    // 2x2: the argument is the left factor, A *= B leaves B * A.
    Matrix2x2 a(1, 2, 3, 4);
    a *= Matrix2x2(0, 1, 1, 0);
    EXPECT_EQ(a, Matrix2x2(3, 4, 1, 2));

    // 3x3: A *= B leaves A * B.
    Matrix3x3 b(1, 2, 3, 4, 5, 6, 7, 8, 10);
    b *= Matrix3x3(0, 1, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(b, Matrix3x3(2, 1, 3, 5, 4, 6, 8, 7, 10));
    EXPECT_EQ(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 10) * Matrix3x3(0, 1, 0, 1, 0, 0, 0, 0, 1), b);

    Matrix3x3 scaled(1, 2, 3, 4, 5, 6, 7, 8, 10);
    scaled *= 0.5;
    EXPECT_EQ(scaled, Matrix3x3(0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5));
}

TEST(Matrix, ExactIdentityFactorReturnsTheOtherFactorBitForBit)
{
    const Matrix3x3 m = awkward3();
    expectSameBits<3>(Matrix3x3() * m, m);
    expectSameBits<3>(m * Matrix3x3(), m);

    Matrix3x3 left;
    left *= m;
    expectSameBits<3>(left, m);
    Matrix3x3 right = m;
    right *= Matrix3x3();
    expectSameBits<3>(right, m);

    const Matrix2x2 n(std::nan("0x55"), -0.0, 3.0, 4.0);
    Matrix2x2 receiver;
    receiver *= n;
    expectSameBits<2>(receiver, n);
    Matrix2x2 kept = n;
    kept *= Matrix2x2();
    expectSameBits<2>(kept, n);
}

TEST(Matrix, SingularMatrixInvertsToIdentityWithFalseFlag)
{
    const Matrix3x3 singular(1, 2, 3, 2, 4, 6, 0, 1, 1); // row 2 = 2 * row 1
    ASSERT_EQ(singular.determinant(), 0.0);
    bool ok = true;
    EXPECT_TRUE(singular.invert(&ok).isIdentity());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Matrix3x3(Matrix<3, 3>(0.0)).invert().isIdentity()); // null flag allowed

    const Matrix2x2 singular2(1, 2, 2, 4);
    ok = true;
    EXPECT_TRUE(singular2.invert(&ok).isIdentity());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Matrix2x2(0, 0, 0, 0).invert(nullptr).isIdentity());
}

TEST(Matrix, TinyNonZeroDeterminantInvertsNormally)
{
    const Matrix3x3 tiny(1e-100, 0, 0, 0, 1e-100, 0, 0, 0, 1e-100);
    bool ok = false;
    const Matrix3x3 inverse = tiny.invert(&ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(inverse.m(0, 0), 1e100, 1e88);
    EXPECT_EQ(inverse.m(0, 1), 0.0);
    EXPECT_NEAR((tiny * inverse).m(1, 1), 1.0, 1e-12);

    const Matrix2x2 tiny2(1e-200, 0, 0, 1e-100);
    ok = false;
    const Matrix<2, 2> inverse2 = tiny2.invert(&ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(inverse2.m(0, 0), 1e200, 1e188);
    EXPECT_NEAR(inverse2.m(1, 1), 1e100, 1e88);
}

// A subnormal determinant has an infinite reciprocal; the inverse itself is
// representable and must not come out as inf and NaN. (A subnormal keeps
// fewer significant bits, hence the looser tolerance.)
TEST(Matrix, SubnormalDeterminantStillInvertsFinitely)
{
    bool ok = false;
    const Matrix3x3 inverse = Matrix3x3(1e-104, 0, 0, 0, 1e-104, 0, 0, 0, 1e-104).invert(&ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(inverse.m(0, 0), 1e104, 1e101);
    EXPECT_EQ(inverse.m(0, 1), 0.0);
    const Matrix<2, 2> inverse2 = Matrix2x2(1e-160, 0, 0, 1e-160).invert(&ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(inverse2.m(1, 1), 1e160, 1e157);
    EXPECT_EQ(inverse2.m(1, 0), 0.0);
}

TEST(Matrix, InvertLeavesTheReceiverAndUsesTheAdjugate)
{
    const Matrix2x2 m(4, 7, 2, 6);
    bool ok = false;
    const Matrix<2, 2> inverse = m.invert(&ok);
    EXPECT_TRUE(ok);
    const double r = 1.0 / 10.0;
    EXPECT_EQ(inverse, Matrix2x2(6 * r, -7 * r, -2 * r, 4 * r));
    EXPECT_EQ(m, Matrix2x2(4, 7, 2, 6));

    // Through the base class: Matrix2x2::invert is virtual.
    const Matrix2x2 &viaBase = m;
    EXPECT_EQ(viaBase.invert(), inverse);

    const Matrix3x3 three(2, 0, 1, 1, 3, 2, 1, 1, 1);
    const Matrix3x3 copy = three;
    three.invert();
    EXPECT_EQ(three, copy);
}

TEST(Matrix, DeterminantInverseAndProductsMatchNumpy)
{
    if (!numpyAvailable())
        GTEST_SKIP() << "python3 with numpy is not available";

    const std::vector<Matrix3x3> matrices{
        // sRGB primaries to XYZ (IEC 61966-2-1), a typical RGB conversion matrix
        Matrix3x3(0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505),
        // Hilbert matrix, condition number about 524
        Matrix3x3(1.0, 1.0 / 2, 1.0 / 3, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 3, 1.0 / 4, 1.0 / 5),
        Matrix3x3(-3.5, 2.25, 1e3, 0.001, -7.0, 4.5, 12.0, 0.5, -0.125),
        Matrix3x3(0.0, 1.0, 2.0, 3.0, 0.0, 5.0, 6.0, 7.0, 0.0),
    };
    const Vector3D v(0.25, -1.5, 3.0);

    QString script = QStringLiteral("import numpy as np\nms = [");
    for (const Matrix3x3 &m : matrices)
        script += pythonList(m) + QStringLiteral(", ");
    script += QStringLiteral("]\nv = np.array([0.25, -1.5, 3.0])\nout = []\n"
                             "for i, m in enumerate(ms):\n"
                             "    a = np.array(m); b = np.array(ms[(i + 1) % len(ms)])\n"
                             "    out += [np.linalg.det(a)] + list(np.linalg.inv(a).ravel())"
                             " + list((a @ b).ravel()) + list(a @ v)\n"
                             "print(' '.join(repr(float(x)) for x in out))\n");
    const std::vector<double> reference = runNumpy(script);
    ASSERT_EQ(reference.size(), matrices.size() * 22);

    for (std::size_t n = 0; n < matrices.size(); ++n) {
        SCOPED_TRACE(n);
        const Matrix3x3 &a = matrices[n];
        const Matrix3x3 &b = matrices[(n + 1) % matrices.size()];
        const double *expected = reference.data() + 22 * n;
        EXPECT_NEAR(a.determinant(), expected[0], 1e-12 * std::fabs(expected[0]));

        bool ok = false;
        const Matrix3x3 inverse = a.invert(&ok);
        EXPECT_TRUE(ok);
        const Matrix3x3 product = a * b;
        const Vector3D mv = a * v;
        double inverseScale = 0.0, productScale = 0.0;
        for (int k = 0; k < 9; ++k) {
            inverseScale = std::fmax(inverseScale, std::fabs(expected[1 + k]));
            productScale = std::fmax(productScale, std::fabs(expected[10 + k]));
        }
        for (unsigned i = 0; i < 3; ++i) {
            for (unsigned j = 0; j < 3; ++j) {
                EXPECT_NEAR(inverse.m(i, j), expected[1 + 3 * i + j], 1e-11 * inverseScale);
                EXPECT_NEAR(product.m(i, j), expected[10 + 3 * i + j], 1e-13 * productScale);
            }
            EXPECT_NEAR(mv[i], expected[19 + i], 1e-12 * std::fabs(expected[19 + i]) + 1e-15);
        }
    }
}

TEST(Matrix, DeterminantFormulas)
{
    EXPECT_EQ(Matrix2x2(3, 8, 4, 6).determinant(), 3.0 * 6 - 8.0 * 4);
    EXPECT_EQ(Matrix3x3(6, 1, 1, 4, -2, 5, 2, 8, 7).determinant(), -306.0);
    EXPECT_EQ(Matrix3x3().determinant(), 1.0);
}

TEST(Matrix, PrintSendsOneMessagePerRowThenAnEmptyOne)
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    Matrix2x2(1, 0.5, -2, 1e10).print();
    qInstallMessageHandler(previous);

    const QStringList expected{QStringLiteral("(\"1\", \"0.5\")"), QStringLiteral("(\"-2\", \"1e+10\")"), QString()};
    EXPECT_EQ(g_messages, expected) << g_messages.join(QLatin1Char('|')).toStdString();
}
