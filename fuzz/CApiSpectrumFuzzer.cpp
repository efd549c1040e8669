// libFuzzer target: the version 1.1 C functions of LumetraAPI1 on arbitrary
// arguments.
//
// Input layout: a 96-byte header of twelve doubles (grid start and step,
// sampling rate, resampling step, white x and y, settling time, fundamental,
// and four values for the CIELAB, RGB and matrix functions: any bit
// pattern, so NaN, infinities, zero, huge and negative values all occur),
// four selector bytes (observer, CCT method, radiometric quantity, and a
// count selector that asks for null pointers with non-zero counts, counts
// beyond the input, null outputs and outputs aliasing inputs), then the
// values as doubles; the same bytes also go to the spectrum-file reader.
// Every call must return 0 or one of the interface's codes, refuse what it
// documents as refused without writing, and never read or write outside a
// buffer or trip UBSan.

#include "FuzzSupport.h"

#include <lumetra/capi/LumetraAPI.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderDoubles = 12;
constexpr size_t kSelectorBytes = 4;
// Bounds the work per input (the fidelity index resamples onto 1 nm).
constexpr size_t kMaximumValues = 1 << 12;

// A code of the interface: 0 or one with a text of its own.
void requireCode(int32_t code)
{
    require(code == 0 || std::strcmp(lm_strerror(code), "Unknown error") != 0);
}

int32_t observerOf(uint8_t byte)
{
    // Mostly the three observers; sometimes one the interface refuses.
    const int32_t observers[] = {LM_OBSERVER_CIE1931, LM_OBSERVER_CIE1964, LM_OBSERVER_JUDD_VOS, 2};
    return observers[byte % 4];
}

void spectrumFigures(lm_spectrum_t *s, const uint8_t *selectors, double whiteX, double whiteY)
{
    lm_spectrum_info_t info;
    require(lm_spectrum_info(s, &info) == 0);
    std::vector<double> values(info.count + 1, -7.0);
    uint32_t count = 0;
    require(lm_spectrum_values(s, values.data(), info.count, &count) == 0);
    require(count == info.count && values[info.count] == -7.0);
    require(info.count < 1 || lm_spectrum_values(s, values.data(), info.count - 1, &count) == LM_ERR_ILLEGAL_PARAMETER);

    lm_spectrum_measures_t m;
    requireCode(lm_spectrum_measures(s, &m));
    sink = m.peak + m.centroid_wavelength + m.fwhm + m.integral;

    const int32_t observer = observerOf(selectors[0]);
    lm_colorimetry_t c;
    const int32_t code = lm_spectrum_colorimetry(s, observer, &c);
    requireCode(code);
    require(observer != 2 || code == LM_ERR_ILLEGAL_PARAMETER);
    if (code == 0)
        require(std::isfinite(c.x) && std::isfinite(c.y) && c.Y > 0);

    lm_cct_t t;
    const int32_t method = selectors[1] % 4; // 3 is refused
    const int32_t cctCode = lm_spectrum_cct(s, method, &t);
    requireCode(cctCode);
    require(method != 3 || cctCode == LM_ERR_ILLEGAL_PARAMETER);
    if (cctCode == 0 || cctCode == LM_ERR_FAR_FROM_LOCUS)
        require(std::isfinite(t.cct) && t.cct > 0);

    lm_dominantwavelength_t dw;
    std::memset(&dw, 0, sizeof dw);
    dw.white_x = whiteX;
    dw.white_y = whiteY;
    requireCode(lm_spectrum_dominant_wavelength(s, observer, &dw));

    lm_alpha_opic_t a;
    const int32_t quantity = static_cast<int32_t>(selectors[2] % 6) - 1; // 4 is refused
    const int32_t alphaCode = lm_spectrum_alpha_opic(s, quantity, &a);
    requireCode(alphaCode);
    require(quantity != 4 || alphaCode == LM_ERR_ILLEGAL_PARAMETER);
    if (alphaCode == 0)
        require(std::isfinite(a.edi[4]) && std::isfinite(a.der[4]));

    lm_cri_t cri;
    const int32_t criCode = lm_spectrum_cri(s, (selectors[3] & 1) ? s : nullptr, &cri);
    requireCode(criCode);
    if (criCode == 0)
        require(std::isfinite(cri.ra));
    if (info.count <= 2048) {
        lm_fidelity_t f;
        const int32_t fidelityCode = lm_spectrum_fidelity(s, &f);
        requireCode(fidelityCode);
        if (fidelityCode == 0)
            require(std::isfinite(f.rf) && std::isfinite(f.rg));
    }
}

