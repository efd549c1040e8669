// Spectrum hot paths against plain reference kernels.
//
// Each library benchmark BM_<Case> has a BM_<Case>_Baseline beside it with
// the same arguments: the same work written as plainly as possible, one loop
// over the target grid, so that scripts/bench_ratios.py can print the ratio.
// The baselines allocate their result vector as the library does.

#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>

using Lumetra::Interpolation;
using Lumetra::Spectrum;

namespace {

// The grid of the observer tables: 360-1100 nm at 1 nm, 741 points.
constexpr double kTableStart = 360.0;
constexpr double kTableEnd = 1100.0;
constexpr double kTableDelta = 1.0;
constexpr int kTableLength = 741;

// The visible grid a measurement is usually reported on.
constexpr double kVisibleStart = 380.0;
constexpr double kVisibleEnd = 780.0;

// A smooth table shaped like a colour-matching function.
QVector<double> tableValues()
{
    QVector<double> values(kTableLength);
    for (int i = 0; i < kTableLength; ++i) {
        const double w = kTableStart + i * kTableDelta;
        values[i] = std::exp(-0.5 * std::pow((w - 555.0) / 45.0, 2.0));
    }
    return values;
}

QVector<double> visibleValues(double delta)
{
    const int n = Spectrum::length(kVisibleStart, kVisibleEnd, delta);
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = 1.0 + 0.5 * std::sin(0.02 * i);
    return values;
}

// Plain linear interpolation of a uniformly sampled source at w, zero
// outside [start, end].
inline double interpolateAt(const double *source, int count, double start, double end, double delta, double w)
{
    if (w < start || w > end)
        return 0.0;
    int l = static_cast<int>((w - start) / delta);
    if (l > count - 2)
        l = count - 2;
    const double f = start + l * delta;
    return source[l] + (w - f) / delta * (source[l + 1] - source[l]);
}

QVector<double> resampleBaseline(const QVector<double> &source, double sourceStart, double sourceEnd,
                                 double sourceDelta, double start, double end, double delta)
{
    const int n = static_cast<int>((end - start) / delta + 1.0);
    QVector<double> out(n);
    const double *s = source.constData();
    for (int i = 0; i < n; ++i)
        out[i] = interpolateAt(s, source.size(), sourceStart, sourceEnd, sourceDelta, start + i * delta);
    return out;
}

// ---- linear resampling of the 741-point table onto 380-780 nm -------------

void BM_Resample(benchmark::State &state)
{
    const double delta = static_cast<double>(state.range(0));
    const Spectrum table(kTableStart, kTableEnd, kTableDelta, tableValues());
    for (auto _ : state) {
        Spectrum out = Interpolation::linear(table, kVisibleStart, kVisibleEnd, delta);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * Spectrum::length(kVisibleStart, kVisibleEnd, delta));
}
BENCHMARK(BM_Resample)->Arg(1)->Arg(5);

void BM_Resample_Baseline(benchmark::State &state)
{
    const double delta = static_cast<double>(state.range(0));
    const QVector<double> table = tableValues();
    for (auto _ : state) {
        QVector<double> out = resampleBaseline(table, kTableStart, kTableEnd, kTableDelta, kVisibleStart, kVisibleEnd,
                                               delta);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Spectrum::length(kVisibleStart, kVisibleEnd, delta));
}
BENCHMARK(BM_Resample_Baseline)->Arg(1)->Arg(5);

// ---- product of a 1 nm measurement and a 5 nm table (different grids) -----

constexpr double kWeightStart = 360.0;
constexpr double kWeightEnd = 830.0;
constexpr double kWeightDelta = 5.0;

QVector<double> weightValues()
{
    const int n = Spectrum::length(kWeightStart, kWeightEnd, kWeightDelta);
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = 0.2 + 0.001 * i;
    return values;
}

void BM_Product(benchmark::State &state)
{
    const Spectrum measurement(kVisibleStart, kVisibleEnd, 1.0, visibleValues(1.0));
    const Spectrum weight(kWeightStart, kWeightEnd, kWeightDelta, weightValues());
    for (auto _ : state) {
        Spectrum out = measurement * weight;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * measurement.length());
}
BENCHMARK(BM_Product);

void BM_Product_Baseline(benchmark::State &state)
{
    const QVector<double> measurement = visibleValues(1.0);
    const QVector<double> weight = weightValues();
    for (auto _ : state) {
        const int n = measurement.size();
        QVector<double> out(n);
        for (int i = 0; i < n; ++i) {
            const double w = kVisibleStart + i * 1.0;
            out[i] = measurement[i]
                * interpolateAt(weight.constData(), weight.size(), kWeightStart, kWeightEnd, kWeightDelta, w);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * measurement.size());
}
BENCHMARK(BM_Product_Baseline);

// ---- rectangle-rule integral over the 741-point table ---------------------

void BM_Integral(benchmark::State &state)
{
    const Spectrum table(kTableStart, kTableEnd, kTableDelta, tableValues());
    for (auto _ : state)
        benchmark::DoNotOptimize(Spectrum::integral(table));
    state.SetItemsProcessed(state.iterations() * kTableLength);
}
BENCHMARK(BM_Integral);

void BM_Integral_Baseline(benchmark::State &state)
{
    const QVector<double> table = tableValues();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.constData());
        double sum = 0.0;
        for (int i = 0; i < kTableLength; ++i)
            sum += table[i];
        benchmark::DoNotOptimize(sum * kTableDelta);
    }
    state.SetItemsProcessed(state.iterations() * kTableLength);
}
BENCHMARK(BM_Integral_Baseline);

