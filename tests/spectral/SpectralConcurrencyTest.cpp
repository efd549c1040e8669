// Concurrent const use of the spectral value types (see ConcurrencyTestSupport.h).

#include "ConcurrencyTestSupport.h"

#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>

#include <QDataStream>
#include <QVariant>

#include <cmath>

using concurrency::Fingerprint;
using Lumetra::Interpolation;
using Lumetra::SpectralRange;
using Lumetra::Spectrum;

namespace {

Spectrum lamp()
{
    QVector<double> values(401);
    for (int i = 0; i < values.size(); ++i)
        values[i] = 1.0 + std::sin(0.03 * i) + (i == 217 ? 5.0 : 0.0);
    return Spectrum(380, 780, 1, values);
}

// Every statistic and measure a reader may ask of a fresh spectrum.
Fingerprint spectrumProbe(const Spectrum &s)
{
    int peakIndex = 0;
    double energy = 0.0;
    double photons = 0.0;
    s.radiometricEnergy(energy, photons);
    const Spectrum copy(s);
    const Spectrum resampled = Interpolation::linear(s, 400, 700, 5);
    const Spectrum product = s * s;
    QVariant variant;
    variant << s;
    return Fingerprint{s.maximum(),
                       double(s.maximumIndex()),
                       s.minimum(),
                       double(s.minimumIndex()),
                       s.integratedRadiometricEnergy(),
                       s.photonRadiometricEnergy(),
                       copy.maximum(),
                       copy.photonRadiometricEnergy(),
                       s.integral(),
                       s.sum(),
                       s.peak(peakIndex),
                       double(peakIndex),
                       energy,
                       photons,
                       s.at(s.toIndex(600)),
                       resampled.maximum(),
                       product.integratedRadiometricEnergy(),
                       double(s == copy),
                       double(variant.toMap().size())};
}

} // namespace

TEST(SpectralConcurrency, FreshSpectrumReadFromManyThreads)
{
    concurrency::expectConcurrentConstUse<Spectrum>(lamp, spectrumProbe);
}

TEST(SpectralConcurrency, CopyOfFreshSpectrumReadFromManyThreads)
{
    // The copy is made before anything reads the statistics: it inherits
    // their stale state.
    concurrency::expectConcurrentConstUse<Spectrum>([] { return Spectrum(lamp() * 2.0); }, spectrumProbe);
}

TEST(SpectralConcurrency, SpectralRangeReadFromManyThreads)
{
    concurrency::expectConcurrentConstUse<SpectralRange>(
        [] {
            SpectralRange range;
            range.setStart(400);
            range.setEnd(700);
            range.setDelta(5);
            return range;
        },
        [](const SpectralRange &r) {
            const SpectralRange copy(r);
            QVariant variant;
            variant << r;
            return Fingerprint{r.start(),
                               r.end(),
                               r.delta(),
                               r.minimumRange(),
                               r.maximumRange(),
                               r.minimumDelta(),
                               r.maximumDelta(),
                               double(r.length()),
                               double(r.interpolationMethod()),
                               double(r.autoRange()),
                               double(r.isEmpty()),
                               double(r == copy),
                               double(variant.toMap().size())};
        });
}
