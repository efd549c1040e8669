// The version, the error texts and the dominant wavelength of the C interface.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/LumetraAPI.h"

#include <lumetra/LumetraVersion.h>
#include <lumetra/colorimetry/DominantWavelength.h>

#include <cstring>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// strerror_r comes in two forms: the XSI one returns a status and fills the
// buffer, the GNU one returns the text (which may or may not be the buffer).
[[maybe_unused]] const char *errorText(int status, const char *buffer)
{
    return status == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char *errorText(const char *text, const char *)
{
    return text;
}

// The C library's message for error number code, made without the shared
// buffer of strerror. The text lives in storage of the calling thread.
const char *systemErrorText(int32_t code)
{
    thread_local char buffer[256];
    buffer[0] = '\0';
    const char *text = errorText(strerror_r(code, buffer, sizeof buffer), buffer);
    return text != nullptr ? text : buffer;
}

} // namespace

uint32_t lm_version(void)
{
    return LUMETRA_VERSION;
}

const char *lm_flicker_strerror(int32_t code)
{
    return guarded<const char *>(nullptr, [&]() -> const char * {
        switch (code) {
        case LM_ERR_ILLEGAL_FUNCTION:
            return "Illegal function";
        case LM_ERR_ILLEGAL_PARAMETER:
            return "Illegal parameter";
        case LM_ERR_ILLEGAL_DATA_VALUE:
            return "Illegal data value";
        case LM_ERR_NOT_DEFINED:
            return "Not defined";
        case LM_ERR_NON_FINITE_SAMPLE:
            return "Non-finite sample";
        default:
            return systemErrorText(code);
        }
    });
}

int32_t lm_dominantwavelength(lm_dominantwavelength_t *dw)
{
    if (dw == nullptr)
        return 0;
    // Defined outputs whatever happens below.
    dw->dominant_wavelength = 0.0;
    dw->purity = 0.0;
    dw->complementary = 0;
    return guarded<int32_t>(LM_ERR_NOT_DEFINED, [&] {
        const DominantWavelength result(CIE1931, dw->white_x, dw->white_y, dw->x, dw->y);
        dw->dominant_wavelength = result.dominantWavelength();
        dw->purity = result.purity();
        dw->complementary = result.isComplimentary() ? 1 : 0;
        switch (result.error()) {
        case DominantWavelength::NoError:
            return 0;
        case DominantWavelength::CoincidentPoints:
            return LM_ERR_COINCIDENT_POINTS;
        case DominantWavelength::PurityAboveLimit:
            return LM_ERR_PURITY_ABOVE_LIMIT;
        case DominantWavelength::NoLocusCrossing:
            break;
        }
        return LM_ERR_NOT_DEFINED;
    });
}

const char *lm_strerror(int32_t code)
{
    switch (code) {
    case 0:
        return "Success";
    case LM_ERR_ILLEGAL_FUNCTION:
        return "Illegal function";
    case LM_ERR_ILLEGAL_PARAMETER:
        return "Illegal parameter";
    case LM_ERR_ILLEGAL_DATA_VALUE:
        return "Illegal data value";
    case LM_ERR_NOT_DEFINED:
        return "Not defined";
    case LM_ERR_COINCIDENT_POINTS:
        return "Sample on the white point";
    case LM_ERR_PURITY_ABOVE_LIMIT:
        return "Purity above 100 %";
    case LM_ERR_NON_FINITE_SAMPLE:
        return "Non-finite sample";
    case LM_ERR_OUT_OF_MEMORY:
        return "Out of memory";
    case LM_ERR_INVALID_SPECTRUM:
        return "Invalid spectrum";
    case LM_ERR_NON_FINITE_VALUE:
        return "Non-finite value";
    case LM_ERR_NO_LIGHT:
        return "No light";
    case LM_ERR_CCT_OUT_OF_RANGE:
        return "Correlated colour temperature out of range";
    case LM_ERR_FAR_FROM_LOCUS:
        return "Far from the Planckian locus";
    case LM_ERR_FILE_REFUSED:
        return "Spectrum file refused";
    case LM_ERR_RANGE_NOT_COVERED:
        return "Wavelength range not covered";
    case LM_ERR_REFERENCE_UNAVAILABLE:
        return "No reference illuminant at this temperature";
    case LM_ERR_NEGATIVE_VALUE:
        return "Negative value";
    case LM_ERR_EMPTY_HUE_BIN:
        return "Empty hue bin";
    case LM_ERR_DEGENERATE_CHROMATICITY:
        return "Degenerate chromaticity";
    case LM_ERR_SINGULAR_MATRIX:
        return "Matrix cannot be inverted";
    case LM_ERR_NO_SAMPLES:
        return "No samples";
    case LM_ERR_NON_POSITIVE_MEAN:
        return "Mean level not positive";
    case LM_ERR_NO_CYCLE:
        return "No whole cycle";
    case LM_ERR_SAMPLING_RATE_TOO_LOW:
        return "Sampling rate too low";
    case LM_ERR_RECORD_TOO_SHORT:
        return "Record too short";
    case LM_ERR_INVALID_SETTLING_TIME:
        return "Invalid settling time";
    case LM_ERR_NOT_COMPUTED:
        return "Not computed";
    default:
        return "Unknown error";
    }
}
