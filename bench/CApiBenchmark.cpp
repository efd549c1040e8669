// The one-shot flicker analysis of the C interface against the class it wraps.
//
// BM_CApiFlickerDataEx calls lm_flicker_data_ex on a rectified 120 Hz mains
// waveform of the argument's length, held in a plain double array as a C
// caller holds it; the function copies the samples into a series (the one
// copy it makes), analyses them and fills the record. Its reference:
//   _Baseline  a Flicker built from the same samples already in a QVector
//              (shared, not copied), its results read into the same record.
// The ratio is the cost of the C layer: the copy, the argument checks and
// the exception guard.

#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/temporal/Flicker.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using Lumetra::Flicker;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 20000.0;      // Hz
constexpr double kMains = 60.0;        // Hz; rectified: flicker at 120 Hz
constexpr double kSearchLimit = 120.0; // Hz

std::vector<double> mainsWaveform(int n)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 20 + 80 * std::abs(std::sin(2 * kPi * kMains * i / kRate)) + 0.5 * std::sin(0.37 * i);
    return v;
}

void BM_CApiFlickerDataEx(benchmark::State &state)
{
    std::vector<double> samples = mainsWaveform(static_cast<int>(state.range(0)));
    lm_flicker_data_t data;
    lm_flicker_data_t *record = &data;
    for (auto _ : state) {
        const int32_t code = lm_flicker_data_ex(&record, kRate, samples.data(), static_cast<uint32_t>(samples.size()),
                                                kSearchLimit);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CApiFlickerDataEx_Baseline(benchmark::State &state)
{
    const std::vector<double> raw = mainsWaveform(static_cast<int>(state.range(0)));
    const QVector<double> samples(raw.begin(), raw.end());
    lm_flicker_data_t data;
    for (auto _ : state) {
        const Flicker flicker(1.0 / kRate, samples, 0.0, 0.0, kSearchLimit);
        data.sampling_rate = flicker.samplingRate();
        data.samples = static_cast<uint32_t>(flicker.size());
        data.percent_flicker = flicker.percentFlicker();
        data.flicker_index = flicker.flickerIndex();
        data.flicker_modulation_amplitude = flicker.flickerModulationAmplitude();
        data.maximum_flicker_search_frequency = flicker.maximumflickerSearchFrequency();
        data.flicker_frequency = flicker.flickerFrequency();
        data.flicker_level = flicker.flickerLevel();
        data.minimum_frequency_index = flicker.minimumFrequencyIndex();
        data.maximum_frequency_index = flicker.maximumFrequencyIndex();
        data.minimum_frequency = flicker.minimumFrequency();
        data.maximum_frequency = flicker.maximumFrequency();
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CApiFlickerDataEx)->Arg(1024)->Arg(4096)->Arg(32768);
BENCHMARK(BM_CApiFlickerDataEx_Baseline)->Arg(1024)->Arg(4096)->Arg(32768);

} // namespace
