// The spectroradiometer chain on a 2048-pixel detector against plain loops.
//
// BM_StrayLightApply is the per-measurement product C·y of the stray-light
// correction; its BM_StrayLightApply_Baseline is a plain row-by-row gemv loop
// over the same 2048² matrix (std::vector, one accumulator per row), the
// ratio being what the library's product costs beyond the bare arithmetic.
// BM_InstrumentProcess is the whole of process() (dark, linearity, per
// second, stray light, responsivity, wavelength scale, 1 nm output grid),
// also beside the bare gemv, which dominates it. BM_StrayLightBuild builds
// the matrix (the distribution functions and the inversion of I + D) once,
// on all cores; it has no baseline in the run (LAPACK's dgetrf/dgetri would
// be the reference, and the library does not link one).

#include <lumetra/instrument/InstrumentCalibration.h>
#include <lumetra/instrument/StrayLightCorrection.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPixels = 2048;
constexpr int kHalfWidth = 12;

QVector<Lumetra::LineSpreadFunction> lineSpreadFunctions()
{
    QVector<Lumetra::LineSpreadFunction> functions;
    for (double c = 40.0; c < kPixels; c += 160.0) {
        QVector<double> f(kPixels);
        for (int i = 0; i < kPixels; ++i) {
            const double d = std::fabs(i - c);
            f[i] = std::exp(-0.5 * d * d / 9.0) + 2e-5 * std::exp(-d / 300.0) + 3e-6;
        }
        functions.append({c, f});
    }
    return functions;
}

const Lumetra::StrayLightCorrection &correction()
{
    static const Lumetra::StrayLightCorrection c = Lumetra::StrayLightCorrection::fromLineSpreadFunctions(
        kPixels, lineSpreadFunctions(), kHalfWidth);
    return c;
}

QVector<double> signal()
{
    QVector<double> y(kPixels);
    for (int i = 0; i < kPixels; ++i)
        y[i] = 1000.0 + 500.0 * std::sin(i * 0.01);
    return y;
}

void BM_StrayLightApply(benchmark::State &state)
{
    const Lumetra::StrayLightCorrection &c = correction();
    const QVector<double> y = signal();
    for (auto _ : state)
        benchmark::DoNotOptimize(c.apply(y));
}
BENCHMARK(BM_StrayLightApply)->Unit(benchmark::kMicrosecond);

void BM_StrayLightApply_Baseline(benchmark::State &state)
{
    std::vector<double> m(size_t(kPixels) * kPixels);
    for (int i = 0; i < kPixels; ++i)
        for (int j = 0; j < kPixels; ++j)
            m[size_t(i) * kPixels + j] = correction().correction(i, j);
    const QVector<double> y = signal();
    for (auto _ : state) {
        std::vector<double> out(kPixels);
        for (int i = 0; i < kPixels; ++i) {
            const double *row = &m[size_t(i) * kPixels];
            double s = 0.0;
            for (int k = 0; k < kPixels; ++k)
                s += row[k] * y[k];
            out[size_t(i)] = s;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StrayLightApply_Baseline)->Unit(benchmark::kMicrosecond);

void BM_InstrumentProcess(benchmark::State &state)
{
    Lumetra::InstrumentCalibration calibration;
    calibration.setPixelCount(kPixels);
    calibration.setWavelengthCalibration(Lumetra::WavelengthCalibration::polynomial({360.0, 0.22, -5e-6}));
    calibration.setStrayLightCorrection(correction());
    calibration.setResponsivity(QVector<double>(kPixels, 10.0));
    calibration.setLinearityCorrection(Lumetra::LinearityCorrection::polynomial({1.0, -1e-7}));
    calibration.setOutputGrid(380.0, 780.0, 1.0);
    QVector<double> counts = signal(), dark(kPixels, 990.0);
    Lumetra::RawReading reading(counts, 0.1);
    reading.setDarkCounts(dark);
    reading.setSaturationLevel(65535.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(calibration.process(reading));
}
BENCHMARK(BM_InstrumentProcess)->Unit(benchmark::kMicrosecond);

void BM_InstrumentProcess_Baseline(benchmark::State &state)
{
    BM_StrayLightApply_Baseline(state);
}
BENCHMARK(BM_InstrumentProcess_Baseline)->Unit(benchmark::kMicrosecond);

void BM_StrayLightBuild(benchmark::State &state)
{
    const QVector<Lumetra::LineSpreadFunction> functions = lineSpreadFunctions();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Lumetra::StrayLightCorrection::fromLineSpreadFunctions(kPixels, functions, kHalfWidth));
}
BENCHMARK(BM_StrayLightBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
