// Filter hot paths against plain reference kernels.
//
// BM_DSPFilterLowPass and BM_DSPFilterBandPass run DSPFilter::filter, design
// included, on a series of the argument's length; an order-4 low-pass is two
// second-order sections, an order-4 band-pass four. Their baselines are the
// same number of direct-form-II biquads written as one plain loop each, with
// coefficients made outside the timing loop (RBJ cookbook low-pass sections
// with the Butterworth Qs; the cost of a biquad does not depend on its
// coefficients). "per_sample_section" is the time per sample per section.
// Every kernel copies its input as the library does.

#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Lumetra;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;
constexpr int kSamples = 32768;

QVector<double> series(int n)
{
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = std::sin(2.0 * kPi * 1000.0 * i / kRate) + 0.3 * std::sin(2.0 * kPi * 7100.0 * i / kRate);
    return values;
}

struct Biquad {
    double b0, b1, b2, a1, a2;
};

// RBJ low-pass biquads of an order-n Butterworth low-pass, cutoff f.
std::vector<Biquad> butterworthSections(int order, double f)
{
    std::vector<Biquad> sections;
    const double w = 2.0 * kPi * f / kRate;
    for (int k = 0; k < order / 2; ++k) {
        const double q = 1.0 / (2.0 * std::cos(kPi * (2.0 * k + 1.0) / (2.0 * order)));
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double c = std::cos(w);
        sections.push_back(
            {(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0});
    }
    return sections;
}

QVector<double> runBiquads(const std::vector<Biquad> &sections, QVector<double> data)
{
    double *x = data.data();
    const int n = data.size();
    for (const Biquad &s : sections) {
        double w1 = 0.0;
        double w2 = 0.0;
        for (int i = 0; i < n; ++i) {
            const double w = x[i] - s.a1 * w1 - s.a2 * w2;
            x[i] = s.b0 * w + s.b1 * w1 + s.b2 * w2;
            w2 = w1;
            w1 = w;
        }
    }
    return data;
}

void countSections(benchmark::State &state, int sections)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_sample_section"] = benchmark::Counter(
        double(state.range(0)) * sections, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DSPFilterLowPass(benchmark::State &state)
{
    const QVector<double> input = series(int(state.range(0)));
    DSPFilter filter(Butterworth, LowPass, 4, 4000.0, 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.filter(kRate, input));
    countSections(state, 2);
}
BENCHMARK(BM_DSPFilterLowPass)->Arg(kSamples);

void BM_DSPFilterLowPass_Baseline(benchmark::State &state)
{
    const QVector<double> input = series(int(state.range(0)));
    const std::vector<Biquad> sections = butterworthSections(4, 4000.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(runBiquads(sections, input));
    countSections(state, 2);
}
BENCHMARK(BM_DSPFilterLowPass_Baseline)->Arg(kSamples);

void BM_DSPFilterBandPass(benchmark::State &state)
{
    const QVector<double> input = series(int(state.range(0)));
    DSPFilter filter(Butterworth, BandPass, 4, 4000.0, 880.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.filter(kRate, input));
    countSections(state, 4);
}
BENCHMARK(BM_DSPFilterBandPass)->Arg(kSamples);

void BM_DSPFilterBandPass_Baseline(benchmark::State &state)
{
    const QVector<double> input = series(int(state.range(0)));
    const std::vector<Biquad> sections = butterworthSections(8, 4000.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(runBiquads(sections, input));
    countSections(state, 4);
}
BENCHMARK(BM_DSPFilterBandPass_Baseline)->Arg(kSamples);

void BM_MovingAverageFilter(benchmark::State &state)
{
    const QVector<double> input = series(int(state.range(0)));
    MovingAverageFilter filter; // window 5
    for (auto _ : state)
        benchmark::DoNotOptimize(filter.filter(kRate, input));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MovingAverageFilter)->Arg(kSamples);

// The same forward window of 5, each mean summed afresh in index order.
void BM_MovingAverageFilter_Baseline(benchmark::State &state)
{
    const QVector<double> input = series(int(state.range(0)));
    constexpr int kWindow = 5;
    for (auto _ : state) {
        QVector<double> out(input.size());
        const double *x = input.constData();
        const int n = input.size();
        for (int i = 0; i < n; ++i) {
            const int last = std::min(n, i + kWindow);
            double sum = 0.0;
            for (int j = i; j < last; ++j)
                sum += x[j];
            out[i] = sum / (last - i);
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MovingAverageFilter_Baseline)->Arg(kSamples);

} // namespace
