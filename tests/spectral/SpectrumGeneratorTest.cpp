// Planckian and CIE daylight spectra.

#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>

#include <cmath>

using Lumetra::Spectrum;

namespace {

// Spectral exitance of a blackbody from CODATA 2018 constants, per nanometre.
double planckExitancePerNanometre(double nanometres, double kelvin)
{
    const double h = 6.62607015e-34;
    const double c = 299792458.0;
    const double k = 1.380649e-23;
    const double pi = 3.14159265358979323846;
    const double lambda = nanometres * 1e-9;
    return 2 * pi * h * c * c / std::pow(lambda, 5) / (std::exp(h * c / (lambda * k * kelvin)) - 1) * 1e-9;
}

// CIE D65 from the published 5 nm table, keyed by wavelength.
QMap<int, double> publishedD65()
{
    QMap<int, double> table;
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/data/cie/cie_illuminant_D65_5nm.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    file.readLine();
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        if (fields.size() == 2)
            table.insert(fields.at(0).toInt(), fields.at(1).toDouble());
    }
    return table;
}

} // namespace

TEST(SpectrumBlackbody, DefaultGridAndDomain)
{
    const Spectrum s = Spectrum::blackbody(5000);
    EXPECT_EQ(s.start(), 360.0);
    EXPECT_EQ(s.end(), 1100.0);
    EXPECT_EQ(s.delta(), 2.0);
    EXPECT_EQ(s.length(), 371);
    EXPECT_TRUE(s.isValid());
    EXPECT_TRUE(Spectrum::blackbody(0).isEmpty());
    EXPECT_TRUE(Spectrum::blackbody(-100).isEmpty());
    EXPECT_TRUE(Spectrum::blackbody(400, 400, 1, 3000).isEmpty());
    EXPECT_TRUE(Spectrum::blackbody(-1, 400, 1, 3000).isEmpty());
    EXPECT_TRUE(Spectrum::blackbody(380, 780, 0, 3000).isEmpty());
    EXPECT_TRUE(Spectrum::blackbody(380, 780, 1e-300, 3000).isEmpty());
    EXPECT_TRUE(Spectrum::blackbody(380, 780, 1, std::nan("")).isEmpty());
}

TEST(SpectrumBlackbody, FollowsPlanckAndWien)
{
    const double kelvin = 5000;
    const Spectrum s = Spectrum::blackbody(360, 1100, 1, kelvin);
    for (double nm : {400.0, 555.0, 700.0, 1000.0}) {
        const double value = s.at(s.toIndex(nm)) * 620360.0;
        EXPECT_NEAR(value / planckExitancePerNanometre(nm, kelvin), 1.0, 2e-4) << nm;
    }
    // Wien: λmax = c2 / (4.965114 T) = 579.6 nm at 5000 K.
    EXPECT_NEAR(s.start() + s.maximumIndex() * s.delta(), 580.0, 1.0);
}

TEST(SpectrumBlackbody, ZeroWavelengthGivesZeroNotNaN)
{
    const Spectrum s = Spectrum::blackbody(0, 10, 5, 3000);
    ASSERT_EQ(s.length(), 3);
    EXPECT_EQ(s.at(0), 0.0);
    EXPECT_TRUE(std::isfinite(s.at(1)));
}

TEST(SpectrumDaylight, TemperatureScaleAndDomain)
{
    const Spectrum d = Spectrum::daylight(6500);
    EXPECT_EQ(d.start(), 300.0);
    EXPECT_EQ(d.end(), 830.0);
    EXPECT_EQ(d.delta(), 10.0);
    EXPECT_EQ(d.length(), 54);
    EXPECT_NEAR(d.at(d.toIndex(560)), 100.0, 1e-9);
    EXPECT_TRUE(Spectrum::daylight(3900).isValid());  // 1.04 · 3900 ≥ 4000
    EXPECT_TRUE(Spectrum::daylight(3800).isEmpty());  // 1.04 · 3800 < 4000
    EXPECT_TRUE(Spectrum::daylight(24000).isValid()); // 1.04 · 24000 ≤ 25000
    EXPECT_TRUE(Spectrum::daylight(24100).isEmpty());
    EXPECT_TRUE(Spectrum::daylight(std::nan("")).isEmpty());
}

TEST(SpectrumDaylight, ReproducesPublishedD65)
{
    const QMap<int, double> d65 = publishedD65();
    ASSERT_EQ(d65.size(), 107);
    // D65 lies at 6504 K on the locus; the generator scales by 1.025 first.
    // The CIE computed its table with M1 and M2 rounded to three decimals,
    // which moves the values by up to about 0.05 %.
    const Spectrum d = Spectrum::daylight(6504.0 / 1.025);
    for (int nm = 300; nm <= 830; nm += 10)
        EXPECT_NEAR(d.at((nm - 300) / 10), d65.value(nm), 1e-3 * std::max(d65.value(nm), 10.0)) << nm;
}

TEST(SpectrumDaylight, OnAGridIsZeroOutsideComponents)
{
    const Spectrum d = Spectrum::daylight(380, 780, 5, 6500);
    EXPECT_EQ(d.length(), 81);
    EXPECT_EQ(d.data().size(), 81);
    const Spectrum wide = Spectrum::daylight(250, 900, 10, 6500);
    EXPECT_EQ(wide.at(0), 0.0);
    EXPECT_EQ(wide.at(wide.length() - 1), 0.0);
    EXPECT_TRUE(Spectrum::daylight(380, 780, 5, 100).isEmpty());
}
