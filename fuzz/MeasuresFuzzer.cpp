// libFuzzer target: the resampling routines and the newer measures of a
// spectrum on arbitrary doubles.
//
// Input layout: 16 doubles (any bit pattern, so NaN, infinities, zeros,
// subnormals and values near the ends of the range all occur; missing bytes
// read as 0), then up to 512 doubles of spectral amplitudes.
//
//   h[0..2]   the source grid (start, end, step) of the amplitudes
//   h[3..5]   a target grid of the resampling
//   h[6..7]   a chromaticity u, v;  h[8..9] a temperature and Duv
//   h[10..15] two CIELAB colours (L*, a*, b*)
//
// The amplitudes are read as a spectrum on the fuzzed grid and on 380-780 nm,
// and go through Interpolation (linear, lagrange2/3/5, lagrange of an order,
// sprague, resample), ColorFidelity and AlphaOpic; the chromaticity and the
// colours through AccurateCCT and ColorDifference.
//
// The rule checked: an invalid input gives the described empty or zero
// result, a valid one a result of the described shape whose figures are
// finite where its inputs leave room for that. A violation stops the run
// with __builtin_trap().

#include "FuzzSupport.h"

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/ColorDifference.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/SpectralRange.h>
#include <lumetra/spectral/Spectrum.h>

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace Lumetra;

namespace {

constexpr size_t kHeaderDoubles = 16;
constexpr int kMaximumAmplitudes = 512;
// Target grids beyond this are not resampled: the run would only allocate.
constexpr int kMaximumTargets = 1 << 14;
// Amplitudes and colour coordinates within this magnitude leave room for
// every product and sum the routines form.
constexpr double kModerate = 1e100;
constexpr double kModerateColour = 1e4;

#undef require
// Stops the run where a check fails, naming the line of the check.
#define require(condition)                                                             \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "MeasuresFuzzer.cpp:%d: %s\n", __LINE__, #condition); \
            __builtin_trap();                                                          \
        }                                                                              \
    } while (false)

bool finite(double value)
{
    return std::isfinite(value);
}

bool allFinite(const QVector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool allModerate(const QVector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::fabs(v) <= kModerate; });
}

// The same number, NaN included (the grid of a result is the one asked for,
// as given).
bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// One resampling: Spectrum() for an invalid source, the source on its own
// grid, otherwise the target grid with no samples or one per grid point,
// finite where the source is (for a polynomial of low degree: one through
// hundreds of equally spaced nodes may overflow honestly).
void checkResampled(const Spectrum &source, const Spectrum &result, double start, double end, double delta,
                    bool lowDegree = true)
{
    if (!source.isValid()) {
        require(result.isEmpty());
        return;
    }
    if (source.isSimilar(start, end, delta)) {
        // The source itself (operator== would call a NaN sample unequal).
        const QVector<double> a = result.data(), b = source.data();
        require(result.isSimilar(source) && a.size() == b.size()
                && std::memcmp(a.constData(), b.constData(), sizeof(double) * size_t(a.size())) == 0);
        return;
    }
    if (result.isEmpty())
        return; // a source step that cannot be divided by
    require(same(result.start(), start) && same(result.end(), end) && same(result.delta(), delta));
    const int n = Spectrum::length(start, end, delta);
    require(result.data().isEmpty() || result.data().size() == n);
    if (lowDegree && !result.data().isEmpty() && allModerate(source.data()))
        require(allFinite(result.data()));
}

void checkInterpolation(const Spectrum &source, const double *h)
{
    const double start = h[3], end = h[4], delta = h[5];
    if (Spectrum::length(start, end, delta) > kMaximumTargets)
        return;
    for (InterpolationFunction routine : {&Interpolation::linear, &Interpolation::lagrange2, &Interpolation::lagrange3,
                                          &Interpolation::lagrange5, &Interpolation::sprague})
        checkResampled(source, routine(source, start, end, delta), start, end, delta);
    // An order from the low bits of the step, the extremes of int among
    // them; below 1 refuses.
    uint64_t bits;
    std::memcpy(&bits, &h[5], sizeof bits);
    constexpr int kOrders[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 600, INT_MAX};
    const int order = kOrders[bits % (sizeof kOrders / sizeof kOrders[0])];
    const Spectrum byOrder = Interpolation::lagrange(order, source, start, end, delta);
    if (order < 1)
        require(byOrder.isEmpty());
    else
        checkResampled(source, byOrder, start, end, delta, order <= 8);
    // A range applies its grid only when it is ordered and positive.
    SpectralRange range;
    range.setRange(start, end, delta);
    range.setInterpolationMethod(InterpolationMethod(static_cast<int>(bits % 7)));
    const Spectrum resampled = Interpolation::resample(source, range);
    if (Interpolation::function(range.interpolationMethod())
        && Spectrum::length(range.start(), range.end(), range.delta()) <= kMaximumTargets)
        checkResampled(source, resampled, range.start(), range.end(), range.delta());
    else if (!Interpolation::function(range.interpolationMethod()))
        require(resampled.isEmpty());
}

void checkFidelity(const Spectrum &source)
{
    const ColorFidelity f(source);
    const MeasureStatus error = f.error();
    require(error == MeasureOk || error == MeasureInvalidSpectrum || error == MeasureRangeNotCovered
            || error == MeasureNonFiniteValue || error == MeasureNegativeValue || error == MeasureNoLight
            || error == MeasureTemperatureOutOfRange || error == MeasureEmptyHueBin || error == MeasureNoMemory);
    if (f.isValid()) {
        require(finite(f.Rf()) && finite(f.cct()) && finite(f.duv()));
        require(f.sampleFidelity().size() == ColorFidelity::sampleCount && allFinite(f.sampleFidelity()));
        require(finite(f.Rg()));
        for (const QVector<double> &bins : {f.binFidelity(), f.binChromaShift(), f.binHueShift()})
            require(bins.size() == ColorFidelity::binCount && allFinite(bins));
        require(f.reference().isValid());
    } else {
        require(f.Rf() == 0.0 && f.Rg() == 0.0 && f.cct() == 0.0 && f.duv() == 0.0);
        require(f.sampleFidelity().isEmpty() && f.binFidelity().isEmpty());
    }
}

