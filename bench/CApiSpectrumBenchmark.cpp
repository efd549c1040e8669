// The 1.1 functions of the C interface against the classes they wrap, on
// CIE D65 at 1 nm over 380-780 nm (401 points), as a C caller would hold it.
//
// BM_CApi<Figure> calls the C function on a spectrum handle made once;
// its reference:
//   _Class  the same figures from the class library on the same Spectrum,
//           read into the same record.
// The ratio is the cost of the C layer: argument checks, the scan for
// non-finite values, the exception guard and the copy into the record.
//
// BM_CApiBatch<Figure> runs the batch form over 64 rows in one call; its
// reference:
//   _Loop   a loop over the class, each row made into a Spectrum from the
//           same doubles (the one copy both make).

#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorDifference.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/StandardTables.h>
#include <lumetra/temporal/FlickerStandards.h>

#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Lumetra;

namespace {

constexpr int kRows = 64;

Spectrum d65()
{
    return Interpolation::linear(StandardTables::illuminantD65(), 380, 780, 1);
}

// A handle over the same spectrum, made once.
struct Handle {
    Handle()
    {
        const Spectrum s = d65();
        const QVector<double> v = s.data().mid(0, s.length());
        lm_spectrum_create(&h, s.start(), s.delta(), static_cast<uint32_t>(v.size()), v.constData());
    }
    ~Handle() { lm_spectrum_free(h); }
    lm_spectrum_t *h = nullptr;
};

void fill(const Tristimulus &t, lm_colorimetry_t &c)
{
    c.X = t.X();
    c.Y = t.Y();
    c.Z = t.Z();
    const QPointF xy = t.CIExy();
    const QPointF uv = t.CIEuv();
    const QPointF upvp = t.CIEupvp();
    c.x = xy.x();
    c.y = xy.y();
    c.u = uv.x();
    c.v = uv.y();
    c.up = upvp.x();
    c.vp = upvp.y();
}

void BM_CApiColorimetry(benchmark::State &state)
{
    const Handle handle;
    lm_colorimetry_t c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_spectrum_colorimetry(handle.h, LM_OBSERVER_CIE1931, &c));
        benchmark::DoNotOptimize(c);
    }
}

void BM_CApiColorimetry_Class(benchmark::State &state)
{
    const Spectrum s = d65();
    lm_colorimetry_t c;
    for (auto _ : state) {
        fill(s.toTristimulus(CIE1931), c);
        benchmark::DoNotOptimize(c);
    }
}

void BM_CApiCct(benchmark::State &state)
{
    const Handle handle;
    lm_cct_t c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_spectrum_cct(handle.h, LM_CCT_OHNO2014, &c));
        benchmark::DoNotOptimize(c);
    }
}

void BM_CApiCct_Class(benchmark::State &state)
{
    const Spectrum s = d65();
    lm_cct_t c;
    for (auto _ : state) {
        const QPointF uv = s.toTristimulus(CIE1931).CIEuv();
        benchmark::DoNotOptimize(AccurateCCT::uv_to_CCT(uv.x(), uv.y(), AccurateCCT::Ohno2014, c.cct, c.duv));
        c.mired = 1e6 / c.cct;
        benchmark::DoNotOptimize(c);
    }
}

void BM_CApiAlphaOpic(benchmark::State &state)
{
    const Handle handle;
    lm_alpha_opic_t a;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_spectrum_alpha_opic(handle.h, LM_QUANTITY_IRRADIANCE, &a));
        benchmark::DoNotOptimize(a);
    }
}

void fill(const AlphaOpic &a, lm_alpha_opic_t &out)
{
    out.flags = a.flags();
    out.illuminance = a.illuminance();
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        const auto which = static_cast<AlphaOpic::Quantity>(q);
        out.irradiance[q] = a.irradiance(which);
        out.efficacy[q] = a.efficacy(which);
        out.edi[q] = a.equivalentDaylightIlluminance(which);
        out.der[q] = a.daylightEfficacyRatio(which);
    }
}