void spectra(double start, double delta, double step, const double *values, uint32_t n, const uint8_t *selectors,
             double whiteX, double whiteY)
{
    const uint8_t mode = selectors[3];
    lm_spectrum_t *s = nullptr;
    // Hostile counts: null values with a count, a count far beyond the input.
    require(lm_spectrum_create(&s, start, delta, 3, nullptr) == LM_ERR_ILLEGAL_PARAMETER);
    require(lm_spectrum_create(nullptr, start, delta, n, values) == LM_ERR_ILLEGAL_PARAMETER);
    require(lm_spectrum_create(&s, start, delta, 0xFFFFFFFFu, values) == LM_ERR_ILLEGAL_PARAMETER);
    require(s == nullptr);
    const int32_t code = lm_spectrum_create(&s, start, delta, n, values);
    requireCode(code);
    require((code == 0) == (s != nullptr));
    if (s != nullptr) {
        spectrumFigures(s, selectors, whiteX, whiteY);
        lm_spectrum_free(s);
    }

    // The first half of the values as wavelengths, the second as amplitudes.
    const uint32_t half = n / 2;
    lm_read_error_t error;
    s = nullptr;
    const int32_t resampled = lm_spectrum_create_resampled(&s, values, values + half, half, step,
                                                           (mode & 2) ? &error : nullptr);
    requireCode(resampled);
    require((resampled == 0) == (s != nullptr));
    if (resampled == LM_ERR_FILE_REFUSED && (mode & 2))
        require(std::memchr(error.message, '\0', sizeof error.message) != nullptr);
    if (s != nullptr) {
        lm_colorimetry_t c;
        requireCode(lm_spectrum_colorimetry(s, LM_OBSERVER_CIE1931, &c));
        lm_spectrum_free(s);
    }

    // Batch forms over as many whole rows as the values hold.
    const uint32_t points = 2 + mode % 64;
    const uint32_t rows = n / points;
    std::vector<lm_colorimetry_t> out(rows + 1);
    std::vector<int32_t> codes(rows + 1, 12345);
    const int32_t batch = lm_batch_colorimetry(start, delta, points, values, rows, observerOf(selectors[0]), out.data(),
                                               (mode & 4) ? nullptr : codes.data());
    require(batch == 0 || batch == LM_ERR_ILLEGAL_PARAMETER);
    require(codes[rows] == 12345);
    if (batch == 0 && !(mode & 4)) {
        for (uint32_t r = 0; r < rows; ++r)
            requireCode(codes[r]);
    }
    std::vector<lm_alpha_opic_t> alpha(rows + 1);
    require(lm_batch_alpha_opic(start, delta, points, values, rows, LM_QUANTITY_IRRADIANCE, alpha.data(), nullptr)
                == batch
            || observerOf(selectors[0]) == 2);
    std::vector<lm_cct_t> cct(rows + 1);
    const int32_t cctBatch = lm_batch_cct(start, delta, points, values, rows, selectors[1] % 3, cct.data(),
                                          codes.data());
    require(cctBatch == 0 || cctBatch == LM_ERR_ILLEGAL_PARAMETER);
}

void fileBytes(const uint8_t *data, size_t size)
{
    lm_spectra_t *file = nullptr;
    lm_read_error_t error;
    const int32_t code = lm_spectra_read_buffer(&file, reinterpret_cast<const char *>(data),
                                                static_cast<uint32_t>(size), &error);
    require(code == 0 || code == LM_ERR_FILE_REFUSED);
    if (code != 0) {
        require(file == nullptr && error.status > 1);
        return;
    }
    uint32_t count = 0;
    require(lm_spectra_count(file, &count) == 0);
    for (uint32_t i = 0; i < count && i < 4; ++i) {
        lm_spectrum_t *s = nullptr;
        char name[8];
        require(lm_spectra_get(file, i, &s, name, sizeof name) == 0);
        require(std::memchr(name, '\0', sizeof name) != nullptr);
        lm_colorimetry_t c;
        requireCode(lm_spectrum_colorimetry(s, LM_OBSERVER_CIE1931, &c));
        lm_spectrum_free(s);
    }
    lm_spectrum_t *none = nullptr;
    require(lm_spectra_get(file, count, &none, nullptr, 0) == LM_ERR_ILLEGAL_PARAMETER);
    lm_spectra_free(file);
}

