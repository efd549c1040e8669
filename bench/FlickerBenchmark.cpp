// Flicker analysis against bare transforms.
//
// BM_FlickerAnalysis constructs a Flicker (the whole analysis: spectrum,
// peak search, flicker frequency, cycle metrics) and BM_AmplitudeSpectrum
// runs the spectrum step alone, on a rectified 120 Hz mains waveform of the
// argument's length. Their references:
//   _Baseline  the bare KissFFT real transform of the same length, its
//              configuration made outside the timing loop;
//   _KissPerCall the same transform as a stateless call: configuration
//              made, used and freed every time (what the library did before
//              it kept the configurations of recent lengths);
//   _FFTW      the bare FFTW single-precision real transform, its plan made
//              outside the timing loop with FFTW_MEASURE (when FFTW is
//              installed);
//   _FFTWEstimate the same with a plan made by FFTW_ESTIMATE, the library's
//              default planning in the FFTW build (LUMETRA_FFTW_PLANNER
//              asks it for measured plans): what part of the FFTW ratio
//              is the plan's.
// The library keeps the KissFFT configuration (the twiddle table) of recent
// lengths between calls; BM_KissSetup times what making one costs.

#include <lumetra/temporal/Flicker.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <kissfft/kiss_fftr.h>

#ifdef LUMETRA_HAVE_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using Lumetra::Flicker;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 20000.0;      // Hz
constexpr double kMains = 60.0;        // Hz; rectified: flicker at 120 Hz
constexpr double kSearchLimit = 120.0; // Hz

QVector<double> mainsWaveform(int n)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 20 + 80 * std::abs(std::sin(2 * kPi * kMains * i / kRate)) + 0.5 * std::sin(0.37 * i);
    return v;
}

struct Kiss {
    decltype(&kiss_fftr_alloc) alloc = kiss_fftr_alloc;
    decltype(&kiss_fftr) forward = kiss_fftr;
    bool valid() const { return true; }
};

const Kiss &kiss()
{
    static const Kiss functions;
    return functions;
}

