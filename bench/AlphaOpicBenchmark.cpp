// The α-opic quantities of CIE S 026 (AlphaOpic) against plain dot products.
//
// BM_AlphaOpic1nm computes all five α-opic quantities and the illuminance of
// a 1 nm 380-780 nm spectrum; its baseline is six dot products of the same
// length with weights already on the grid, and the few divisions the figures
// need. BM_AlphaOpicBatch does the same for 10^5 spectra on one grid, through
// AlphaOpic::calculate, beside the same dot products for every spectrum.

#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/StandardTables.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

using namespace Lumetra;

namespace {

constexpr double kKm = 683.002;
constexpr int kBatch = 100000;
constexpr int kDistinct = 16; // distinct spectra cycled through the batch

Spectrum lamp(int variant)
{
    QVector<double> values(401);
    for (int i = 0; i < 401; ++i)
        values[i] = 1e-3 * (1.0 + 0.5 * std::sin(0.02 * i + 0.3 * variant));
    return Spectrum(380.0, 780.0, 1.0, values);
}

// The five action spectra and the CIE 1931 y-bar on the 1 nm grid, 380-780 nm.
std::array<QVector<double>, 6> weights()
{
    std::array<QVector<double>, 6> w;
    for (int k = 0; k < 5; ++k)
        w[k] = StandardTables::alphaOpicActionSpectrum(k).data();
    w[5] = Interpolation::linear(StandardTables::yBar(CIE1931), 380.0, 780.0, 1.0).data();
    return w;
}

// Six dot products and the figures they give: E_v, E_e,a and the ratios.
struct Figures {
    double ev;
    std::array<double, 5> ee, ratio;
};

inline void plainFigures(const double *a, int n, const std::array<const double *, 6> &w,
                         const std::array<double, 5> &kd65, Figures &out)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
    for (int i = 0; i < n; ++i) {
        s0 += a[i] * w[0][i];
        s1 += a[i] * w[1][i];
        s2 += a[i] * w[2][i];
        s3 += a[i] * w[3][i];
        s4 += a[i] * w[4][i];
        s5 += a[i] * w[5][i];
    }
    out.ev = kKm * s5;
    out.ee = {s0, s1, s2, s3, s4};
    for (int k = 0; k < 5; ++k)
        out.ratio[k] = out.ee[k] / out.ev / kd65[k];
}

std::array<double, 5> daylightEfficacies()
{
    std::array<double, 5> k;
    for (int q = 0; q < 5; ++q)
        k[q] = 1e-3 * AlphaOpic::daylightEfficacy(static_cast<AlphaOpic::Quantity>(q));
    return k;
}

void BM_AlphaOpic1nm(benchmark::State &state)
{
    const Spectrum spectrum = lamp(0);
    for (auto _ : state) {
        AlphaOpic a(spectrum);
        benchmark::DoNotOptimize(a);
    }
    state.counters["samples"] = spectrum.length();
}

void BM_AlphaOpic1nm_Baseline(benchmark::State &state)
{
    const Spectrum spectrum = lamp(0);
    const auto w = weights();
    const std::array<const double *, 6> p = {w[0].constData(), w[1].constData(), w[2].constData(),
                                             w[3].constData(), w[4].constData(), w[5].constData()};
    const auto kd65 = daylightEfficacies();
    const QVector<double> values = spectrum.data();
    for (auto _ : state) {
        Figures f;
        plainFigures(values.constData(), values.size(), p, kd65, f);
        benchmark::DoNotOptimize(f);
    }
    state.counters["samples"] = spectrum.length();
}

QVector<Spectrum> batch()
{
    QVector<Spectrum> spectra;
    spectra.reserve(kBatch);
    QVector<Spectrum> distinct;
    for (int v = 0; v < kDistinct; ++v)
        distinct << lamp(v);
    for (int i = 0; i < kBatch; ++i)
        spectra << distinct[i % kDistinct];
    return spectra;
}

void BM_AlphaOpicBatch(benchmark::State &state)
{
    const QVector<Spectrum> spectra = batch();
    for (auto _ : state) {
        QVector<AlphaOpic> results = AlphaOpic::calculate(spectra);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["spectra"] = kBatch;
}

void BM_AlphaOpicBatch_Baseline(benchmark::State &state)
{
    const QVector<Spectrum> spectra = batch();
    const auto w = weights();
    const std::array<const double *, 6> p = {w[0].constData(), w[1].constData(), w[2].constData(),
                                             w[3].constData(), w[4].constData(), w[5].constData()};
    const auto kd65 = daylightEfficacies();
    for (auto _ : state) {
        std::vector<Figures> results(spectra.size());
        for (int i = 0; i < spectra.size(); ++i)
            plainFigures(&spectra[i].at(0), spectra[i].length(), p, kd65, results[i]);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["spectra"] = kBatch;
}

} // namespace

BENCHMARK(BM_AlphaOpic1nm);
BENCHMARK(BM_AlphaOpic1nm_Baseline);
BENCHMARK(BM_AlphaOpicBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaOpicBatch_Baseline)->Unit(benchmark::kMillisecond);
