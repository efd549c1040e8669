// The colorimetric functions of the C interface: tristimulus values and
// chromaticities, correlated colour temperature, dominant wavelength,
// CIELAB and CIELUV with their colour differences, and the alpha-opic
// quantities.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/Handles_p.h"
#include "lumetra/capi/MeasureStatusCodes_p.h"

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/colorimetry/AlphaOpic.h>
#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/ColorDifference.h>
#include <lumetra/colorimetry/DominantWavelength.h>
#include <lumetra/colorimetry/Lab.h>
#include <lumetra/colorimetry/Luv.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include <cmath>
#include <cstring>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// A value under an observer that has chromaticities: Y above 0 and no
// negative X or Z (as the lumetra program's report asks).
bool hasLight(const Tristimulus &t)
{
    // Y above 0 with X and Z not negative makes the sum X + Y + Z positive, so the chromaticity
    // divisions have a non-zero denominator. A NaN fails these comparisons and counts as no light.
    return t.isValid() && t.Y() > 0.0 && t.X() >= 0.0 && t.Z() >= 0.0;
}

bool finite(const lm_xyz_t &v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// Writes X, Y and Z before testing for light, so a caller that gets LM_ERR_NO_LIGHT can still read
// them, while the chromaticities stay 0 from the memset. spectrumColorimetry and
// lm_xyz_colorimetry both end here.
int32_t fillColorimetry(const Tristimulus &t, lm_colorimetry_t *out)
{
    std::memset(out, 0, sizeof *out);
    out->X = t.X();
    out->Y = t.Y();
    out->Z = t.Z();
    if (!hasLight(t))
        return LM_ERR_NO_LIGHT;
    const QPointF xy = t.CIExy();
    const QPointF uv = t.CIEuv();
    const QPointF upvp = t.CIEupvp();
    out->x = xy.x();
    out->y = xy.y();
    out->u = uv.x();
    out->v = uv.y();
    out->up = upvp.x();
    out->vp = upvp.y();
    return 0;
}

// Takes u and v on the CIE 1960 diagram, as spectrumCct passes them from CIEuv().
int32_t cctOf(double u, double v, int32_t method, lm_cct_t *out)
{
    double cct = 0;
    double mired = 0;
    double duv = 0;
    // Starting at OutOfRange makes an unknown method end in the error branch below with a zeroed
    // record. Both callers in the C interface reject such a method earlier with knownCctMethod.
    CCT::WarningFlag flag = CCT::OutOfRange;
    switch (method) {
    case LM_CCT_TABLE:
        flag = CCT::uv_to_CCT(u, v, cct, mired, duv);
        break;
    case LM_CCT_OHNO2014:
    case LM_CCT_ROBERTSON_ACCURATE:
        flag = AccurateCCT::uv_to_CCT(u, v, method == LM_CCT_OHNO2014 ? AccurateCCT::Ohno2014 : AccurateCCT::Robertson,
                                      cct, duv);
        // The accurate methods give no mired value, so it is derived here: 5000 K gives 1e6 / 5000
        // = 200. The test for a positive cct avoids a division by zero.
        mired = cct > 0 ? 1e6 / cct : 0.0;
        break;
    default:
        break;
    }
    if (flag == CCT::OutOfRange) {
        out->cct = out->mired = out->duv = 0.0;
        return LM_ERR_CCT_OUT_OF_RANGE;
    }
    out->cct = cct;
    out->mired = mired;
    out->duv = duv;
    // Far from the locus is a warning rather than a failure: the three figures are already in the
    // record when this non-zero code is returned, unlike the out-of-range case, which zeroes them.
    return flag == CCT::FarFromLocus ? LM_ERR_FAR_FROM_LOCUS : 0;
}

int32_t dominantWavelengthCode(DominantWavelength::Error error)
{
    switch (error) {
    case DominantWavelength::NoError:
        return 0;
    case DominantWavelength::CoincidentPoints:
        return LM_ERR_COINCIDENT_POINTS;
    case DominantWavelength::PurityAboveLimit:
        return LM_ERR_PURITY_ABOVE_LIMIT;
    // Leaves the switch for the shared return below, which also catches a value outside the
    // enumerators.
    case DominantWavelength::NoLocusCrossing:
        break;
    }
    return LM_ERR_NOT_DEFINED;
}

Lab labOf(const lm_lab_t &v)
{
    // C and h go in as the caller gave them; nothing here recomputes them from a and b or checks
    // that they agree.
    return Lab(v.L, v.a, v.b, v.C, v.h);
}

Luv luvOf(const lm_luv_t &v)
{
    return Luv(v.L, v.u, v.v, v.C, v.s, v.h);
}

// Stores the value even when it is NaN or infinite, so the caller finds the non-finite result in
// out together with the error code.
int32_t difference(double value, double *out)
{
    *out = value;
    return std::isfinite(value) ? 0 : LM_ERR_NON_FINITE_VALUE;
}

// Looks at L, a and b and leaves out C and h, so a record with a NaN in either of those two still
// passes.
bool finiteLab(const lm_lab_t &v)
{
    return std::isfinite(v.L) && std::isfinite(v.a) && std::isfinite(v.b);
}

} // namespace

