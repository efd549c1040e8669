#include <lumetra/spectral/Radiometry.h>
#include <lumetra/spectral/Spectrum.h>

#include <gtest/gtest.h>

#include <QSharedPointer>
#include <QVector>

#include <cmath>
#include <string>

using Lumetra::Radiometry;
using Lumetra::Spectrum;

namespace {

constexpr double kPhotonFactor = 5.034037e15;

// The documented signatures: spectra by reference, shared pointers by value.
[[maybe_unused]] constexpr double (*kIntegrated)(const Spectrum &) = &Radiometry::integratedRadiometric;
[[maybe_unused]] constexpr double (*kIntegratedShared)(QSharedPointer<Spectrum>) = &Radiometry::integratedRadiometric;
[[maybe_unused]] constexpr double (*kPhoton)(const Spectrum &) = &Radiometry::photonRadiometric;
[[maybe_unused]] constexpr double (*kPhotonShared)(QSharedPointer<Spectrum>) = &Radiometry::photonRadiometric;
[[maybe_unused]] constexpr void (*kBoth)(const Spectrum &, double &, double &) = &Radiometry::radiometric;
[[maybe_unused]] constexpr void (*kBothShared)(QSharedPointer<Spectrum>, double &, double &) = &Radiometry::radiometric;

} // namespace

struct SumCase {
    const char *name;
    Spectrum spectrum;
    double energy;
    double photonSum; // sum of delta * amplitude * wavelength, before the photon factor
};

class RadiometrySums : public testing::TestWithParam<SumCase>
{};

TEST_P(RadiometrySums, SumOverTheGridAndTheStoredValues)
{
    const SumCase &c = GetParam();
    const double photons = kPhotonFactor * c.photonSum;
    EXPECT_DOUBLE_EQ(Radiometry::integratedRadiometric(c.spectrum), c.energy);
    EXPECT_DOUBLE_EQ(Radiometry::photonRadiometric(c.spectrum), photons);

    double energy = -1.0, photonRate = -1.0;
    Radiometry::radiometric(c.spectrum, energy, photonRate);
    EXPECT_DOUBLE_EQ(energy, c.energy);
    EXPECT_DOUBLE_EQ(photonRate, photons);

    const QSharedPointer<Spectrum> pointer(new Spectrum(c.spectrum));
    EXPECT_DOUBLE_EQ(Radiometry::integratedRadiometric(pointer), c.energy);
    EXPECT_DOUBLE_EQ(Radiometry::photonRadiometric(pointer), photons);
    energy = photonRate = -1.0;
    Radiometry::radiometric(pointer, energy, photonRate);
    EXPECT_DOUBLE_EQ(energy, c.energy);
    EXPECT_DOUBLE_EQ(photonRate, photons);
}

INSTANTIATE_TEST_SUITE_P(Radiometry, RadiometrySums,
                         testing::Values(
                             // 81 samples of 1.0 at 5 nm; the wavelengths 380 + 5i sum to 46980.
                             SumCase{"ConstantVisible", Spectrum(380, 780, 5, 1.0), 405.0, 5.0 * 46980},
                             // Values stored past the grid end (as the CIE tables carry) are ignored.
                             SumCase{"StoredBeyondGrid", Spectrum(400, 410, 5, QVector<double>{1, 2, 3, 100, 100}),
                                     30.0, 5.0 * (400 * 1 + 405 * 2 + 410 * 3)},
                             // Fewer stored values than grid points: only the stored ones are summed.
                             SumCase{"StoredShortOfGrid", Spectrum(380, 780, 5, QVector<double>{1, 2, 3}), 30.0,
                                     5.0 * (380 * 1 + 385 * 2 + 390 * 3)},
                             SumCase{"NoStoredValues", Spectrum(380, 780, 5, QVector<double>()), 0.0, 0.0},
                             // A grid of about 2^31 points over two stored values: bounded by what is stored.
                             SumCase{"AbsurdGridTwoValues", Spectrum(380, 780, 1e-300, QVector<double>{2, 4}), 6e-300,
                                     2e-300 * 380 + 4e-300 * (380 + 1e-300)},
                             SumCase{"StartEqualsEnd", Spectrum(500, 500, 1, QVector<double>{5, 5}), 0.0, 0.0},
                             SumCase{"Empty", Spectrum(), 0.0, 0.0},
                             SumCase{"NegativeValues", Spectrum(500, 502, 1, QVector<double>{-1, 0.5, -0.25}), -0.75,
                                     -500 + 0.5 * 501 - 0.25 * 502}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(Radiometry, NullPointerGivesZeroAndLeavesOutputs)
{
    const QSharedPointer<Spectrum> none;
    EXPECT_EQ(Radiometry::integratedRadiometric(none), 0.0);
    EXPECT_EQ(Radiometry::photonRadiometric(none), 0.0);
    double energy = 7.0, photons = 8.0;
    Radiometry::radiometric(none, energy, photons);
    EXPECT_EQ(energy, 7.0);
    EXPECT_EQ(photons, 8.0);
}

TEST(Radiometry, PhotonRateOfOneWattMatchesPlanckRelation)
{
    // One watt at 555 nm carries lambda / (h c) photons per second
    // (CODATA 2018: h = 6.62607015e-34 J s, c = 299792458 m/s).
    const double h = 6.62607015e-34;
    const double c = 299792458.0;
    const double expected = 555e-9 / (h * c);
    const Spectrum line(555, 556, 1, QVector<double>{1.0, 0.0});
    EXPECT_EQ(Radiometry::integratedRadiometric(line), 1.0);
    // The library's photon factor is 5.034037e15, about 1.6e-5 below 1e-9/(h c).
    EXPECT_NEAR(Radiometry::photonRadiometric(line) / expected, 1.0, 2e-5);
}

TEST(Radiometry, AgreesWithTheCachedEnergiesOfSpectrum)
{
    const Spectrum light = Spectrum::blackbody(380, 780, 1, 3000);
    ASSERT_TRUE(light.isValid());
    const double scale = std::fabs(light.integratedRadiometricEnergy());
    EXPECT_NEAR(Radiometry::integratedRadiometric(light), light.integratedRadiometricEnergy(), 1e-12 * scale);
    EXPECT_NEAR(Radiometry::photonRadiometric(light), light.photonRadiometricEnergy(),
                1e-12 * std::fabs(light.photonRadiometricEnergy()));
}
