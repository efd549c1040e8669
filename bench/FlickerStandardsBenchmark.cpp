// The flicker metrics of the lighting standards beside the Flicker analysis.
//
// BM_FlickerStandards builds a FlickerStandards (fundamental, IES figures,
// IEEE 1789 components, SVM) from 1 s of a 10 kHz recording of a driver's
// light (30 % PWM at 400 Hz on a 100 Hz ripple). Its reference:
//   _Baseline  the Flicker analysis of the same record (spectrum, flicker
//              frequency, cycle metrics), with every bin searched.
//
// BM_LightFlickermeter computes the short-term flicker severity PstLM
// (weighting filters, smoothing, percentiles) of 10 s of the same recording
// at 10 kHz, filtered at the record's own rate, leaving out 2 s (the default
// 20 s would refuse so short a record); its _Baseline is the Flicker analysis
// of that record.

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>

using Lumetra::Flicker;
using Lumetra::FlickerStandards;
using Lumetra::LightFlickermeter;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 10000.0; // Hz

QVector<double> driverWaveform(int n)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double phase = std::fmod(t * 400.0, 1.0);
        v[i] = (phase < 0.3 ? 1.0 : 0.35) * (1.0 + 0.2 * std::sin(2 * kPi * 100.0 * t)) + 0.003 * std::sin(0.37 * i);
    }
    return v;
}

void BM_FlickerStandards(benchmark::State &state)
{
    const QVector<double> samples = driverWaveform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FlickerStandards standards(kRate, samples);
        benchmark::DoNotOptimize(standards.svm());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FlickerStandards_Baseline(benchmark::State &state)
{
    const QVector<double> samples = driverWaveform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Flicker flicker(1 / kRate, samples, 0, 2, 0);
        benchmark::DoNotOptimize(flicker.flickerIndex());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LightFlickermeter(benchmark::State &state)
{
    const QVector<double> samples = driverWaveform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LightFlickermeter meter(kRate, samples, 2.0);
        benchmark::DoNotOptimize(meter.pst());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LightFlickermeter_Baseline(benchmark::State &state)
{
    BM_FlickerStandards_Baseline(state);
}

} // namespace

// 10 s at 10 kHz.
BENCHMARK(BM_LightFlickermeter)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightFlickermeter_Baseline)->Arg(100000)->Unit(benchmark::kMillisecond);

// 1 s and 10 s at 10 kHz.
BENCHMARK(BM_FlickerStandards)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlickerStandards_Baseline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
