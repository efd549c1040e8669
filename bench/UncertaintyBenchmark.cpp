// Uncertainty propagation against the computations it propagates through.
//
// BM_GumTristimulus propagates an independent, a fully correlated and a
// smooth (order 5) component of a 1 nm 380-780 nm spectrum into X, Y, Z,
// x, y, u′, v′, CCT and Duv by the GUM law; its baseline is toTristimulus
// and the CCT of the same spectrum, computed once.
// BM_GumRendering propagates the same model into Ra, R1 ... R14, Rf and Rg;
// its baseline computes CRI and ColorFidelity once. BM_GumColorRendering
// (Ra, R1 ... R14 beside CRI once) and BM_GumFidelity (Rf, Rg beside
// ColorFidelity once) are its two halves.
// BM_MonteCarloTristimulus runs 10⁵ Monte Carlo trials of X, Y, Z, x, y,
// CCT and Duv on 1, 2, 4 and 8 threads in one run (the argument), for the
// scaling; BM_MonteCarloRendering runs 10⁴ trials of Ra and Rf on 1 and 8.
// (8 threads at most, not every core: the benchmark machine is shared.)
// Their CPU column is the CPU time of all threads: near the one-thread time
// when the threads waste no work on each other, so a real time above
// CPU / threads is time spent waiting for a core.
//
// NumPy for comparison: scripts/uncertainty_mc_numpy.py runs the same
// Monte Carlo (this spectrum, model, figures and statistics, CCT and Duv by
// Robertson's method) vectorised in NumPy and times it; the benchmark notes
// of the README and the guide give both figures.

#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/GumPropagation.h>
#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Lumetra;
using Component = SpectralUncertaintyComponent;

namespace {

// A white LED-like spectrum: a blue line and a broad phosphor band.
Spectrum led()
{
    QVector<double> values(401);
    for (int i = 0; i < 401; ++i) {
        const double l = 380.0 + i;
        values[i] = std::exp(-0.5 * std::pow((l - 450.0) / 10.0, 2))
            + 0.8 * std::exp(-0.5 * std::pow((l - 570.0) / 50.0, 2));
    }
    return Spectrum(380.0, 780.0, 1.0, values);
}

SpectralUncertainty model()
{
    return SpectralUncertainty(QVector<Component>{Component::independent({0.005}, true),
                                                  Component::fullyCorrelated({0.01}, true),
                                                  Component::smoothDeviation({0.01}, 5, true)});
}

const QVector<UncertaintyFigure> kTristimulus{FigureX,   FigureY,   FigureZ,   Figure_x, Figure_y,
                                              Figure_up, Figure_vp, FigureCCT, FigureDuv};

QVector<UncertaintyFigure> renderingFigures()
{
    QVector<UncertaintyFigure> out{FigureRa, FigureRf, FigureRg};
    for (int i = 0; i < 14; ++i)
        out << UncertaintyFigure(FigureR1 + i);
    return out;
}

void BM_GumTristimulus(benchmark::State &state)
{
    const Spectrum s = led();
    const SpectralUncertainty m = model();
    for (auto _ : state)
        benchmark::DoNotOptimize(GumPropagation::propagate(s, m, kTristimulus));
}
BENCHMARK(BM_GumTristimulus)->Unit(benchmark::kMicrosecond);

void BM_GumTristimulus_Baseline(benchmark::State &state)
{
    const Spectrum s = led();
    for (auto _ : state) {
        const Tristimulus t = s.toTristimulus(CIE1931);
        benchmark::DoNotOptimize(t.CCT());
    }
}
BENCHMARK(BM_GumTristimulus_Baseline)->Unit(benchmark::kMicrosecond);

void BM_GumRendering(benchmark::State &state)
{
    const Spectrum s = led();
    const SpectralUncertainty m = model();
    const QVector<UncertaintyFigure> figures = renderingFigures();
    for (auto _ : state)
        benchmark::DoNotOptimize(GumPropagation::propagate(s, m, figures));
}
BENCHMARK(BM_GumRendering)->Unit(benchmark::kMillisecond);

void BM_GumRendering_Baseline(benchmark::State &state)
{
    const Spectrum s = led();
    for (auto _ : state) {
        const CRI cri(s, Spectrum());
        const ColorFidelity fidelity(s);
        benchmark::DoNotOptimize(cri.average());
        benchmark::DoNotOptimize(fidelity.Rf());
    }
}
BENCHMARK(BM_GumRendering_Baseline)->Unit(benchmark::kMillisecond);

// The two halves of BM_GumRendering, each beside its own computation once.
QVector<UncertaintyFigure> colorRenderingFigures()
{
    QVector<UncertaintyFigure> out{FigureRa};
    for (int i = 0; i < 14; ++i)
        out << UncertaintyFigure(FigureR1 + i);
    return out;
}

void BM_GumColorRendering(benchmark::State &state)
{
    const Spectrum s = led();
    const SpectralUncertainty m = model();
    const QVector<UncertaintyFigure> figures = colorRenderingFigures();
    for (auto _ : state)
        benchmark::DoNotOptimize(GumPropagation::propagate(s, m, figures));
}
BENCHMARK(BM_GumColorRendering)->Unit(benchmark::kMicrosecond);

void BM_GumColorRendering_Baseline(benchmark::State &state)
{
    const Spectrum s = led();
    for (auto _ : state) {
        const CRI cri(s, Spectrum());
        benchmark::DoNotOptimize(cri.average());
    }
}
BENCHMARK(BM_GumColorRendering_Baseline)->Unit(benchmark::kMicrosecond);

void BM_GumFidelity(benchmark::State &state)
{
    const Spectrum s = led();
    const SpectralUncertainty m = model();
    for (auto _ : state)
        benchmark::DoNotOptimize(GumPropagation::propagate(s, m, {FigureRf, FigureRg}));
}
BENCHMARK(BM_GumFidelity)->Unit(benchmark::kMicrosecond);

void BM_GumFidelity_Baseline(benchmark::State &state)
{
    const Spectrum s = led();
    for (auto _ : state) {
        const ColorFidelity fidelity(s);
        benchmark::DoNotOptimize(fidelity.Rf());
    }
}
BENCHMARK(BM_GumFidelity_Baseline)->Unit(benchmark::kMicrosecond);

void monteCarlo(benchmark::State &state, const QVector<UncertaintyFigure> &figures, int trials, int threads)
{
    const Spectrum s = led();
    const SpectralUncertainty m = model();
    UncertaintyOptions options;
    options.setTrials(trials);
    options.setThreads(threads);
    for (auto _ : state)
        benchmark::DoNotOptimize(MonteCarloPropagation::propagate(s, m, figures, options));
}

const QVector<UncertaintyFigure> kMonteCarloFigures{FigureX,  FigureY,   FigureZ,  Figure_x,
                                                    Figure_y, FigureCCT, FigureDuv};

void BM_MonteCarloTristimulus(benchmark::State &state)
{
    monteCarlo(state, kMonteCarloFigures, 100000, int(state.range(0)));
}
BENCHMARK(BM_MonteCarloTristimulus)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_MonteCarloRendering(benchmark::State &state)
{
    monteCarlo(state, {FigureRa, FigureRf}, 10000, int(state.range(0)));
}
BENCHMARK(BM_MonteCarloRendering)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
