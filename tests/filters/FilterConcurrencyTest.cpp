// Concurrent const use of the filters (see ConcurrencyTestSupport.h): their
// settings are read, compared and copied from many threads at once, and each
// thread filters a series with its own copy.

#include "ConcurrencyTestSupport.h"

#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include <cmath>

using concurrency::Fingerprint;
using namespace Lumetra;

namespace {

QVector<double> series()
{
    QVector<double> v(256);
    for (int i = 0; i < v.size(); ++i)
        v[i] = 10 + std::sin(0.3 * i) + (i % 17 == 0 ? 4.0 : 0.0);
    return v;
}

void append(Fingerprint &f, const QVector<double> &values)
{
    f.insert(f.end(), values.begin(), values.end());
}

} // namespace

TEST(FilterConcurrency, DSPFilter)
{
    concurrency::expectConcurrentConstUse<DSPFilter>(
        [] { return DSPFilter(Butterworth, BandPass, 4, 50.0, 20.0); },
        [](const DSPFilter &f) {
            DSPFilter copy(f);
            Fingerprint p{double(f.family()),    double(f.type()),        double(f.order()),
                          f.cutoffFrequency(),   f.bandwidth(),           double(f.isValid()),
                          double(f.isEnabled()), f.correction(1000, 0.5), double(f == copy)};
            append(p, copy.filter(1000.0, series()));
            return p;
        });
}

TEST(FilterConcurrency, MovingAverageAndLimitFilters)
{
    concurrency::expectConcurrentConstUse<MovingAverageFilter>(
        [] {
            MovingAverageFilter f;
            f.setAverage(9);
            f.setSamplingRate(1000);
            return f;
        },
        [](const MovingAverageFilter &f) {
            MovingAverageFilter copy(f);
            Fingerprint p{double(f.average()),        f.samplingRate(),          double(f.minimumAverage()),
                          double(f.maximumAverage()), f.correction(1000, 0.005), double(f.isValid()),
                          double(f.isEnabled()),      double(f == copy)};
            append(p, copy.filter(1000.0, series()));
            return p;
        });
    concurrency::expectConcurrentConstUse<LimitFilter>(
        [] {
            LimitFilter f;
            f.setLowerLimit(0.1);
            f.setUpperLimit(0.9);
            return f;
        },
        [](const LimitFilter &f) {
            LimitFilter copy(f);
            Fingerprint p{f.lowerLimit(),      f.upperLimit(),        f.samplingRate(),
                          f.minimumLimit(),    f.maximumLimit(),      f.correction(1000, 0.5),
                          double(f.isValid()), double(f.isEnabled()), double(f == copy)};
            append(p, copy.filter(1000.0, series()));
            return p;
        });
}
