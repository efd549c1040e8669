// The spectrum functions of the C interface: spectra from values on a grid
// or at given wavelengths, spectrum files through SpectrumReader, the grid,
// values and measures of a spectrum.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/Handles_p.h"

#include <lumetra/spectral/SpectrumReader.h>

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace Lumetra {
namespace capi {

// Builds spectrum handles from caller arrays, files and memory buffers, and reads grids, values
// and measures back out. Evenly spaced values go through usableGrid and then gridSpectrum, which
// relies on that check; values at given wavelengths are written as text and parsed by
// SpectrumReader. Files and buffers meet in readSpectra, which makes one collection handle, and
// lm_spectra_get turns its entries into single handles. The functions that make handles set the
// out pointer only as their last step, so after an error it keeps its earlier value.
bool usableGrid(double start, double delta, uint32_t count)
{
    if (count < 2 || count > static_cast<uint32_t>(Spectrum::maximumSampleCount))
        return false;
    if (!std::isfinite(start) || !std::isfinite(delta) || !(delta > 0))
        return false;
    // Finite inputs can still overflow: start 0, delta 1e308 and count 3 would end at 2e308, which
    // is infinity.
    return std::isfinite(start + (count - 1) * delta);
}

// Expects a grid that usableGrid accepted and count readable values. Failure is signalled by a
// default Spectrum, so the caller has to compare the length with count.
Spectrum gridSpectrum(double start, double delta, uint32_t count, const double *values)
{
    const int n = static_cast<int>(count);
    // The library counts trunc((end - start) / delta + 1) points: an end
    // computed as start + (n - 1) delta can fall an ulp short of that (or
    // over it), so it is moved by ulps until the count is n.
    double end = start + (n - 1) * delta;
    constexpr int kMaximumNudges = 64;
    // For 81 points a quotient that rounds to just under 81 is truncated to 80; raising the end by
    // an ulp or so brings the count back to 81. The limit on nudges ends the loop where no such
    // end exists.
    for (int i = 0; i < kMaximumNudges && Spectrum::length(start, end, delta) < n; ++i)
        end = std::nextafter(end, std::numeric_limits<double>::infinity());
    for (int i = 0; i < kMaximumNudges && Spectrum::length(start, end, delta) > n; ++i)
        end = std::nextafter(end, -std::numeric_limits<double>::infinity());
    // Some grids cannot be represented: at start 1e17 with delta 1 and two points, neighbouring
    // doubles are 16 apart, so the count jumps from 1 to 17 and back and never equals 2.
    if (Spectrum::length(start, end, delta) != n)
        return Spectrum();
    return Spectrum(start, end, delta, copySamples(values, count));
}

void copyText(const QString &text, char *buffer, uint32_t size)
{
    // Also keeps size - 1 below from wrapping around when size is 0.
    if (buffer == nullptr || size == 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    // Leaves one byte for the terminator. With the three bytes 61 C3 A9 and size 3, length starts
    // at 2; byte 2 is a continuation byte, so it drops to 1 and only the first character is
    // copied.
    uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(utf8.size()), size - 1);
    // Never cut a multi-byte character: back off over continuation bytes.
    while (length > 0 && length < static_cast<uint32_t>(utf8.size())
           && (static_cast<unsigned char>(utf8[static_cast<int>(length)]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, utf8.constData(), length);
    buffer[length] = '\0';
}

// Returns true for an invalid or empty spectrum, since there is no sample to object to; callers
// that need a valid one must test isValid themselves.
bool finiteSpectrum(const Spectrum &spectrum)
{
    const int n = spectrum.isValid() ? spectrum.length() : 0;
    if (n <= 0)
        return true;
    // One pass over the stored values (a valid spectrum holds at least n).
    const double *values = &spectrum.at(0);
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

} // namespace capi
} // namespace Lumetra

namespace {

// Runs only after a handle has been made, to wipe what an earlier call left. Of the failures, only
// LM_ERR_FILE_REFUSED writes to the struct; the others leave it unchanged.
void clearError(lm_read_error_t *error)
{
    if (error == nullptr)
        return;
    error->status = 0;
    error->line = 0;
    error->message[0] = '\0';
}

void reportError(const SpectrumReader &reader, lm_read_error_t *error)
{
    if (error == nullptr)
        return;
    error->status = static_cast<int32_t>(reader.status());
    error->line = reader.errorLine();
    copyText(reader.errorString(), error->message, sizeof error->message);
}

// Reads device with reader into a new handle.
int32_t readSpectra(SpectrumReader &reader, QIODevice *device, const QString *path, lm_spectra_t **out,
                    lm_read_error_t *error)
{
    // A non-null path takes precedence, and device is then not used and may be null.
    const bool ok = path != nullptr ? reader.read(*path) : reader.read(device);
    if (!ok) {
        reportError(reader, error);
        return LM_ERR_FILE_REFUSED;
    }
    lm_spectra_t *handle = makeHandle<lm_spectra>(reader.spectra(), reader.names());
    if (handle == nullptr)
        return LM_ERR_OUT_OF_MEMORY;
    clearError(error);
    *out = handle;
    return 0;
}

} // namespace

// The samples themselves are not tested for NaN or infinity here; lm_spectrum_measures and
// lm_spectrum_cri make that test later.
int32_t lm_spectrum_create(lm_spectrum_t **out, double start, double delta, uint32_t count, const double *values)
{
    if (out == nullptr || values == nullptr || !usableGrid(start, delta, count))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        Spectrum spectrum = gridSpectrum(start, delta, count, values);
        // Catches the default Spectrum that gridSpectrum returns when no end gives the requested
        // count.
        if (spectrum.length() != static_cast<int>(count))
            return LM_ERR_ILLEGAL_PARAMETER;
        lm_spectrum_t *handle = makeHandle<lm_spectrum>(std::move(spectrum));
        if (handle == nullptr)
            return LM_ERR_OUT_OF_MEMORY;
        *out = handle;
        return 0;
    });
}

int32_t lm_spectrum_create_resampled(lm_spectrum_t **out, const double *wavelengths, const double *values,
                                     uint32_t count, double step, lm_read_error_t *error)
{
    if (out == nullptr || wavelengths == nullptr || values == nullptr || count < 2
        || count > static_cast<uint32_t>(Spectrum::maximumSampleCount) || !std::isfinite(step) || step < 0)
        return LM_ERR_ILLEGAL_PARAMETER;
    // Has to precede the text, where such values would be printed as words like nan or inf instead
    // of numbers.
    for (uint32_t i = 0; i < count; ++i) {
        if (!std::isfinite(wavelengths[i]) || !std::isfinite(values[i]))
            return LM_ERR_NON_FINITE_VALUE;
    }
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        // The samples as two columns of delimited text, each number in the
        // shortest form that reads back to the same double, so that the
        // reader's checks and its resampling apply exactly as to a file.
        QByteArray text;
        text.reserve(static_cast<int>(count) * 48);
        // The longest number, such as -1.2345678901234567e-308, takes 24 characters, so a line
        // needs at most 24 + 1 + 24 + 1 = 50 plus the terminator. Nothing is cut, and the returned
        // length can be appended as it is.
        char line[64];
        for (uint32_t i = 0; i < count; ++i) {
            const int length = std::snprintf(line, sizeof line, "%.17g,%.17g\n", wavelengths[i], values[i]);
            text.append(line, length);
        }
        QBuffer buffer(&text);
        SpectrumReader reader;
        // These settings describe the text written above and must change together with its format
        // string.
        reader.setFormat(SpectrumReader::Format::Delimited);
        reader.setSeparator(SpectrumReader::Separator::Comma);
        reader.setDecimalMark(SpectrumReader::DecimalMark::Point);
        reader.setStep(step);
        // A successful read that yields no spectrum or several is refused too, since exactly one
        // is taken below.
        if (!reader.read(&buffer) || reader.spectra().size() != 1) {
            reportError(reader, error);
            return LM_ERR_FILE_REFUSED;
        }
        lm_spectrum_t *handle = makeHandle<lm_spectrum>(reader.spectra().constFirst());
        if (handle == nullptr)
            return LM_ERR_OUT_OF_MEMORY;
        clearError(error);
        *out = handle;
        return 0;
    });
}

