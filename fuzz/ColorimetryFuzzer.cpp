// libFuzzer target: a numeric sweep of the colorimetry on arbitrary doubles.
//
// Input layout: 16 doubles (any bit pattern, so NaN, infinities, zeros,
// subnormals and values near the ends of the range all occur; missing bytes
// read as 0), then up to 512 doubles of spectral amplitudes. The doubles feed
// the chromaticity conversions of CIE and Colorimetry, CCT, Tristimulus,
// Lab, Luv, LCHab, LCHuv, the ratio classes, DominantWavelength and CRI.
//
// The rule checked: finite input gives a finite result, or the failure the
// function describes (false with its outputs untouched, a zero result, an
// error flag with zeros). A violation stops the run with __builtin_trap().
// Where no finite result can exist (a distance beyond the double range, the
// described pole of McCamy's cubic, the optical density of a sample <= 0)
// the result is only computed, not checked.

#include "FuzzSupport.h"

#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/Colorimetry.h>
#include <lumetra/colorimetry/Absorptance.h>
#include <lumetra/colorimetry/Contrast.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/LCHab.h>
#include <lumetra/colorimetry/LCHuv.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/OpticalDensity.h>
#include <lumetra/colorimetry/Reflectance.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Spectrum.h>

#include <QPointF>
#include <QVector>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace Lumetra;

namespace {

constexpr size_t kHeaderDoubles = 16;
constexpr int kMaximumAmplitudes = 512;
// Below this magnitude sums and differences of a few inputs cannot overflow.
constexpr double kModerate = 1e300;

// Stops the run where a check fails, naming the line of the check.
#define require(condition)                                                                \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "ColorimetryFuzzer.cpp:%d: %s\n", __LINE__, #condition); \
            __builtin_trap();                                                             \
        }                                                                                 \
    } while (false)

bool finite(double value)
{
    return std::isfinite(value);
}

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool finite(const Tristimulus &t)
{
    return finite(t.Xr()) && finite(t.Xb()) && finite(t.Y()) && finite(t.Z());
}

bool moderate(double value)
{
    return std::fabs(value) <= kModerate;
}

bool moderate(const QPointF &p)
{
    return moderate(p.x()) && moderate(p.y());
}

using PairConversion = bool (*)(double, double, double &, double &);

// A facade conversion: true with finite outputs, or false with the outputs
// untouched.
void checkFacade(PairConversion conversion, double a, double b)
{
    constexpr double kUntouched = -12345.0;
    double first = kUntouched;
    double second = kUntouched;
    if (conversion(a, b, first, second))
        require(finite(first) && finite(second));
    else
        require(first == kUntouched && second == kUntouched);
}

void checkChromaticity(const double *h, bool allFinite)
{
    const double X = h[0], Y = h[1], Z = h[2], a = h[6], b = h[7];
    const QPointF points[] = {
        CIE::XYZ_to_xy(X, Y, Z),        CIE::XYZ_to_uv(X, Y, Z),        CIE::XYZ_to_upvp(X, Y, Z),
        CIE::xy_to_uv(QPointF(a, b)),   CIE::xy_to_upvp(QPointF(a, b)), CIE::uv_to_xy(QPointF(a, b)),
        CIE::uv_to_upvp(QPointF(a, b)), CIE::upvp_to_xy(QPointF(a, b)), CIE::upvp_to_uv(QPointF(a, b))};
    // A conversion gives a finite point or the null point, whatever the input.
    for (const QPointF &p : points)
        require(finite(p));
    for (const Tristimulus &t : {CIE::Yxy_to_XYZ(Y, a, b), CIE::Yuv_to_XYZ(Y, a, b), CIE::Yupvp_to_XYZ(Y, a, b)})
        require(finite(t));
    if (allFinite) {
        for (const QPointF &p : {CIE::CCT_to_uv(h[10]), CIE::CCT_to_upvp(h[10]), CIE::CCT_to_xy(h[10])})
            require(finite(p));
        const double d = CIE::delta(X, Y, a, b);
        if (moderate(X) && moderate(Y) && moderate(a) && moderate(b))
            require(finite(d));
    }

    for (PairConversion conversion : {&Colorimetry::xy_to_uv, &Colorimetry::xy_to_upvp, &Colorimetry::uv_to_xy,
                                      &Colorimetry::uv_to_upvp, &Colorimetry::upvp_to_xy, &Colorimetry::upvp_to_uv})
        checkFacade(conversion, a, b);
    double first = 0.0, second = 0.0, third = 0.0;
    if (Colorimetry::XYZ_to_xy(X, Y, Z, first, second))
        require(finite(first) && finite(second));
    if (Colorimetry::XYZ_to_uv(X, Y, Z, first, second))
        require(finite(first) && finite(second));
    if (Colorimetry::XYZ_to_upvp(X, Y, Z, first, second))
        require(finite(first) && finite(second));
    if (Colorimetry::XYZ_to_xyz(X, Y, Z, first, second, third))
        require(finite(first) && finite(second) && finite(third));
    if (Colorimetry::Yxy_to_XYZ(Y, a, b, first, second))
        require(finite(first) && finite(second));
    if (Colorimetry::CCT_to_uv(h[10], first, second))
        require(finite(first) && finite(second));
    // The temperature search always writes its outputs: finite ones.
    Colorimetry::uv_to_CCT(a, b, first, second, third);
    require(finite(first) && finite(second) && finite(third));
    Colorimetry::uv_to_CCT(a, b, first);
    require(finite(first));
    if (allFinite && moderate(a) && moderate(b) && moderate(X) && moderate(Y))
        require(finite(Colorimetry::deltaupvp(a, b, X, Y)));
}