void BM_CApiAlphaOpic_Class(benchmark::State &state)
{
    const Spectrum s = d65();
    lm_alpha_opic_t out;
    for (auto _ : state) {
        fill(AlphaOpic(s, RadiometricTypeIrradiance), out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_CApiCri(benchmark::State &state)
{
    const Handle handle;
    lm_cri_t c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_spectrum_cri(handle.h, nullptr, &c));
        benchmark::DoNotOptimize(c);
    }
}

void BM_CApiCri_Class(benchmark::State &state)
{
    const Spectrum s = d65();
    lm_cri_t c;
    for (auto _ : state) {
        const CRI cri(s, Spectrum());
        c.cct = s.tristimulus(CIE1931).CCT();
        c.ra = cri.average();
        for (int i = 0; i < cri.length(); ++i)
            c.r[i] = cri.at(i);
        c.dc = cri.chromaticityDistance();
        c.dc_valid = cri.isWithinChromaticityLimit();
        benchmark::DoNotOptimize(c);
    }
}

void BM_CApiFidelity(benchmark::State &state)
{
    const Handle handle;
    lm_fidelity_t f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_spectrum_fidelity(handle.h, &f));
        benchmark::DoNotOptimize(f);
    }
}

void BM_CApiFidelity_Class(benchmark::State &state)
{
    const Spectrum s = d65();
    lm_fidelity_t f;
    for (auto _ : state) {
        const ColorFidelity cf(s);
        f.rf = cf.Rf();
        f.rg = cf.Rg();
        const QVector<double> bins = cf.binFidelity();
        for (int j = 0; j < bins.size(); ++j)
            f.bin_fidelity[j] = bins.at(j);
        benchmark::DoNotOptimize(f);
    }
}

constexpr lm_xyz_t kWhite{95.047, 100.0, 108.883};
constexpr lm_xyz_t kSample{41.2, 21.3, 1.9};

void BM_CApiXyzToLab(benchmark::State &state)
{
    lm_lab_t a;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_xyz_to_lab(&kWhite, &kSample, &a));
        benchmark::DoNotOptimize(a);
    }
}

// The class caller holds the white and the sample as numbers, as the C one.
void BM_CApiXyzToLab_Class(benchmark::State &state)
{
    lm_lab_t out;
    for (auto _ : state) {
        const Lab a = Lab::fromTristimulus(Tristimulus(kWhite.X, kWhite.Y, kWhite.Z),
                                           Tristimulus(kSample.X, kSample.Y, kSample.Z));
        out.L = a.L();
        out.a = a.a();
        out.b = a.b();
        out.C = a.Cab();
        out.h = a.Hab();
        benchmark::DoNotOptimize(out);
    }
}

constexpr lm_lab_t kFirst{50.0, 2.6772, -79.7751, 79.82, -1.5372};
constexpr lm_lab_t kSecond{50.0, 0.0, -82.7485, 82.7485, -1.5708};

void BM_CApiDeltaE2000(benchmark::State &state)
{
    double d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_delta_e_2000(&kFirst, &kSecond, 1, 1, 1, &d));
        benchmark::DoNotOptimize(d);
    }
}

// The class caller makes the two values from the numbers it holds.
void BM_CApiDeltaE2000_Class(benchmark::State &state)
{
    for (auto _ : state) {
        const Lab a(kFirst.L, kFirst.a, kFirst.b, kFirst.C, kFirst.h);
        const Lab b(kSecond.L, kSecond.a, kSecond.b, kSecond.C, kSecond.h);
        double d = ColorDifference::deltaE2000(a, b);
        benchmark::DoNotOptimize(d);
    }
}

constexpr lm_profile_t kSrgb{0.64, 0.33, 1, 0.30, 0.60, 1, 0.15, 0.06, 1, 0.3127, 0.3290, 1, 2.2, LM_COMPANDING_SRGB,
                             0};

void BM_CApiXyzToRgb(benchmark::State &state)
{
    const lm_xyz_t xyz{0.2, 0.3, 0.4};
    lm_rgb_t rgb;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_xyz_to_rgb(&kSrgb, &xyz, &rgb));
        benchmark::DoNotOptimize(rgb);
    }
}

// The class caller builds the profile each time too: the C record carries
// no profile object to keep.
void BM_CApiXyzToRgb_Class(benchmark::State &state)
{
    for (auto _ : state) {
        const ColorProfile p(QStringLiteral("C interface"), 0.64, 0.33, 1, 0.30, 0.60, 1, 0.15, 0.06, 1, 0.3127, 0.3290,
                             1, 2.2, ColorProfile::sRGBCompanding);
        const RGB rgb = RGB::fromTristimulus(p, 0.2, 0.3, 0.4);
        benchmark::DoNotOptimize(rgb.R());
    }
}

