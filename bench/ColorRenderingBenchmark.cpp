// Colour rendering index and CIELAB against the work they stand on.
//
// BM_CRI/0 synthesizes the reference (CCT, Planckian radiator) and BM_CRI/1
// is given one; BM_CRI_Baseline/<same> is the cost of the
// Spectrum::toTristimulus calls that the CIE 13.3 procedure needs, on
// products built beforehand: the source for its CCT (synthesis only), source
// and reference before and after scaling to Y = 1, and each of the fourteen
// test colour samples under both. Beyond those integrals CRI synthesizes the
// reference and takes the observer and the fourteen samples on the
// measurement's grid from the library's grid-table cache (made on the first
// call for a grid, then shared); the ratio shows that overhead.
// BM_LabFromTristimulus_Baseline is the CIELAB formula written inline.

#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/StandardTables.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Lumetra;

namespace {

// A white LED on the usual 380-780 nm, 1 nm grid: a blue pump and a broad
// phosphor band, about 4000 K (Planckian reference).
Spectrum ledSpectrum()
{
    QVector<double> values;
    for (int w = 380; w <= 780; ++w)
        values << 0.8 * std::exp(-0.5 * std::pow((w - 450.0) / 10.0, 2.0))
                + std::exp(-0.5 * std::pow((w - 570.0) / 55.0, 2.0));
    return Spectrum(380, 780, 1, values);
}

// ---- colour rendering index ------------------------------------------------

void BM_CRI(benchmark::State &state)
{
    const Spectrum source = ledSpectrum();
    const Spectrum reference = state.range(0) ? Spectrum::blackbody(380, 780, 1, 4000) : Spectrum();
    for (auto _ : state) {
        CRI cri(source, reference);
        benchmark::DoNotOptimize(cri.average());
    }
}
BENCHMARK(BM_CRI)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CRI_Baseline(benchmark::State &state)
{
    const Spectrum source = ledSpectrum();
    const Spectrum reference = Spectrum::blackbody(380, 780, 1, 4000);
    std::vector<Spectrum> spectra;
    if (!state.range(0))
        spectra.push_back(source); // for the CCT
    for (int pass = 0; pass < 2; ++pass) {
        spectra.push_back(source);
        spectra.push_back(reference);
    }
    for (int i = 0; i < StandardTables::testColorSampleCount; ++i) {
        const Spectrum sample = Interpolation::linear(StandardTables::testColorSample(i), 380, 780, 1);
        spectra.push_back(sample * source);
        spectra.push_back(sample * reference);
    }
    for (auto _ : state) {
        for (const Spectrum &s : spectra) {
            const Tristimulus t = s.toTristimulus(CIE1931);
            benchmark::DoNotOptimize(t.Y());
        }
    }
}
BENCHMARK(BM_CRI_Baseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- CIELAB ---------------------------------------------------------------

const Tristimulus kWhite(95.047, 100.0, 108.883);
const Tristimulus kSample(41.24564, 21.26729, 1.93339);

void BM_LabFromTristimulus(benchmark::State &state)
{
    for (auto _ : state) {
        const Lab lab = Lab::fromTristimulus(kWhite, kSample);
        benchmark::DoNotOptimize(lab.Hab());
    }
}
BENCHMARK(BM_LabFromTristimulus);

constexpr double kTwoPi = 6.283185307179586476925286766559;

inline double labF(double t)
{
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

void BM_LabFromTristimulus_Baseline(benchmark::State &state)
{
    const double white[3] = {kWhite.X(), kWhite.Y(), kWhite.Z()};
    const double sample[3] = {kSample.X(), kSample.Y(), kSample.Z()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(white);
        benchmark::DoNotOptimize(sample);
        const double fx = labF(sample[0] / white[0]);
        const double fy = labF(sample[1] / white[1]);
        const double fz = labF(sample[2] / white[2]);
        const double t = sample[1] / white[1];
        const double L = t > 0.008856 ? 116.0 * std::cbrt(t) - 16.0 : 903.3 * t;
        const double a = 500.0 * (fx - fy);
        const double b = 200.0 * (fy - fz);
        double h = std::atan2(b, a);
        if (h < 0.0)
            h += kTwoPi;
        benchmark::DoNotOptimize(L);
        benchmark::DoNotOptimize(std::sqrt(a * a + b * b));
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_LabFromTristimulus_Baseline);

} // namespace