void checkTemperature(const double *h)
{
    const double a = h[6], b = h[7];
    CCT::WarningFlag flag = CCT::NoWarning;
    require(finite(CCT::from_uv(a, b, &flag)));
    require(finite(CCT::from_xy(a, b, &flag)));
    require(finite(CCT::from_upvp(a, b, &flag)));
    require(finite(CCT::from_XYZ(h[0], h[1], h[2], &flag)));
    for (const QPointF &p : {CCT::to_uv(h[10]), CCT::to_xy(h[10]), CCT::to_upvp(h[10])})
        require(finite(p));
    // Described: the cubic has a pole at y = 0.1858; only computed.
    sink = CCT::from_xy_McCamy_approximation(a, b);
}

void checkTristimulus(const double *h)
{
    // The constructor stores non-finite values as 0: always finite.
    Tristimulus sample(h[0], h[1], h[2]);
    const Tristimulus white(h[3], h[4], h[5]);
    require(finite(sample) && finite(white));
    for (const QPointF &p : {sample.CIExy(), sample.CIEuv(), sample.CIEupvp()})
        require(finite(p));
    require(finite(sample.CCT()));
    const QPointF p = sample.CIEuv();
    const QPointF q = white.CIEuv();
    const double d = Tristimulus::deltaCIEuv(sample, white);
    if (moderate(p) && moderate(q))
        require(finite(d));

    Tristimulus scaled(sample);
    const Tristimulus result = scaled.normalize(finite(h[11]) ? h[11] : 1.0);
    require(finite(result) && finite(scaled));

    const Lab lab = Lab::fromTristimulus(white, sample);
    require(finite(lab.L()) && finite(lab.a()) && finite(lab.b()) && finite(lab.Cab()) && finite(lab.Hab()));
    const Luv luv = Luv::fromTristimulus(white, sample);
    require(finite(luv.L()) && finite(luv.u()) && finite(luv.v()) && finite(luv.Cuv()) && finite(luv.Suv())
            && finite(luv.Huv()));
    const LCHab lchab = LCHab::fromTristimulus(sample, white);
    require(finite(lchab.L()) && finite(lchab.C()) && finite(lchab.H()));
    const LCHuv lchuv = LCHuv::fromTristimulus(sample, white);
    require(finite(lchuv.L()) && finite(lchuv.C()) && finite(lchuv.H()));
    // Differences of two colours whose coordinates leave room for them.
    const Lab other = Lab::fromTristimulus(sample, white);
    const Luv otherLuv = Luv::fromTristimulus(sample, white);
    const double dE = Lab::deltaEab(lab, other);
    const double dH = Lab::deltaHab(lab, other);
    if (moderate(lab.L()) && moderate(lab.a()) && moderate(lab.b()) && moderate(lab.Cab()) && moderate(other.L())
        && moderate(other.a()) && moderate(other.b()) && moderate(other.Cab()))
        require(finite(dE) && finite(dH));
    const double dEuv = Luv::deltaEuv(luv, otherLuv);
    const double dHuv = Luv::deltaHuv(luv, otherLuv);
    if (moderate(luv.L()) && moderate(luv.u()) && moderate(luv.v()) && moderate(luv.Cuv()) && moderate(otherLuv.L())
        && moderate(otherLuv.u()) && moderate(otherLuv.v()) && moderate(otherLuv.Cuv()))
        require(finite(dEuv) && finite(dHuv));
    sink = dE + dH + dEuv + dHuv;
}