void values(const double *h, const uint8_t *selectors)
{
    const lm_xyz_t white{h[8], h[9], h[10]};
    lm_xyz_t sample{h[9], h[10], h[11]};
    lm_lab_t a, b;
    requireCode(lm_xyz_to_lab(&white, &sample, &a));
    requireCode(lm_xyz_to_lab(&sample, &white, &b));
    double d = 0;
    requireCode(lm_delta_e_2000(&a, &b, h[8], h[9], h[10], &d));
    requireCode(lm_delta_e94(&a, &b, selectors[0] & 1, &d));
    requireCode(lm_delta_e_cmc(&a, &b, h[10], h[11], &d));
    // The output may be a field of an input record.
    requireCode(lm_delta_e_ab(&a, &b, &a.L));
    lm_luv_t u, v;
    requireCode(lm_xyz_to_luv(&white, &sample, &u));
    requireCode(lm_xyz_to_luv(&white, &white, &v));
    requireCode(lm_delta_e_uv(&u, &v, &d));
    lm_colorimetry_t c;
    requireCode(lm_xyz_colorimetry(&sample, &c));
    lm_cct_t t;
    requireCode(lm_cct(h[8], h[9], selectors[1] % 3, &t));

    const lm_profile_t profile{h[4],  h[5], 1,    h[8], h[9], 1,     h[10],
                               h[11], 1,    h[4], h[5], h[8], h[11], static_cast<int32_t>(selectors[2] % 4),
                               0};
    lm_rgb_t rgb{0, 0, 0};
    requireCode(lm_xyz_to_rgb(&profile, &sample, &rgb));
    requireCode(lm_rgb_to_xyz(&profile, &rgb, &sample));
    const lm_display_reading_t r1{h[4], h[5], h[8], h[9], h[10], h[11], h[4], h[5], h[8]};
    const lm_display_reading_t r2{h[5], h[4], h[9], h[8], h[11], h[10], h[5], h[4], h[9]};
    lm_matrix3_t m;
    const int32_t code = lm_four_color_matrix(&r1, &r2, &m);
    requireCode(code);
    // The reading may be the output record.
    requireCode(lm_matrix_correct(&m, &sample, &sample));
}

void flicker(double rate, const double *samples, uint32_t n, double fundamental, double settling, uint8_t mode)
{
    lm_flicker_standards_t f;
    const int32_t code = lm_flicker_standards(rate, (mode & 8) ? nullptr : samples, n, fundamental, &f);
    requireCode(code);
    if (mode & 8)
        require(n == 0 || code == LM_ERR_ILLEGAL_PARAMETER);
    if (code != LM_ERR_ILLEGAL_PARAMETER) {
        require(f.ieee1789_count <= LM_IEEE1789_MAXIMUM_COMPONENTS && f.ieee1789_count <= f.ieee1789_total);
        for (int32_t metric : {f.ies_code, f.ieee1789_code, f.svm_code})
            requireCode(metric);
    }
    lm_pst_t *pst = nullptr;
    const int32_t created = lm_pst_create(&pst, rate, samples, n, settling);
    require(created == 0 || created == LM_ERR_ILLEGAL_PARAMETER);
    if (pst != nullptr) {
        lm_pst_data_t p;
        const int32_t meter = lm_pst_data(pst, &p);
        requireCode(meter);
        require(meter == p.code);
        lm_pst_free(pst);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(discardMessages), true);
    (void)quiet;
    fileBytes(data, size);
    if (size < kHeaderDoubles * sizeof(double) + kSelectorBytes)
        return 0;
    double h[kHeaderDoubles];
    for (size_t i = 0; i < kHeaderDoubles; ++i)
        h[i] = readDouble(data + i * sizeof(double));
    const uint8_t *selectors = data + kHeaderDoubles * sizeof(double);
    const uint8_t *rest = selectors + kSelectorBytes;
    const size_t available = std::min((size - (rest - data)) / sizeof(double), kMaximumValues);
    std::vector<double> samples(available);
    for (size_t i = 0; i < available; ++i)
        samples[i] = readDouble(rest + i * sizeof(double));
    const auto n = static_cast<uint32_t>(available);

    spectra(h[0], h[1], h[3], samples.data(), n, selectors, h[4], h[5]);
    values(h, selectors);
    // Light-flickermeter work grows with the samples, not with the rate.
    flicker(h[2], samples.data(), n, h[7], h[6], selectors[3]);
    return 0;
}