namespace Lumetra {
namespace capi {

// Leaves type untouched when the observer is unknown, so callers must look at the return value
// before using it.
bool observerOf(int32_t observer, ColorMatchingFunctionType &type)
{
    switch (observer) {
    case LM_OBSERVER_CIE1931:
        type = CIE1931;
        return true;
    case LM_OBSERVER_CIE1964:
        type = CIE1964;
        return true;
    case LM_OBSERVER_JUDD_VOS:
        type = JuddVos;
        return true;
    default:
        return false;
    }
}

bool knownCctMethod(int32_t method)
{
    return method == LM_CCT_TABLE || method == LM_CCT_OHNO2014 || method == LM_CCT_ROBERTSON_ACCURATE;
}

bool knownQuantity(int32_t quantity)
{
    // A range test, so it depends on the LM_QUANTITY constants being consecutive from RELATIVE to
    // FLUX. spectrumAlphaOpic casts the accepted number straight to RadiometricType, so the two
    // numberings must stay equal.
    return quantity >= LM_QUANTITY_RELATIVE && quantity <= LM_QUANTITY_FLUX;
}

int32_t spectrumColorimetry(const Spectrum &spectrum, ColorMatchingFunctionType type, lm_colorimetry_t *out)
{
    if (!spectrum.isValid()) {
        std::memset(out, 0, sizeof *out);
        return LM_ERR_INVALID_SPECTRUM;
    }
    // A NaN or infinity that reaches the sums leaves no light (the class
    // stores a non-finite value as 0), so the values are searched for one
    // only then: the common case pays nothing for the search.
    const int32_t code = fillColorimetry(spectrum.toTristimulus(type), out);
    if (code == LM_ERR_NO_LIGHT && !finiteSpectrum(spectrum)) {
        // Clears the X, Y and Z that fillColorimetry has just written, because sums over a
        // spectrum with a NaN or infinity mean nothing.
        std::memset(out, 0, sizeof *out);
        return LM_ERR_NON_FINITE_VALUE;
    }
    return code;
}

int32_t spectrumCct(const Spectrum &spectrum, int32_t method, lm_cct_t *out)
{
    // Zeroed first, so the early returns below leave no stale figures in the record.
    out->cct = out->mired = out->duv = 0.0;
    if (!spectrum.isValid())
        return LM_ERR_INVALID_SPECTRUM;
    // Correlated colour temperature is defined on the CIE 1960 diagram of
    // the CIE 1931 observer.
    const Tristimulus t = spectrum.toTristimulus(CIE1931);
    // As in spectrumColorimetry, the spectrum is searched for a NaN or infinity only after the
    // light test has failed, to tell bad data from darkness.
    if (!hasLight(t))
        return finiteSpectrum(spectrum) ? LM_ERR_NO_LIGHT : LM_ERR_NON_FINITE_VALUE;
    const QPointF uv = t.CIEuv();
    return cctOf(uv.x(), uv.y(), method, out);
}

// Fills the whole record before it looks at the status, so the flags and figures are there to read
// even when an error code is returned. The caller must have passed quantity through knownQuantity.
int32_t spectrumAlphaOpic(const Spectrum &spectrum, int32_t quantity, lm_alpha_opic_t *out)
{
    const AlphaOpic a(spectrum, static_cast<RadiometricType>(quantity));
    std::memset(out, 0, sizeof *out);
    // The record keeps its one flags field: the failures of status() take
    // the bits they always had beside the coverage flags.
    const MeasureStatus status = a.status();
    out->flags = a.flags() | (status == MeasureInvalidSpectrum ? LM_ALPHA_OPIC_EMPTY_SPECTRUM : 0)
        | (status == MeasureNonFiniteValue ? LM_ALPHA_OPIC_NOT_FINITE : 0);
    out->quantity = quantity;
    out->illuminance = a.illuminance();
    // The loop counter serves both as the enumerator and as the array index, so the order of
    // AlphaOpic::Quantity fixes the order of the four arrays in the C record.
    for (int q = 0; q < AlphaOpic::quantityCount; ++q) {
        const auto which = static_cast<AlphaOpic::Quantity>(q);
        out->irradiance[q] = a.irradiance(which);
        out->efficacy[q] = a.efficacy(which);
        // A relative spectrum has no unit, so no equivalent illuminance.
        out->edi[q] = quantity == LM_QUANTITY_RELATIVE ? 0.0 : a.equivalentDaylightIlluminance(which);
        out->der[q] = a.daylightEfficacyRatio(which);
    }
    // The codes are tested from most to least serious: a failed status first, then an undefined
    // ratio, then missing coverage. A spectrum that has no light and also lacks short wavelengths
    // therefore reports LM_ERR_NO_LIGHT, and the coverage gap shows in the flags alone.
    if (status != MeasureOk)
        return measureStatusCode(status);
    const int flags = a.flags();
    if (flags & AlphaOpic::RatioUndefined)
        return LM_ERR_NO_LIGHT;
    if (flags & (AlphaOpic::MissingShortWavelengths | AlphaOpic::MissingLongWavelengths))
        return LM_ERR_RANGE_NOT_COVERED;
    return 0;
}

} // namespace capi
} // namespace Lumetra