void checkRatios(const double *h, bool allFinite)
{
    const double r = h[12], s = h[13];
    if (!allFinite)
        return;
    using NumberForm = double (*)(double, double);
    using CheckedForm = bool (*)(double, double, double &);
    for (NumberForm form : {NumberForm(&Reflectance::reflectance), NumberForm(&Absorptance::absorptance),
                            NumberForm(&Contrast::contrastRatio), NumberForm(&Contrast::depthOfModulation),
                            NumberForm(&Contrast::rasterModulation)})
        require(finite(form(r, s)));
    for (CheckedForm form : {CheckedForm(&Reflectance::reflectance), CheckedForm(&Absorptance::absorptance)}) {
        double out = 0.0;
        form(r, s, out);
        require(finite(out));
    }
    // Described: a zero or negative sample gives an infinite or NaN density.
    const double density = OpticalDensity::opticalDensity(r, s);
    if ((r > 0.0 && s > 0.0) || (r < 0.0 && s < 0.0))
        require(finite(density));
    sink = density;
}

void checkDominantWavelength(const double *h)
{
    const DominantWavelength dw(CIE1931, h[8], h[9], h[6], h[7]);
    require(finite(dw.purity()) && finite(dw.dominantWavelength()) && finite(dw.first()) && finite(dw.second()));
    switch (dw.error()) {
    case DominantWavelength::NoError:
        require(dw.purity() <= 100.0 && dw.purity() >= 0.0);
        require(dw.dominantWavelength() >= 360.0 && dw.dominantWavelength() <= 780.0);
        break;
    case DominantWavelength::PurityAboveLimit:
        require(dw.purity() > 100.0);
        break;
    case DominantWavelength::CoincidentPoints:
    case DominantWavelength::NoLocusCrossing:
        require(dw.purity() == 0.0 && dw.dominantWavelength() == 0.0);
        break;
    default:
        __builtin_trap();
    }
}

void checkColorRendering(const double *h, const QVector<double> &amplitudes)
{
    if (amplitudes.isEmpty())
        return;
    // The visible grid at 5 nm, or the fuzzed grid when it is small enough.
    double start = 380.0, end = 780.0, delta = 5.0;
    const int fuzzed = Spectrum::length(h[14], h[15], h[11]);
    if (fuzzed > 1 && fuzzed <= 2 * kMaximumAmplitudes) {
        start = h[14];
        end = h[15];
        delta = h[11];
    }
    const Spectrum measurement(start, end, delta, amplitudes);
    for (const CRI &cri : {CRI(measurement, Spectrum()), CRI(measurement, Spectrum(measurement) += 1.0)}) {
        require(finite(cri.average()));
        for (double index : cri.data())
            require(finite(index));
        require(cri.length() == 0 || cri.length() == CRI::maximumIndices());
    }
    const Tristimulus t = measurement.toTristimulus(CIE1931);
    require(finite(t));
    const Spectrum normalized = measurement.normalize(100.0, CIE1931);
    if (finite(measurement.maximum()) && finite(measurement.minimum()))
        require(finite(normalized.maximum()) && finite(normalized.minimum()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    double h[kHeaderDoubles] = {};
    const size_t header = std::min(size, sizeof h);
    std::memcpy(h, data, header);
    bool allFinite = true;
    for (double value : h)
        allFinite = allFinite && std::isfinite(value);

    QVector<double> amplitudes;
    const size_t count = std::min<size_t>((size - header) / sizeof(double), kMaximumAmplitudes);
    amplitudes.resize(static_cast<int>(count));
    if (count > 0)
        std::memcpy(amplitudes.data(), data + header, count * sizeof(double));

    checkChromaticity(h, allFinite);
    checkTemperature(h);
    checkTristimulus(h);
    checkRatios(h, allFinite);
    checkDominantWavelength(h);
    checkColorRendering(h, amplitudes);
    return 0;
}
