// The colour-quality functions of the C interface: the CIE 13.3 colour
// rendering index and the CIE 224:2017 fidelity index with the TM-30
// figures.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/Handles_p.h"
#include "lumetra/capi/MeasureStatusCodes_p.h"

#include <lumetra/colorimetry/CRI.h>
#include <lumetra/colorimetry/ColorFidelity.h>
#include <lumetra/colorimetry/Tristimulus.h>

#include <cmath>
#include <cstring>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// Carries two colour-quality calculations over to plain C structs. Both entry points check their
// pointers, then zero the struct inside guarded, run the calculation on the handle's spectrum and
// copy the figures out. When the calculation reports an error, the fidelity struct stays zero,
// while the CRI struct may already hold a temperature and a chromaticity distance. Library error
// values become LM_ERR codes through criCode and measureStatusCode.
int32_t criCode(CRI::ErrorFlag flag)
{
    switch (flag) {
    case CRI::Success:
        return 0;
    case CRI::ReferenceUnavailable:
        return LM_ERR_REFERENCE_UNAVAILABLE;
    case CRI::InvalidTemperature:
        return LM_ERR_NO_LIGHT;
    case CRI::StartTooHigh:
    case CRI::EndTooLow:
        return LM_ERR_RANGE_NOT_COVERED;
    case CRI::NoMemory:
        return LM_ERR_OUT_OF_MEMORY;
    // Leaves the switch for the return below, which also answers a flag value outside the listed
    // ones.
    case CRI::DegenerateChromaticity:
        break;
    }
    return LM_ERR_DEGENERATE_CHROMATICITY;
}

// Copies up to capacity values; the rest of the array stays 0.
void copyValues(const QVector<double> &values, double *out, int capacity)
{
    for (int i = 0; i < capacity && i < values.size(); ++i)
        out[i] = values.at(i);
}

} // namespace

int32_t lm_spectrum_cri(const lm_spectrum_t *test, const lm_spectrum_t *reference, lm_cri_t *out)
{
    if (test == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        std::memset(out, 0, sizeof *out);
        const Spectrum &source = test->spectrum;
        // NaN would otherwise surface as a plausible temperature of 0 or as
        // degenerate chromaticities; say what it is.
        if (!source.isValid())
            return LM_ERR_INVALID_SPECTRUM;
        // An invalid reference passes this test, because finiteSpectrum finds no samples in it,
        // and goes on to CRI.
        if (!finiteSpectrum(source) || (reference != nullptr && !finiteSpectrum(reference->spectrum)))
            return LM_ERR_NON_FINITE_VALUE;
        CRI cri(source, reference != nullptr ? reference->spectrum : Spectrum());
        // The temperature that placed a synthesized reference (the class's own choice).
        const double cct = source.tristimulus(CIE1931).CCT();
        // A cct of 0 tells the caller that no finite temperature was found.
        out->cct = std::isfinite(cct) ? cct : 0.0;
        const double dc = cri.chromaticityDistance();
        // When the distance is not finite both fields keep their 0, so dc_valid = 0 means either
        // beyond the limit or not known.
        if (std::isfinite(dc)) {
            out->dc = dc;
            out->dc_valid = cri.isWithinChromaticityLimit() ? 1 : 0;
        }
        const CRI::ErrorFlag flag = cri.errorFlag();
        // Comes after cct and dc are stored, so a caller still sees them when no index could be
        // calculated.
        if (flag != CRI::Success)
            return criCode(flag);
        out->ra = cri.average();
        copyValues(cri.data(), out->r, CRI::maximumIndices());
        return 0;
    });
}

int32_t lm_spectrum_fidelity(const lm_spectrum_t *spectrum, lm_fidelity_t *out)
{
    if (spectrum == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        std::memset(out, 0, sizeof *out);
        const ColorFidelity f(spectrum->spectrum);
        if (!f.isValid())
            return measureStatusCode(f.error());
        out->rf = f.Rf();
        out->rg = f.Rg();
        out->cct = f.cct();
        out->duv = f.duv();
        copyValues(f.sampleFidelity(), out->sample_fidelity, ColorFidelity::sampleCount);
        copyValues(f.binFidelity(), out->bin_fidelity, ColorFidelity::binCount);
        copyValues(f.binChromaShift(), out->bin_chroma_shift, ColorFidelity::binCount);
        copyValues(f.binHueShift(), out->bin_hue_shift, ColorFidelity::binCount);
        const QVector<QPointF> reference = f.binReferenceAverage();
        const QVector<QPointF> test = f.binTestAverage();
        // Bounded by both lists as well as the bin count, so a short list leaves the remaining
        // bins at 0. Index j is the same bin in all four arrays, with x stored as a and y as b.
        for (int j = 0; j < ColorFidelity::binCount && j < reference.size() && j < test.size(); ++j) {
            out->bin_reference_a[j] = reference.at(j).x();
            out->bin_reference_b[j] = reference.at(j).y();
            out->bin_test_a[j] = test.at(j).x();
            out->bin_test_b[j] = test.at(j).y();
        }
        return 0;
    });
}