std::vector<double> sine(int n)
{
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = 1 + 0.25 * std::sin(2 * 3.14159265358979323846 * 100.0 * i / 20000.0);
    return v;
}

void BM_CApiFlickerStandards(benchmark::State &state)
{
    const std::vector<double> v = sine(20000);
    lm_flicker_standards_t out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lm_flicker_standards(20000, v.data(), static_cast<uint32_t>(v.size()), 0, &out));
        benchmark::DoNotOptimize(out);
    }
}

void BM_CApiFlickerStandards_Class(benchmark::State &state)
{
    const std::vector<double> v = sine(20000);
    for (auto _ : state) {
        const FlickerStandards f(20000, QVector<double>(v.begin(), v.end()));
        double svm = f.svm() + f.percentFlicker() + f.ieee1789LowRiskMargin();
        benchmark::DoNotOptimize(svm);
    }
}

// 64 rows of D65 scaled row by row.
std::vector<double> rows()
{
    const Spectrum s = d65();
    std::vector<double> v;
    for (int r = 0; r < kRows; ++r) {
        for (int i = 0; i < s.length(); ++i)
            v.push_back(s.at(i) * (1 + 0.01 * r));
    }
    return v;
}

void BM_CApiBatchColorimetry(benchmark::State &state)
{
    const std::vector<double> v = rows();
    std::vector<lm_colorimetry_t> out(kRows);
    std::vector<int32_t> codes(kRows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            lm_batch_colorimetry(380, 1, 401, v.data(), kRows, LM_OBSERVER_CIE1931, out.data(), codes.data()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CApiBatchColorimetry_Loop(benchmark::State &state)
{
    const std::vector<double> v = rows();
    std::vector<lm_colorimetry_t> out(kRows);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            const double *row = v.data() + static_cast<size_t>(r) * 401;
            QVector<double> values(401);
            std::copy(row, row + 401, values.data());
            const Spectrum s(380, 780, 1, values);
            fill(s.toTristimulus(CIE1931), out[static_cast<size_t>(r)]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CApiBatchAlphaOpic(benchmark::State &state)
{
    const std::vector<double> v = rows();
    std::vector<lm_alpha_opic_t> out(kRows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            lm_batch_alpha_opic(380, 1, 401, v.data(), kRows, LM_QUANTITY_IRRADIANCE, out.data(), nullptr));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CApiBatchAlphaOpic_Loop(benchmark::State &state)
{
    const std::vector<double> v = rows();
    std::vector<lm_alpha_opic_t> out(kRows);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            const double *row = v.data() + static_cast<size_t>(r) * 401;
            QVector<double> values(401);
            std::copy(row, row + 401, values.data());
            const Spectrum s(380, 780, 1, values);
            fill(AlphaOpic(s, RadiometricTypeIrradiance), out[static_cast<size_t>(r)]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_CApiColorimetry);
BENCHMARK(BM_CApiColorimetry_Class);
BENCHMARK(BM_CApiCct);
BENCHMARK(BM_CApiCct_Class);
BENCHMARK(BM_CApiAlphaOpic);
BENCHMARK(BM_CApiAlphaOpic_Class);
BENCHMARK(BM_CApiCri);
BENCHMARK(BM_CApiCri_Class);
BENCHMARK(BM_CApiFidelity);
BENCHMARK(BM_CApiFidelity_Class);
BENCHMARK(BM_CApiXyzToLab);
BENCHMARK(BM_CApiXyzToLab_Class);
BENCHMARK(BM_CApiDeltaE2000);
BENCHMARK(BM_CApiDeltaE2000_Class);
BENCHMARK(BM_CApiXyzToRgb);
BENCHMARK(BM_CApiXyzToRgb_Class);
BENCHMARK(BM_CApiFlickerStandards);
BENCHMARK(BM_CApiFlickerStandards_Class);
BENCHMARK(BM_CApiBatchColorimetry);
BENCHMARK(BM_CApiBatchColorimetry_Loop);
BENCHMARK(BM_CApiBatchAlphaOpic);
BENCHMARK(BM_CApiBatchAlphaOpic_Loop);
