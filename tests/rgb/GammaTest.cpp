#include <lumetra/rgb/Gamma.h>

#include <gtest/gtest.h>

#include <QVector>

#include <climits>
#include <cmath>
#include <utility>

using namespace Lumetra;

namespace {

// A gray ramp of n levels 0 … maximum whose channels follow
// T = T0 + (L / maximum)^gamma.
QVector<Tristimulus> ramp(int n, int maximum, double gx, double gy, double gz)
{
    QVector<Tristimulus> data;
    const double black[3] = {0.05, 0.06, 0.07};
    for (int i = 0; i < n; ++i) {
        const double level = static_cast<double>((static_cast<long long>(i) * maximum) / (n - 1)) / maximum;
        data.append(Tristimulus(black[0] + 95.0 * std::pow(level, gx), black[1] + 100.0 * std::pow(level, gy),
                                black[2] + 108.0 * std::pow(level, gz)));
    }
    return data;
}

TEST(Gamma, FitsAPowerLaw)
{
    const QVector<Tristimulus> data = ramp(11, 255, 2.2, 2.2, 2.2);
    const Gamma g = Gamma::gamma(data, 0, 255, Gamma::LogLogRegression);
    EXPECT_NEAR(g.X(), 2.2, 1e-12);
    EXPECT_NEAR(g.Y(), 2.2, 1e-12);
    EXPECT_NEAR(g.Z(), 2.2, 1e-12);

    const QVector<Tristimulus> mixed = ramp(256, 255, 1.8, 2.2, 2.6);
    const Gamma m = Gamma::gamma(mixed, 0, 255, Gamma::LogLogRegression);
    EXPECT_NEAR(m.X(), 1.8, 1e-12);
    EXPECT_NEAR(m.Y(), 2.2, 1e-12);
    EXPECT_NEAR(m.Z(), 2.6, 1e-12);
    EXPECT_EQ(Gamma::gammaX(mixed, 0, 255, Gamma::LogLogRegression), m.X());
    EXPECT_EQ(Gamma::gammaY(mixed, 0, 255, Gamma::LogLogRegression), m.Y());
    EXPECT_EQ(Gamma::gammaZ(mixed, 0, 255, Gamma::LogLogRegression), m.Z());
}

TEST(Gamma, LevelsComeFromIntegerDivision)
{
    // n = 4, maximum 10: levels 3, 6, 10, so values at (L/10)^2 fit exactly.
    QVector<Tristimulus> data{Tristimulus(0.0, 0.0, 0.0)};
    for (int level : {3, 6, 10})
        data.append(Tristimulus(1.0, std::pow(level / 10.0, 2.0), 1.0));
    EXPECT_NEAR(Gamma::gammaY(data, 0, 10, Gamma::LogLogRegression), 2.0, 1e-12);
}

// Measured levels in any scale: the same slope as the equally spaced rule
// gives on its own levels, and the true exponent on levels it cannot take.
TEST(Gamma, FitsOnGivenLevels)
{
    const QVector<Tristimulus> spaced = ramp(11, 255, 1.8, 2.2, 2.6);
    QVector<double> levels;
    for (int i = 0; i < 11; ++i)
        levels << (i * 255) / 10;
    const Gamma at = Gamma::gammaAtLevels(levels, spaced, Gamma::LogLogRegression);
    const Gamma described = Gamma::gamma(spaced, 0, 255, Gamma::LogLogRegression);
    EXPECT_NEAR(at.X(), described.X(), 1e-12);
    EXPECT_NEAR(at.Y(), described.Y(), 1e-12);
    EXPECT_NEAR(at.Z(), described.Z(), 1e-12);

    // Percent levels 0, 10, ..., 100; black at level 0.
    QVector<double> percent;
    QVector<Tristimulus> data;
    for (int p = 0; p <= 100; p += 10) {
        percent << p;
        data << Tristimulus(0.1 + std::pow(p / 100.0, 2.4), 0.2 + std::pow(p / 100.0, 2.2),
                            0.3 + std::pow(p / 100.0, 2.0));
    }
    const Gamma g = Gamma::gammaAtLevels(percent, data, Gamma::LogLogRegression);
    EXPECT_NEAR(g.X(), 2.4, 1e-12);
    EXPECT_NEAR(g.Y(), 2.2, 1e-12);
    EXPECT_NEAR(g.Z(), 2.0, 1e-12);

    EXPECT_TRUE(Gamma::gammaAtLevels(percent.mid(1), data, Gamma::LogLogRegression).isEmpty());
    EXPECT_TRUE(Gamma::gammaAtLevels({}, {}, Gamma::LogLogRegression).isEmpty());
    EXPECT_TRUE(Gamma::gammaAtLevels(percent, data, static_cast<Gamma::GammaMethod>(1)).isEmpty());
}

TEST(Gamma, TooLittleOrBadData)
{
    const QVector<Tristimulus> none;
    EXPECT_TRUE(Gamma::gamma(none, 0, 255, Gamma::LogLogRegression).isEmpty());
    EXPECT_EQ(Gamma::gammaY(none, 0, 255, Gamma::LogLogRegression), 0.0);
    EXPECT_TRUE(Gamma::gamma(ramp(11, 255, 2.2, 2.2, 2.2), 0, 255, Gamma::GammaMethod(1)).isEmpty());
    EXPECT_EQ(Gamma::gammaZ(ramp(11, 255, 2.2, 2.2, 2.2), 0, 255, Gamma::GammaMethod(-1)), 0.0);
    // One element: no point; two: one point, no slope.
    for (int n : {1, 2}) {
        const Gamma g = Gamma::gamma(ramp(3, 255, 2.2, 2.2, 2.2).mid(0, n), 0, 255, Gamma::LogLogRegression);
        EXPECT_TRUE(std::isnan(g.X()) && std::isnan(g.Y()) && std::isnan(g.Z())) << n;
        EXPECT_TRUE(std::isnan(Gamma::gammaY(ramp(3, 255, 2.2, 2.2, 2.2).mid(0, n), 0, 255, Gamma::LogLogRegression)));
    }
    // A value below black spoils only its channel.
    QVector<Tristimulus> dips = ramp(11, 255, 2.2, 2.2, 2.2);
    dips[3].setZ(0.0);
    const Gamma g = Gamma::gamma(dips, 0, 255, Gamma::LogLogRegression);
    EXPECT_NEAR(g.Y(), 2.2, 1e-12);
    EXPECT_TRUE(std::isnan(g.Z()));
    // An offset at the first level takes log10(0) = −∞.
    EXPECT_FALSE(std::isfinite(Gamma::gammaY(ramp(11, 255, 2.2, 2.2, 2.2), 25, 255, Gamma::LogLogRegression)));
}

TEST(Gamma, HugeLevelsDoNotOverflow)
{
    // i · maximum exceeds int; the levels are still those of the ramp.
    const QVector<Tristimulus> data = ramp(11, INT_MAX, 2.2, 2.2, 2.2);
    EXPECT_NEAR(Gamma::gammaY(data, 0, INT_MAX, Gamma::LogLogRegression), 2.2, 1e-9);
    EXPECT_FALSE(std::isnan(Gamma::gammaX(data, INT_MIN, INT_MAX, Gamma::LogLogRegression)));
}

TEST(Gamma, ValueSemantics)
{
    EXPECT_TRUE(Gamma().isEmpty());
    EXPECT_TRUE(Gamma(ramp(11, 255, 2.2, 2.2, 2.2)).isEmpty());
    Gamma g(1.8, 2.2, 2.4);
    g.setZ(2.6);
    EXPECT_EQ(g.Z(), 2.6);
    Gamma moved(std::move(g));
    EXPECT_EQ(moved.Y(), 2.2);
    EXPECT_TRUE(g.isEmpty()); // NOLINT(bugprone-use-after-move)
}

} // namespace