int32_t lm_spectrum_colorimetry(const lm_spectrum_t *spectrum, int32_t observer, lm_colorimetry_t *out)
{
    ColorMatchingFunctionType type = CIE1931;
    // observerOf both checks the observer and sets type, so it has to run before the lambda uses
    // type. The initial CIE1931 is not a fallback: an unknown observer is refused.
    if (spectrum == nullptr || out == nullptr || !observerOf(observer, type))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] { return spectrumColorimetry(spectrum->spectrum, type, out); });
}

int32_t lm_xyz_colorimetry(const lm_xyz_t *xyz, lm_colorimetry_t *out)
{
    if (xyz == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_xyz_t v = *xyz;
    // Tested before a Tristimulus is built, since a NaN in Y would otherwise fail hasLight and be
    // reported as LM_ERR_NO_LIGHT.
    if (!finite(v)) {
        std::memset(out, 0, sizeof *out);
        return LM_ERR_NON_FINITE_VALUE;
    }
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] { return fillColorimetry(Tristimulus(v.X, v.Y, v.Z), out); });
}

int32_t lm_cct(double u, double v, int32_t method, lm_cct_t *out)
{
    if (out == nullptr || !knownCctMethod(method))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] { return cctOf(u, v, method, out); });
}

int32_t lm_spectrum_cct(const lm_spectrum_t *spectrum, int32_t method, lm_cct_t *out)
{
    if (spectrum == nullptr || out == nullptr || !knownCctMethod(method))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] { return spectrumCct(spectrum->spectrum, method, out); });
}

// The record is input and output at once: the caller sets white_x and white_y beforehand, and this
// function reads them without changing them. The other fields are results.
int32_t lm_spectrum_dominant_wavelength(const lm_spectrum_t *spectrum, int32_t observer, lm_dominantwavelength_t *dw)
{
    ColorMatchingFunctionType type = CIE1931;
    if (spectrum == nullptr || dw == nullptr || !observerOf(observer, type))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        dw->x = dw->y = 0.0;
        dw->dominant_wavelength = dw->purity = 0.0;
        dw->complementary = 0;
        lm_colorimetry_t c;
        // Goes through a local record to reuse the checks of spectrumColorimetry. On a non-zero
        // code the results in dw stay 0.
        const int32_t code = spectrumColorimetry(spectrum->spectrum, type, &c);
        if (code != 0)
            return code;
        dw->x = c.x;
        dw->y = c.y;
        // The observer that gave the sample's chromaticity is passed on here too, so the sample
        // and the spectral locus belong to the same diagram. The white point must be stated for
        // that observer as well.
        const DominantWavelength result(type, dw->white_x, dw->white_y, c.x, c.y);
        dw->dominant_wavelength = result.dominantWavelength();
        dw->purity = result.purity();
        dw->complementary = result.isComplimentary() ? 1 : 0;
        // The figures are copied before the error is translated, so a code such as
        // LM_ERR_PURITY_ABOVE_LIMIT comes with whatever the class computed.
        return dominantWavelengthCode(result.error());
    });
}