// ---- statistics of a fresh 1 nm measurement ------------------------------

// A spectrum built from a measurement, then its cached statistics read (the
// first read computes them). The baseline takes the same shared copy of the
// values and runs the statistics loop as plainly as possible.
void BM_Statistics(benchmark::State &state)
{
    const QVector<double> values = visibleValues(1.0);
    for (auto _ : state) {
        const Spectrum s(kVisibleStart, kVisibleEnd, 1.0, values);
        benchmark::DoNotOptimize(s.maximum());
        benchmark::DoNotOptimize(s.photonRadiometricEnergy());
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_Statistics);

void BM_Statistics_Baseline(benchmark::State &state)
{
    const QVector<double> values = visibleValues(1.0);
    for (auto _ : state) {
        const QVector<double> copy = values;
        const double *a = copy.constData();
        const int n = copy.size();
        double minimum = a[0];
        double maximum = a[0];
        int minimumIndex = 0;
        int maximumIndex = 0;
        double energy = 0.0;
        double photons = 0.0;
        for (int i = 0; i < n; ++i) {
            if (a[i] > maximum) {
                maximum = a[i];
                maximumIndex = i;
            }
            if (a[i] < minimum) {
                minimum = a[i];
                minimumIndex = i;
            }
            energy += a[i];
            photons += a[i] * (kVisibleStart + i);
        }
        benchmark::DoNotOptimize(maximum);
        benchmark::DoNotOptimize(minimum + minimumIndex + maximumIndex + energy);
        benchmark::DoNotOptimize(photons * 5.034037e15);
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_Statistics_Baseline);

// ---- reading an 801-line spectrum text file from memory --------------------

// A name line, the grid line "300,1098,1" and 799 amplitudes: 801 lines.
QByteArray spectrumFile()
{
    const int n = Spectrum::length(300.0, 1098.0, 1.0);
    QByteArray text("lamp\n300,1098,1\n");
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(0.5 + 0.25 * std::sin(0.01 * i), 'g', 7) + '\n';
    return text;
}

void BM_FromFile(benchmark::State &state)
{
    QByteArray text = spectrumFile();
    for (auto _ : state) {
        QBuffer buffer(&text);
        QString name;
        Spectrum out = Spectrum::fromFile(&buffer, name);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FromFile);

// The same file read plainly: line by line, split at commas, each field
// parsed as a single-precision number; the first three numbers are the grid.
void BM_FromFile_Baseline(benchmark::State &state)
{
    QByteArray text = spectrumFile();
    for (auto _ : state) {
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        double grid[3] = {0.0, 0.0, 0.0};
        int numbers = 0;
        QVector<double> amplitudes;
        while (!buffer.atEnd()) {
            const QByteArray line = buffer.readLine();
            for (const QByteArray &field : line.split(',')) {
                bool ok = false;
                const double value = field.trimmed().toFloat(&ok);
                if (!ok)
                    continue;
                if (numbers < 3)
                    grid[numbers] = value;
                else
                    amplitudes.append(value);
                ++numbers;
            }
        }
        buffer.close();
        benchmark::DoNotOptimize(grid);
        benchmark::DoNotOptimize(amplitudes.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FromFile_Baseline);

} // namespace