void BM_FlickerAnalysis(benchmark::State &state)
{
    const QVector<double> samples = mainsWaveform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Flicker flicker(1 / kRate, samples, 0, 100, kSearchLimit);
        benchmark::DoNotOptimize(flicker.flickerFrequency());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AmplitudeSpectrum(benchmark::State &state)
{
    const QVector<double> samples = mainsWaveform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QVector<double> spectrum = Flicker::amplitudeSpectrum(samples);
        benchmark::DoNotOptimize(spectrum.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The bare real transform: the samples already in single precision, the
// configuration made once.
void kissTransform(benchmark::State &state)
{
    const Kiss &k = kiss();
    if (!k.valid()) {
        state.SkipWithError("KissFFT entry points not found");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const QVector<double> samples = mainsWaveform(n);
    std::vector<float> in(samples.begin(), samples.end());
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    kiss_fftr_cfg cfg = k.alloc(n, 0, nullptr, nullptr);
    for (auto _ : state) {
        k.forward(cfg, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    std::free(cfg);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FlickerAnalysis_Baseline(benchmark::State &state)
{
    kissTransform(state);
}

void BM_AmplitudeSpectrum_Baseline(benchmark::State &state)
{
    kissTransform(state);
}

// The bare transform as a stateless call: configuration made, used, freed.
void kissTransformPerCall(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const QVector<double> samples = mainsWaveform(n);
    std::vector<float> in(samples.begin(), samples.end());
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    for (auto _ : state) {
        kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
        kiss_fftr(cfg, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        std::free(cfg);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FlickerAnalysis_KissPerCall(benchmark::State &state)
{
    kissTransformPerCall(state);
}

void BM_AmplitudeSpectrum_KissPerCall(benchmark::State &state)
{
    kissTransformPerCall(state);
}

// What the per-call state costs: a KissFFT real configuration made and freed.
void BM_KissSetup(benchmark::State &state)
{
    const Kiss &k = kiss();
    if (!k.valid()) {
        state.SkipWithError("KissFFT entry points not found");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        kiss_fftr_cfg cfg = k.alloc(n, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(cfg);
        std::free(cfg);
    }
}

#ifdef LUMETRA_HAVE_FFTW
void fftwTransform(benchmark::State &state, unsigned flags = FFTW_MEASURE)
{
    const int n = static_cast<int>(state.range(0));
    const QVector<double> samples = mainsWaveform(n);
    float *in = fftwf_alloc_real(n);
    fftwf_complex *out = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, flags);
    // Planning with FFTW_MEASURE overwrites the buffer: fill it afterwards.
    for (int i = 0; i < n; ++i)
        in[i] = static_cast<float>(samples[i]);
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FlickerAnalysis_FFTW(benchmark::State &state)
{
    fftwTransform(state);
}

void BM_AmplitudeSpectrum_FFTW(benchmark::State &state)
{
    fftwTransform(state);
}

void BM_FlickerAnalysis_FFTWEstimate(benchmark::State &state)
{
    fftwTransform(state, FFTW_ESTIMATE);
}
#endif

// The sums the analysis is defined by, each in index order and so a chain
// of dependent additions: the mean (single precision, every sample), the
// spectral total (double, bins 1 ... n/2 - 1) and the flicker-index sums of
// the cycles (double, two chains side by side over about every sample).
// This was the floor while the results were kept bit for bit; the library
// now sums in several partial sums (its figures within stated bounds), so
// it is a reference for what those chains alone would cost.
void BM_FlickerAnalysis_SequentialSums(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const QVector<double> samples = mainsWaveform(n);
    std::vector<float> narrow(samples.begin(), samples.end());
    for (auto _ : state) {
        float mean = 0;
        for (int i = 0; i < n; ++i)
            mean += narrow[i];
        double total = 0;
        for (int k = 1; k < n / 2; ++k)
            total += samples[k];
        double above = 0, all = 0;
        for (int i = 0; i < n; ++i) {
            above += std::max(samples[i] - 60.0, 0.0);
            all += samples[i];
        }
        benchmark::DoNotOptimize(mean);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(above);
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The analysis on several threads at once, each on its own copy of the
// samples: with the transform's tables shared and nothing locked on the way,
// items_per_second grows with the threads up to the free cores (compare
// threads:8 with threads:1; the time per iteration is wall time).
void BM_FlickerAnalysisParallel(benchmark::State &state)
{
    const QVector<double> samples = mainsWaveform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Flicker flicker(1 / kRate, samples, 0, 100, kSearchLimit);
        benchmark::DoNotOptimize(flicker.flickerFrequency());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

#define LUMETRA_FLICKER_LENGTHS Arg(1024)->Arg(4096)->Arg(32768)

BENCHMARK(BM_FlickerAnalysis)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_FlickerAnalysis_Baseline)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_AmplitudeSpectrum)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_AmplitudeSpectrum_Baseline)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_FlickerAnalysis_KissPerCall)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_AmplitudeSpectrum_KissPerCall)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_KissSetup)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_FlickerAnalysis_SequentialSums)->LUMETRA_FLICKER_LENGTHS;
#ifdef LUMETRA_HAVE_FFTW
BENCHMARK(BM_FlickerAnalysis_FFTW)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_AmplitudeSpectrum_FFTW)->LUMETRA_FLICKER_LENGTHS;
BENCHMARK(BM_FlickerAnalysis_FFTWEstimate)->LUMETRA_FLICKER_LENGTHS;
#endif
BENCHMARK(BM_FlickerAnalysisParallel)
    ->LUMETRA_FLICKER_LENGTHS->UseRealTime()
    ->Threads(1)
    ->Threads(2)
    ->Threads(8)
    ->Threads(16);