int32_t lm_xyz_to_lab(const lm_xyz_t *white, const lm_xyz_t *sample, lm_lab_t *out)
{
    if (white == nullptr || sample == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_xyz_t w = *white;
    const lm_xyz_t s = *sample;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        std::memset(out, 0, sizeof *out);
        if (!finite(w) || !finite(s))
            return LM_ERR_NON_FINITE_VALUE;
        // CIELAB divides each sample value by the white's value, so all three must be above 0, not
        // just Y.
        if (!(w.X > 0 && w.Y > 0 && w.Z > 0))
            return LM_ERR_NO_LIGHT;
        const Lab lab = Lab::fromTristimulus(Tristimulus(w.X, w.Y, w.Z), Tristimulus(s.X, s.Y, s.Z));
        out->L = lab.L();
        out->a = lab.a();
        out->b = lab.b();
        out->C = lab.Cab();
        out->h = lab.Hab();
        // The class gives all zeros for a ratio that overflows.
        const bool zero = lab.L() == 0 && lab.a() == 0 && lab.b() == 0;
        // Separates a true black from an overflow. A sample of 0, 0, 0 has L, a and b of 0 and
        // returns 0, while a sample of 1e300 over a white of 1e-300 overflows and returns the
        // error.
        return zero && (s.X != 0 || s.Y != 0 || s.Z != 0) ? LM_ERR_NON_FINITE_VALUE : 0;
    });
}

int32_t lm_xyz_to_luv(const lm_xyz_t *white, const lm_xyz_t *sample, lm_luv_t *out)
{
    if (white == nullptr || sample == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const lm_xyz_t w = *white;
    const lm_xyz_t s = *sample;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        std::memset(out, 0, sizeof *out);
        if (!finite(w) || !finite(s))
            return LM_ERR_NON_FINITE_VALUE;
        if (!(w.X > 0 && w.Y > 0 && w.Z > 0))
            return LM_ERR_NO_LIGHT;
        const Luv luv = Luv::fromTristimulus(Tristimulus(w.X, w.Y, w.Z), Tristimulus(s.X, s.Y, s.Z));
        out->L = luv.L();
        out->u = luv.u();
        out->v = luv.v();
        out->C = luv.Cuv();
        out->s = luv.Suv();
        out->h = luv.Huv();
        // All six figures are tested after they are stored, so on LM_ERR_NON_FINITE_VALUE the
        // record still holds them and shows which one failed.
        const bool finiteResult = std::isfinite(out->L) && std::isfinite(out->u) && std::isfinite(out->v)
            && std::isfinite(out->C) && std::isfinite(out->s) && std::isfinite(out->h);
        return finiteResult ? 0 : LM_ERR_NON_FINITE_VALUE;
    });
}

int32_t lm_delta_e_ab(const lm_lab_t *first, const lm_lab_t *second, double *out)
{
    if (first == nullptr || second == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY,
                            [&] { return difference(Lab::deltaEab(labOf(*first), labOf(*second)), out); });
}

int32_t lm_delta_e_uv(const lm_luv_t *first, const lm_luv_t *second, double *out)
{
    if (first == nullptr || second == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY,
                            [&] { return difference(Luv::deltaEuv(luvOf(*first), luvOf(*second)), out); });
}

int32_t lm_delta_e_2000(const lm_lab_t *first, const lm_lab_t *second, double kL, double kC, double kH, double *out)
{
    if (first == nullptr || second == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        // Sends a NaN through difference(), which gives the caller both a NaN in out and the
        // matching code. The weights kL, kC and kH are not checked; a weight that makes the result
        // non-finite is caught by the same function.
        if (!finiteLab(*first) || !finiteLab(*second))
            return difference(std::nan(""), out);
        return difference(ColorDifference::deltaE2000(labOf(*first), labOf(*second), kL, kC, kH), out);
    });
}

// The order of the two colours matters: CIE94 takes its chroma weights from the reference, so
// swapping the arguments can change the result.
int32_t lm_delta_e94(const lm_lab_t *reference, const lm_lab_t *sample, int32_t application, double *out)
{
    if (reference == nullptr || sample == nullptr || out == nullptr
        || (application != LM_CIE94_GRAPHIC_ARTS && application != LM_CIE94_TEXTILES))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        // The application was checked above, so the other branch can only mean graphic arts.
        const auto which = application == LM_CIE94_TEXTILES ? ColorDifference::Textiles : ColorDifference::GraphicArts;
        return difference(ColorDifference::deltaE94(labOf(*reference), labOf(*sample), which), out);
    });
}

// CMC(l:c) also weights by the reference colour, so it is not symmetric. The factors l and c set
// the tolerance for lightness and chroma, as in the usual 2:1, and are passed on unchecked.
int32_t lm_delta_e_cmc(const lm_lab_t *reference, const lm_lab_t *sample, double l, double c, double *out)
{
    if (reference == nullptr || sample == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        return difference(ColorDifference::deltaECMC(labOf(*reference), labOf(*sample), l, c), out);
    });
}

int32_t lm_spectrum_alpha_opic(const lm_spectrum_t *spectrum, int32_t quantity, lm_alpha_opic_t *out)
{
    if (spectrum == nullptr || out == nullptr || !knownQuantity(quantity))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] { return spectrumAlphaOpic(spectrum->spectrum, quantity, out); });
}