int32_t lm_spectra_read_file(lm_spectra_t **out, const char *path, lm_read_error_t *error)
{
    if (out == nullptr || path == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        SpectrumReader reader;
        const QString file = QString::fromUtf8(path);
        return readSpectra(reader, nullptr, &file, out, error);
    });
}

int32_t lm_spectra_read_buffer(lm_spectra_t **out, const char *buffer, uint32_t size, lm_read_error_t *error)
{
    // A null buffer is accepted only with size 0. The upper limit keeps the cast to int from
    // changing the size.
    if (out == nullptr || (buffer == nullptr && size > 0) || size > static_cast<uint32_t>(INT32_MAX))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&] {
        // Declared before the QBuffer, which works on this array through a pointer and so must be
        // destroyed first.
        QByteArray content(buffer, static_cast<int>(size));
        QBuffer device(&content);
        SpectrumReader reader;
        return readSpectra(reader, &device, nullptr, out, error);
    });
}

int32_t lm_spectra_count(const lm_spectra_t *spectra, uint32_t *count)
{
    if (spectra == nullptr || count == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    *count = static_cast<uint32_t>(spectra->spectra.size());
    return 0;
}

// The caller receives a handle of its own, to be released with lm_spectrum_free separately from
// the collection.
int32_t lm_spectra_get(const lm_spectra_t *spectra, uint32_t index, lm_spectrum_t **out, char *name, uint32_t name_size)
{
    if (spectra == nullptr || out == nullptr || index >= static_cast<uint32_t>(spectra->spectra.size()))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        const int i = static_cast<int>(index);
        lm_spectrum_t *handle = makeHandle<lm_spectrum>(spectra->spectra.at(i));
        if (handle == nullptr)
            return LM_ERR_OUT_OF_MEMORY;
        // A spectrum without a matching name gives an empty string, and a caller who does not want
        // the name can pass null.
        copyText(i < spectra->names.size() ? spectra->names.at(i) : QString(), name, name_size);
        *out = handle;
        return 0;
    });
}

