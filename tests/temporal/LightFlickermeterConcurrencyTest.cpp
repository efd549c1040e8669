// LightFlickermeter from several threads: analyses side by side give the
// serial figures, and const reads of one meter agree (run under TSan). The
// 4 s records leave out 2 s, so that every analysis computes a figure.

#include "ConcurrencyTestSupport.h"

#include <lumetra/temporal/LightFlickermeter.h>

#include <QVector>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using Lumetra::LightFlickermeter;

namespace {

constexpr double kSettling = 2.0;

QVector<double> record(double rate, int variant)
{
    const int n = static_cast<int>(rate * 4.0);
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 1.0 + 0.002 * (variant + 1) * std::sin(2 * 3.141592653589793 * (3.0 + variant) * i / rate);
    return v;
}

concurrency::Fingerprint probe(const LightFlickermeter &m)
{
    return {m.pst(),
            m.p0_1(),
            m.p1s(),
            m.p3s(),
            m.p10s(),
            m.p50s(),
            m.maximumPinst(),
            m.meanPinst(),
            m.evaluatedDuration(),
            double(m.status()),
            double(m.isComputed())};
}

TEST(LightFlickermeterConcurrency, ConstReadsAgree)
{
    concurrency::expectConcurrentConstUse<LightFlickermeter>(
        [] { return LightFlickermeter(1000.0, record(1000.0, 1), kSettling); }, probe);
}

TEST(LightFlickermeterConcurrency, ParallelAnalysesEqualSerialOnes)
{
    const double rates[] = {500.0, 1000.0, 2000.0};
    std::vector<concurrency::Fingerprint> serial;
    for (int j = 0; j < 6; ++j)
        serial.push_back(probe(LightFlickermeter(rates[j % 3], record(rates[j % 3], j), kSettling)));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                const int j = (i + t) % 6;
                const LightFlickermeter meter(rates[j % 3], record(rates[j % 3], j), kSettling);
                if (!concurrency::sameBits(probe(meter), serial[j]))
                    ++mismatches;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
