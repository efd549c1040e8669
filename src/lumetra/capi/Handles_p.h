// The records behind the handles of the version 1.1 functions and the
// figures that the single and the batch entry points share; not installed.
#ifndef LUMETRA_CAPI_HANDLES_P_H
#define LUMETRA_CAPI_HANDLES_P_H

#include "lumetra/capi/LumetraAPI.h"

#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/temporal/LightFlickermeter.h>

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdlib>
#include <new>
#include <utility>

struct lm_spectrum {
    Lumetra::Spectrum spectrum;
};

struct lm_spectra {
    QVector<Lumetra::Spectrum> spectra;
    QStringList names;
};

struct lm_pst {
    Lumetra::LightFlickermeter meter;
};

namespace Lumetra {
namespace capi {

// A handle record taken from the C allocator, built in place; nullptr when
// the memory cannot be had. Throws what T's constructor throws (after
// releasing the memory).
template <typename T, typename... Arguments>
T *makeHandle(Arguments &&...arguments)
{
    void *memory = std::malloc(sizeof(T));
    if (memory == nullptr)
        return nullptr;
    try {
        return new (memory) T{std::forward<Arguments>(arguments)...};
    } catch (...) {
        std::free(memory);
        throw;
    }
}

template <typename T>
void destroyHandle(T *handle) noexcept
{
    if (handle == nullptr)
        return;
    handle->~T();
    std::free(handle);
}

// The observer of an LM_OBSERVER_* value; false for an unknown one.
bool observerOf(int32_t observer, ColorMatchingFunctionType &type);

// True when every amplitude of the grid is finite.
bool finiteSpectrum(const Spectrum &spectrum);

// The figures of lm_spectrum_colorimetry, lm_spectrum_cct and
// lm_spectrum_alpha_opic for one spectrum, with their codes; the arguments
// are checked by the caller.
int32_t spectrumColorimetry(const Spectrum &spectrum, ColorMatchingFunctionType type, lm_colorimetry_t *out);
int32_t spectrumCct(const Spectrum &spectrum, int32_t method, lm_cct_t *out);
int32_t spectrumAlphaOpic(const Spectrum &spectrum, int32_t quantity, lm_alpha_opic_t *out);

// True for a known LM_CCT_* method and a known LM_QUANTITY_*.
bool knownCctMethod(int32_t method);
bool knownQuantity(int32_t quantity);

// The spectrum of count values on the grid start, start + delta, ...
// holding exactly count points (the end is placed so that the library's
// truncated point count gives count). Empty for an unusable grid.
Spectrum gridSpectrum(double start, double delta, uint32_t count, const double *values);

// True for a grid of count >= 2 points with finite start and a positive
// finite delta whose end is finite, within what a spectrum can hold.
bool usableGrid(double start, double delta, uint32_t count);

// Copies text (UTF-8) into buffer of size bytes, NUL-terminated, cut at a
// character boundary to fit; nothing for a null buffer or size 0.
void copyText(const QString &text, char *buffer, uint32_t size);

} // namespace capi
} // namespace Lumetra

#endif // LUMETRA_CAPI_HANDLES_P_H
