// Copies and moves of the value types against a plain owning pointer.
//
// The baseline is the same record held by a std::unique_ptr, its special
// members out of line as the library's are: the least a private record can
// cost (a bare pointer move, which leaves the source without a record). The
// library's moves also leave the source on the shared default record
// (ValueRecord).

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/temporal/Temporal.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

using Lumetra::Spectrum;
using Lumetra::Temporal;

namespace {

// A record of the size and shape of a spectrum's.
struct PlainRecord {
    int radiometricType = 0;
    double start = 0.0, end = 0.0, delta = 0.0;
    QVector<double> amplitudes;
    bool statisticsCurrent = true;
    double minimum = 0.0, maximum = 0.0, energy = 0.0, photons = 0.0;
    int minimumIndex = 0, maximumIndex = 0;
};

struct PlainValue {
    std::unique_ptr<PlainRecord> d = std::make_unique<PlainRecord>();
    PlainValue() = default;
    __attribute__((noinline)) PlainValue(const PlainValue &other)
        : d(std::make_unique<PlainRecord>(*other.d))
    {
    }
    __attribute__((noinline)) PlainValue(PlainValue &&other) noexcept
        : d(std::move(other.d))
    {
    }
    __attribute__((noinline)) PlainValue &operator=(PlainValue &&other) noexcept
    {
        d = std::move(other.d);
        return *this;
    }
};

Spectrum visibleSpectrum()
{
    return Spectrum(380.0, 780.0, 1.0, QVector<double>(401, 1.0));
}

PlainValue plainSpectrum()
{
    PlainValue v;
    v.d->start = 380.0;
    v.d->end = 780.0;
    v.d->delta = 1.0;
    v.d->amplitudes = QVector<double>(401, 1.0);
    return v;
}

// The same loops for the library's values and the baselines.

// One move construction and one move assignment per iteration.
template <typename Value>
void moveBackAndForth(benchmark::State &state, Value a)
{
    for (auto _ : state) {
        Value b(std::move(a));
        a = std::move(b);
        benchmark::DoNotOptimize(a);
    }
}

template <typename Value>
void copy(benchmark::State &state, const Value &a)
{
    for (auto _ : state) {
        Value b(a);
        benchmark::DoNotOptimize(b);
    }
}

// A growing vector moves its elements on every reallocation (the moves are
// noexcept); 64 values from an empty vector.
template <typename Value>
void growVector(benchmark::State &state, const Value &a)
{
    for (auto _ : state) {
        std::vector<Value> values;
        for (int i = 0; i < 64; ++i)
            values.push_back(a);
        benchmark::DoNotOptimize(values.data());
    }
}

void BM_SpectrumMove(benchmark::State &state)
{
    moveBackAndForth(state, visibleSpectrum());
}
BENCHMARK(BM_SpectrumMove);
void BM_SpectrumMove_Baseline(benchmark::State &state)
{
    moveBackAndForth(state, plainSpectrum());
}
BENCHMARK(BM_SpectrumMove_Baseline);

void BM_SpectrumCopy(benchmark::State &state)
{
    copy(state, visibleSpectrum());
}
BENCHMARK(BM_SpectrumCopy);
void BM_SpectrumCopy_Baseline(benchmark::State &state)
{
    copy(state, plainSpectrum());
}
BENCHMARK(BM_SpectrumCopy_Baseline);

void BM_SpectrumVectorGrow(benchmark::State &state)
{
    growVector(state, visibleSpectrum());
}
BENCHMARK(BM_SpectrumVectorGrow);
void BM_SpectrumVectorGrow_Baseline(benchmark::State &state)
{
    growVector(state, plainSpectrum());
}
BENCHMARK(BM_SpectrumVectorGrow_Baseline);

void BM_TemporalMove(benchmark::State &state)
{
    moveBackAndForth(state, Temporal(0.001, QVector<double>(1024, 1.0), 0.0, 0.0));
}
BENCHMARK(BM_TemporalMove);
void BM_TemporalMove_Baseline(benchmark::State &state)
{
    moveBackAndForth(state, plainSpectrum());
}
BENCHMARK(BM_TemporalMove_Baseline);

} // namespace
