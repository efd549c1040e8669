#include <lumetra/linalg/Vector2D.h>
#include <lumetra/linalg/Vector3D.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <string>

namespace {

// A class shaped like the colour-space values: derives from Vector3D, adds
// no fields and overrides isEmpty. It lives in this executable, so it also
// shows that the exported template instantiations link from outside.
class Triple : public Vector3D
{
public:
    using Vector3D::Vector3D;
    bool isEmpty() const override { return y() == 0.0; }
};

QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

TEST(Vector, DefaultIsZeroAndEmpty)
{
    const Vector<3> v;
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(v.m(i), 0.0);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(Vector2D().isEmpty());
    EXPECT_TRUE(Vector3D().isEmpty());
}

TEST(Vector, NegativeZeroIsEmptyButAnyOtherValueIsNot)
{
    EXPECT_TRUE(Vector3D(-0.0, -0.0, -0.0).isEmpty());
    EXPECT_TRUE(Vector<2>(-0.0).isEmpty());
    EXPECT_FALSE(Vector3D(0.0, 0.0, std::numeric_limits<double>::denorm_min()).isEmpty());
    EXPECT_FALSE(Vector3D(0.0, std::nan(""), 0.0).isEmpty());
}

TEST(Vector, ConstructorsPlaceElements)
{
    const Vector3D all(2.5);
    EXPECT_EQ(all, Vector3D(2.5, 2.5, 2.5));

    const Vector3D v(1.0, 2.0, 3.0);
    EXPECT_EQ(v.x(), 1.0);
    EXPECT_EQ(v.y(), 2.0);
    EXPECT_EQ(v.z(), 3.0);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v.m(2), 3.0);

    const Vector2D p(4.0, -5.0);
    EXPECT_EQ(p.x(), 4.0);
    EXPECT_EQ(p.y(), -5.0);
    EXPECT_EQ(p.m(1), -5.0);
}

TEST(Vector, SettersAndFillWriteTheNamedElements)
{
    Vector3D v;
    v.set_x(1.0);
    v.set_y(2.0);
    v.set_z(3.0);
    EXPECT_EQ(v, Vector3D(1.0, 2.0, 3.0));
    v.fill(7.0, 8.0, 9.0);
    EXPECT_EQ(v, Vector3D(7.0, 8.0, 9.0));
    v.fill(-1.0);
    EXPECT_EQ(v, Vector3D(-1.0));
    v.fill(Vector3D(4.0, 5.0, 6.0));
    EXPECT_EQ(v, Vector3D(4.0, 5.0, 6.0));
    v[1] = 0.5;
    EXPECT_EQ(v.y(), 0.5);

    Vector2D p;
    p.setX(3.0);
    p.setY(4.0);
    EXPECT_EQ(p, Vector2D(3.0, 4.0));
}

TEST(Vector, CopiesAreIndependent)
{
    Vector3D a(1.0, 2.0, 3.0);
    Vector3D b(a);
    Vector3D c;
    c = a;
    a.set_x(10.0);
    EXPECT_EQ(b, Vector3D(1.0, 2.0, 3.0));
    EXPECT_EQ(c, Vector3D(1.0, 2.0, 3.0));
}

TEST(Vector, EqualityIsExact)
{
    const double one = 1.0;
    const double nextToOne = std::nextafter(1.0, 2.0);
    EXPECT_NE(Vector3D(one, 2.0, 3.0), Vector3D(nextToOne, 2.0, 3.0));
    EXPECT_FALSE(Vector3D(one, 2.0, 3.0) == Vector3D(one, 2.0, std::nextafter(3.0, 0.0)));
    // 0.1 + 0.2 differs from 0.3 by rounding only.
    EXPECT_NE(Vector2D(0.1 + 0.2, 0.0), Vector2D(0.3, 0.0));
    EXPECT_EQ(Vector2D(0.0, 1.0), Vector2D(-0.0, 1.0));

    const Vector3D withNan(std::nan(""), 0.0, 0.0);
    EXPECT_FALSE(withNan == withNan);
    EXPECT_TRUE(withNan != withNan);
}

struct ArithmeticCase {
    const char *name;
    Vector3D (*apply)(Vector3D v);
    Vector3D expected;
};

class VectorArithmetic : public testing::TestWithParam<ArithmeticCase>
{};

TEST_P(VectorArithmetic, WorksInPlace)
{
    EXPECT_EQ(GetParam().apply(Vector3D(2.0, -4.0, 0.5)), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Vector, VectorArithmetic, testing::Values(
    ArithmeticCase{"TimesScalar", [](Vector3D v) { v *= 3.0; return v; }, Vector3D(6.0, -12.0, 1.5)},
    ArithmeticCase{"DividedByScalar", [](Vector3D v) { v /= 4.0; return v; }, Vector3D(0.5, -1.0, 0.125)},
    ArithmeticCase{"PlusVector", [](Vector3D v) { v += Vector3D(1.0, 1.0, 1.0); return v; }, Vector3D(3.0, -3.0, 1.5)},
    ArithmeticCase{"MinusVector", [](Vector3D v) { v -= Vector3D(2.0, -4.0, 0.5); return v; }, Vector3D(0.0, 0.0, 0.0)},
    ArithmeticCase{"ElementWiseProduct", [](Vector3D v) { v *= Vector3D(0.5, 0.25, 4.0); return v; },
                   Vector3D(1.0, -1.0, 2.0)},
    ArithmeticCase{"ChainedReturnsReceiver", [](Vector3D v) { (v *= 2.0) += Vector3D(1.0); return v; },
                   Vector3D(5.0, -7.0, 2.0)}),
    [](const auto &i) { return std::string(i.param.name); });
// clang-format on

TEST(Vector, DivisionByZeroIsNotChecked)
{
    Vector2D v(1.0, -1.0);
    v /= 0.0;
    EXPECT_EQ(v.x(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.y(), -std::numeric_limits<double>::infinity());
}

TEST(Vector, DerivedClassOverridesIsEmptyThroughTheBase)
{
    const Triple t(1.0, 0.0, 1.0);
    const Vector<3> &base = t;
    EXPECT_TRUE(base.isEmpty());
    EXPECT_FALSE(static_cast<const Vector<3> &>(Vector3D(1.0, 0.0, 1.0)).isEmpty());
}

TEST(Vector, PrintSendsTheElementsThenAnEmptyMessage)
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    Vector3D(1.0, 2.5, -1e-7).print();
    Vector2D(1.0 / 3.0, 1234567.0).print();
    qInstallMessageHandler(previous);

    // QString::arg(double) defaults: format 'g', six significant digits.
    const QStringList expected{QStringLiteral("(\"1\", \"2.5\", \"-1e-07\")"), QString(),
                               QStringLiteral("(\"0.333333\", \"1.23457e+06\")"), QString()};
    EXPECT_EQ(g_messages, expected) << g_messages.join(QLatin1Char('|')).toStdString();
}