void lm_spectra_free(lm_spectra_t *spectra)
{
    destroyHandle(spectra);
}

int32_t lm_spectrum_info(const lm_spectrum_t *spectrum, lm_spectrum_info_t *out)
{
    if (spectrum == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const Spectrum &s = spectrum->spectrum;
    out->start = s.start();
    out->end = s.end();
    out->delta = s.delta();
    // A negative length would otherwise turn into a huge unsigned count.
    out->count = static_cast<uint32_t>(std::max(0, s.length()));
    out->reserved = 0;
    return 0;
}

// The count is written before the capacity is checked, so a first call can ask for the size. For
// 81 samples, capacity 0 returns LM_ERR_ILLEGAL_PARAMETER with count = 81; a second call with room
// for 81 gets the values.
int32_t lm_spectrum_values(const lm_spectrum_t *spectrum, double *values, uint32_t capacity, uint32_t *count)
{
    if (spectrum == nullptr || count == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const Spectrum &s = spectrum->spectrum;
    const int n = std::max(0, s.length());
    *count = static_cast<uint32_t>(n);
    if (capacity < static_cast<uint32_t>(n) || (values == nullptr && n > 0))
        return LM_ERR_ILLEGAL_PARAMETER;
    for (int i = 0; i < n; ++i)
        values[i] = s.at(i);
    return 0;
}

int32_t lm_spectrum_measures(const lm_spectrum_t *spectrum, lm_spectrum_measures_t *out)
{
    if (spectrum == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        // Zeroing first means that a measure skipped below reads as 0 and its has_ flag as not
        // set.
        std::memset(out, 0, sizeof *out);
        const Spectrum &s = spectrum->spectrum;
        if (!s.isValid())
            return LM_ERR_INVALID_SPECTRUM;
        if (!finiteSpectrum(s))
            return LM_ERR_NON_FINITE_VALUE;
        const int n = s.length();
        // Trimmed to n because the stored data may be longer than the grid, and extra values would
        // enter the negative count.
        const QVector<double> values = s.data().mid(0, n);
        for (double value : values)
            out->negative_count += value < 0.0 ? 1 : 0;
        int peakIndex = 0;
        out->peak = s.peak(peakIndex);
        out->peak_wavelength = s.start() + peakIndex * s.delta();
        out->integral = s.integral();
        // Centroid and width are found in sample units over the whole grid;
        // they mean something only for a spectrum with positive content.
        if (out->integral > 0.0) {
            // A fractional sample index becomes a wavelength: 35.5 on a grid from 380 in steps of
            // 5 gives 380 + 177.5 = 557.5.
            const double wavelength = s.start() + Spectrum::centroid(values, 0, n - 1, n) * s.delta();
            // Negative samples can pull the centroid off the grid even when the integral is
            // positive; such a result is dropped.
            if (std::isfinite(wavelength) && wavelength >= s.start() && wavelength <= s.end()) {
                out->centroid_wavelength = wavelength;
                out->has_centroid = 1;
            }
            // A width is a difference, so it is scaled by delta without adding start. A negative
            // result leaves has_fwhm at 0.
            const double width = Spectrum::bandwidth(values, 0, n - 1, n);
            if (width >= 0) {
                out->fwhm = width * s.delta();
                out->has_fwhm = 1;
            }
        }
        double energy = 0;
        double photons = 0;
        // If this fails, both energy fields stay 0 and the call still returns success with the
        // other measures.
        if (s.radiometricEnergy(energy, photons)) {
            out->radiant_energy = energy;
            out->photon_rate = photons;
        }
        return 0;
    });
}

void lm_spectrum_free(lm_spectrum_t *spectrum)
{
    destroyHandle(spectrum);
}
