#include <lumetra/instrument/EmissionLines.h>

#include <gtest/gtest.h>

#include <cmath>

using Lumetra::EmissionLines;

TEST(EmissionLines, LampNamesMergeTheirGasesAscending)
{
    bool ok = false;
    const QVector<double> hgAr = EmissionLines::lamp(QStringLiteral("Hg-Ar"), EmissionLines::Air, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(
        hgAr.size(),
        EmissionLines::wavelengths(EmissionLines::Hg).size() + EmissionLines::wavelengths(EmissionLines::Ar).size());
    EXPECT_TRUE(std::is_sorted(hgAr.begin(), hgAr.end()));
    EXPECT_TRUE(hgAr.contains(546.074)); // Hg I green line
    EXPECT_TRUE(hgAr.contains(811.531)); // Ar I
    EXPECT_EQ(
        EmissionLines::lamp(QStringLiteral("kr+XE"), EmissionLines::Air, &ok).size(),
        EmissionLines::wavelengths(EmissionLines::Kr).size() + EmissionLines::wavelengths(EmissionLines::Xe).size());
    EXPECT_TRUE(ok);
    for (const char *bad : {"", "hg-he", "sodium", "-"}) {
        EXPECT_TRUE(EmissionLines::lamp(QString::fromLatin1(bad), EmissionLines::Air, &ok).isEmpty()) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

// Air and vacuum wavelengths of lines as the NIST Atomic Spectra Database
// lists both: Na I D2 5889.950 Å air / 5891.583 Å vacuum, H I Balmer alpha
// 6562.80 Å air / 6564.61 Å vacuum.
TEST(EmissionLines, AirAndVacuumFollowTheAtomicSpectraDatabase)
{
    struct Case {
        double air, vacuum, tolerance;
    } cases[] = {{588.9950, 589.1583, 2e-4}, {656.280, 656.461, 1e-3}};
    for (const Case &c : cases) {
        EXPECT_NEAR(EmissionLines::airToVacuum(c.air), c.vacuum, c.tolerance) << c.air;
        EXPECT_NEAR(EmissionLines::vacuumToAir(c.vacuum), c.air, c.tolerance) << c.air;
        EXPECT_NEAR(EmissionLines::vacuumToAir(EmissionLines::airToVacuum(c.air)), c.air, 1e-10);
    }
    EXPECT_TRUE(std::isnan(EmissionLines::airToVacuum(-1.0)));
    EXPECT_TRUE(std::isnan(EmissionLines::vacuumToAir(NAN)));
    const QVector<double> air = EmissionLines::wavelengths(EmissionLines::Ne);
    const QVector<double> vacuum = EmissionLines::wavelengths(EmissionLines::Ne, EmissionLines::Vacuum);
    ASSERT_EQ(air.size(), vacuum.size());
    for (int i = 0; i < air.size(); ++i)
        EXPECT_GT(vacuum[i] - air[i], 0.1);
}
