// Concurrent const use of Temporal and of a Flicker's results (see
// ConcurrencyTestSupport.h).

#include "ConcurrencyTestSupport.h"

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/Temporal.h>

#include <QVariant>

#include <cmath>

using concurrency::Fingerprint;
using Lumetra::Flicker;
using Lumetra::Temporal;

namespace {

QVector<double> ripple()
{
    QVector<double> v(1024);
    for (int i = 0; i < v.size(); ++i)
        v[i] = 50 + 20 * std::sin(2 * 3.141592653589793 * 12 * i / 1024.0);
    return v;
}

Fingerprint temporalProbe(const Temporal &t)
{
    Fingerprint f{t.samplingInterval(),
                  t.samplingRate(),
                  t.calibrationFactor(),
                  double(t.photometricType()),
                  t.maximumAmplitude(),
                  double(t.maximumAmplitudeIndex()),
                  t.minimumAmplitude(),
                  double(t.minimumAmplitudeIndex()),
                  t.maximumAmplitudeLimit(),
                  t.minimumAmplitudeLimit(),
                  double(t.size()),
                  t.at(17),
                  t[100],
                  double(t.isValid()),
                  double(t == Temporal(t))};
    const QVector<double> times = t.intervals();
    f.push_back(times.last());
    f.push_back(t.timeAmplitudes().at(5));
    return f;
}

} // namespace

TEST(TemporalConcurrency, TemporalReadFromManyThreads)
{
    concurrency::expectConcurrentConstUse<Temporal>([] { return Temporal(1.0 / 1000, ripple(), 0, 100); },
                                                    temporalProbe);
}

TEST(TemporalConcurrency, FlickerResultsReadFromManyThreads)
{
    concurrency::expectConcurrentConstUse<Flicker>([] { return Flicker(1.0 / 1000, ripple(), 0, 100, 0); },
                                                   [](const Flicker &f) {
                                                       Fingerprint p = temporalProbe(f);
                                                       const Fingerprint more{f.flickerFrequency(),
                                                                              f.percentFlicker(),
                                                                              f.flickerIndex(),
                                                                              f.flickerModulationAmplitude(),
                                                                              f.flickerLevel(),
                                                                              f.flickerDCLevel(),
                                                                              f.maximumFrequency(),
                                                                              f.maximumFrequencyIndex(),
                                                                              f.minimumFrequency(),
                                                                              f.totalFrequencyAmplitude(),
                                                                              f.maximumFlickerLevelIndex(),
                                                                              double(f.status()),
                                                                              f.cycleCount(12),
                                                                              f.percentFlicker(12, 3),
                                                                              f.flickerIndex(12, 3),
                                                                              f.flickerModulationAmplitude(12, 3),
                                                                              f.averageArea(12, 3),
                                                                              f.frequencies().at(12),
                                                                              f.frequencyAmplitudes().at(12),
                                                                              double(f == Flicker(f))};
                                                       p.insert(p.end(), more.begin(), more.end());
                                                       return p;
                                                   });
}

// The mirrored upper half of a computed spectrum is made on its first read:
// threads reading it, its bins, copies and comparisons of one Flicker at
// once all see the one spectrum, made once.
TEST(TemporalConcurrency, MirroredSpectrumMadeOnceForManyReaders)
{
    concurrency::expectConcurrentConstUse<Flicker>(
        [] { return Flicker(1.0 / 1000, ripple(), 0, 100, 0); },
        [](const Flicker &f) {
            const Flicker copy(f);
            const QVector<double> bins = f.frequencyAmplitudes();
            Fingerprint p(bins.begin(), bins.end());
            const int n = f.size();
            p.insert(p.end(),
                     {f.at(n - 3), f[n - 7], copy.at(n - 3), double(copy == f), copy.frequencyAmplitudes().value(n - 1),
                      f.intervals().value(n - 1)});
            return p;
        });
}
