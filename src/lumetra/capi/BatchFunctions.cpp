// The batch forms of the C interface: one call over an array of spectra on
// one grid, row-major, where the cost of a call per spectrum would show.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/Handles_p.h"

#include <lumetra/colorimetry/AlphaOpic.h>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// The arguments every batch form takes: a usable grid, values for
// rows x points (when there are rows) whose count fits a size_t, and room
// for the results.
bool usableBatch(double start, double delta, uint32_t points, const double *values, uint32_t rows, const void *out)
{
    if (rows == 0)
        return true;
    return usableGrid(start, delta, points) && values != nullptr && out != nullptr;
}

// Runs compute(spectrum, row) for every row, the row's spectrum built on the
// grid, and stores each code when codes is not null.
template <typename Compute>
void forEachRow(double start, double delta, uint32_t points, const double *values, uint32_t rows, int32_t *codes,
                Compute &&compute)
{
    for (uint32_t row = 0; row < rows; ++row) {
        const Spectrum spectrum = gridSpectrum(start, delta, points, values + static_cast<size_t>(row) * points);
        const int32_t code = compute(spectrum, row);
        if (codes != nullptr)
            codes[row] = code;
    }
}

} // namespace

int32_t lm_batch_colorimetry(double start, double delta, uint32_t points, const double *values, uint32_t rows,
                             int32_t observer, lm_colorimetry_t *out, int32_t *codes)
{
    ColorMatchingFunctionType type = CIE1931;
    if (!observerOf(observer, type) || !usableBatch(start, delta, points, values, rows, out))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        forEachRow(start, delta, points, values, rows, codes, [&](const Spectrum &spectrum, uint32_t row) {
            return spectrumColorimetry(spectrum, type, out + row);
        });
        return 0;
    });
}

int32_t lm_batch_cct(double start, double delta, uint32_t points, const double *values, uint32_t rows, int32_t method,
                     lm_cct_t *out, int32_t *codes)
{
    if (!knownCctMethod(method) || !usableBatch(start, delta, points, values, rows, out))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        forEachRow(start, delta, points, values, rows, codes,
                   [&](const Spectrum &spectrum, uint32_t row) { return spectrumCct(spectrum, method, out + row); });
        return 0;
    });
}

int32_t lm_batch_alpha_opic(double start, double delta, uint32_t points, const double *values, uint32_t rows,
                            int32_t quantity, lm_alpha_opic_t *out, int32_t *codes)
{
    if (!knownQuantity(quantity) || !usableBatch(start, delta, points, values, rows, out))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        forEachRow(start, delta, points, values, rows, codes, [&](const Spectrum &spectrum, uint32_t row) {
            return spectrumAlphaOpic(spectrum, quantity, out + row);
        });
        return 0;
    });
}