void checkAlphaOpic(const Spectrum &source, uint8_t selector)
{
    const AlphaOpic a(source, RadiometricType(selector % 6 - 1));
    constexpr int kKnownFlags = AlphaOpic::MissingShortWavelengths | AlphaOpic::MissingLongWavelengths
        | AlphaOpic::RatioUndefined;
    require((a.flags() & ~kKnownFlags) == 0);
    const MeasureStatus status = a.status();
    require(status == MeasureOk || status == MeasureInvalidSpectrum || status == MeasureNonFiniteValue
            || status == MeasureNoMemory);
    require(a.isValid() == (status == MeasureOk));
    require(a.isValid() || a.flags() == AlphaOpic::RatioUndefined);
    require(finite(a.illuminance()));
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        const auto quantity = static_cast<AlphaOpic::Quantity>(q);
        const double figures[] = {a.irradiance(quantity), a.efficacy(quantity),
                                  a.equivalentDaylightIlluminance(quantity), a.daylightEfficacyRatio(quantity)};
        for (double figure : figures) {
            require(finite(figure));
            if (!a.isValid())
                require(figure == 0.0);
        }
        if (!a.isRatioDefined())
            require(a.efficacy(quantity) == 0.0 && a.daylightEfficacyRatio(quantity) == 0.0);
    }
    // The list form gives the same figures, one result per spectrum.
    const QVector<AlphaOpic> listed = AlphaOpic::calculate({source, source}, RadiometricType(selector % 6 - 1));
    require(listed.size() == 2 && listed.at(0).flags() == a.flags() && listed.at(1).flags() == a.flags());
    require(listed.at(0).illuminance() == a.illuminance());
}

void checkTemperature(const double *h, uint8_t selector)
{
    const double u = h[6], v = h[7];
    for (AccurateCCT::Method method : {AccurateCCT::Ohno2014, AccurateCCT::Robertson, AccurateCCT::Method(selector)}) {
        double cct = -1.0, duv = -1.0;
        const CCT::WarningFlag flag = AccurateCCT::uv_to_CCT(u, v, method, cct, duv);
        require(finite(cct) && finite(duv));
        if (flag == CCT::OutOfRange)
            require(cct == 0.0 && duv == 0.0);
        else
            require(cct > 0.0);
    }
    const QPointF p = AccurateCCT::CCT_to_uv(h[8], h[9]);
    require(finite(p.x()) && finite(p.y()));
    const bool inside = h[8] >= AccurateCCT::minimumTemperature && h[8] <= AccurateCCT::maximumTemperature;
    if (!inside || !finite(h[9]))
        require(p.x() == 0.0 && p.y() == 0.0);
}

bool moderateColour(const Lab &c)
{
    return std::fabs(c.L()) <= kModerateColour && std::fabs(c.a()) <= kModerateColour
        && std::fabs(c.b()) <= kModerateColour;
}

void checkColourDifference(const double *h, uint8_t selector)
{
    const Lab first(h[10], h[11], h[12]);
    const Lab second(h[13], h[14], h[15]);
    // Parametric factors from the header where they are usable, else 1.
    const auto factor = [](double x) { return x >= 1e-3 && x <= 1e3 ? x : 1.0; };
    const double kL = factor(h[8]), kC = factor(h[9]), kH = factor(h[5]);
    const double differences[] = {
        ColorDifference::deltaE2000(first, second, kL, kC, kH),
        ColorDifference::deltaE94(first, second, ColorDifference::CIE94Application(selector % 3)),
        ColorDifference::deltaECMC(first, second, factor(h[3]), factor(h[4])),
    };
    if (moderateColour(first) && moderateColour(second)) {
        for (double dE : differences)
            require(finite(dE) && dE >= 0.0);
        require(ColorDifference::deltaE2000(first, first) == 0.0);
    } else {
        for (double dE : differences)
            sink = dE;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler(discardMessages);
        return true;
    }();
    (void)quiet;

    double h[kHeaderDoubles] = {};
    const size_t header = std::min(size, sizeof h);
    std::memcpy(h, data, header);
    const uint8_t selector = size > 0 ? data[size - 1] : 0;

    QVector<double> amplitudes;
    const size_t count = std::min<size_t>((size - header) / sizeof(double), kMaximumAmplitudes);
    amplitudes.resize(static_cast<int>(count));
    if (count > 0)
        std::memcpy(amplitudes.data(), data + header, count * sizeof(double));

    // The amplitudes on the fuzzed grid, and spread over 380-780 nm.
    const Spectrum fuzzed(h[0], h[1], h[2], amplitudes);
    checkInterpolation(fuzzed, h);
    checkAlphaOpic(fuzzed, selector);
    checkFidelity(fuzzed);
    if (count >= 2) {
        const Spectrum visible(380.0, 780.0, 400.0 / static_cast<double>(count - 1), amplitudes);
        checkInterpolation(visible, h);
        checkAlphaOpic(visible, selector);
        checkFidelity(visible);
    }
    checkTemperature(h, selector);
    checkColourDifference(h, selector);
    return 0;
}
