/* What the lumetra program's spectrum report gives, through the plain C
   interface: a spectrum file read, its measures, tristimulus values and
   chromaticities, CCT, dominant wavelength, CIELAB against D65, and the
   alpha-opic figures. Compile with
   cc capi_spectrum.c $(pkg-config --cflags --libs lumetraapi1) -lm
   and run as capi_spectrum FILE. */
#include <lumetra/capi/LumetraAPI.h>

#include <stdio.h>

static int fail(const char *what, int32_t code)
{
    fprintf(stderr, "capi_spectrum: %s: %s\n", what, lm_strerror(code));
    return 1;
}

int main(int argc, char **argv)
{
    lm_spectra_t *file = NULL;
    lm_spectrum_t *spectrum = NULL;
    lm_read_error_t error;
    lm_spectrum_info_t info;
    lm_spectrum_measures_t m;
    lm_colorimetry_t c;
    lm_cct_t table, ohno;
    lm_dominantwavelength_t dw;
    lm_alpha_opic_t a;
    lm_lab_t lab;
    const lm_xyz_t d65 = {95.047, 100.0, 108.883};
    lm_xyz_t sample;
    char name[64];
    uint32_t count = 0;
    int32_t code;

    if (argc != 2) {
        fprintf(stderr, "usage: capi_spectrum FILE\n");
        return 2;
    }
    code = lm_spectra_read_file(&file, argv[1], &error);
    if (code != 0) {
        fprintf(stderr, "capi_spectrum: %s: line %d: %s\n", lm_strerror(code), (int)error.line, error.message);
        return 1;
    }
    lm_spectra_count(file, &count);
    code = lm_spectra_get(file, 0, &spectrum, name, sizeof name);
    lm_spectra_free(file);
    if (code != 0)
        return fail("lm_spectra_get", code);

    lm_spectrum_info(spectrum, &info);
    printf("spectra in the file %u, grid %.0f-%.0f nm step %g, %u points\n", (unsigned)count, info.start, info.end,
           info.delta, (unsigned)info.count);
    if ((code = lm_spectrum_measures(spectrum, &m)) != 0)
        return fail("lm_spectrum_measures", code);
    printf("peak %.4g at %.0f nm, centroid %.2f nm\n", m.peak, m.peak_wavelength, m.centroid_wavelength);
    if ((code = lm_spectrum_colorimetry(spectrum, LM_OBSERVER_CIE1931, &c)) != 0)
        return fail("lm_spectrum_colorimetry", code);
    printf("X %.4f Y %.4f Z %.4f\n", c.X, c.Y, c.Z);
    printf("x %.5f y %.5f u' %.5f v' %.5f\n", c.x, c.y, c.up, c.vp);
    code = lm_spectrum_cct(spectrum, LM_CCT_TABLE, &table);
    if (code != 0 && code != LM_ERR_FAR_FROM_LOCUS)
        return fail("lm_spectrum_cct", code);
    code = lm_spectrum_cct(spectrum, LM_CCT_OHNO2014, &ohno);
    if (code != 0 && code != LM_ERR_FAR_FROM_LOCUS)
        return fail("lm_spectrum_cct", code);
    printf("CCT %.0f K, Duv %.4f; Ohno 2014 %.1f K, Duv %.5f\n", table.cct, table.duv, ohno.cct, ohno.duv);
    dw.white_x = 0.3127;
    dw.white_y = 0.3290;
    code = lm_spectrum_dominant_wavelength(spectrum, LM_OBSERVER_CIE1931, &dw);
    if (code == 0 || code == LM_ERR_PURITY_ABOVE_LIMIT)
        printf("%s wavelength %.1f nm, purity %.1f %%\n", dw.complementary ? "complementary" : "dominant",
               dw.dominant_wavelength, dw.purity);
    else
        printf("dominant wavelength: %s\n", lm_strerror(code));
    /* The light scaled to Y = 100 against D65. */
    sample.X = 100.0 * c.X / c.Y;
    sample.Y = 100.0;
    sample.Z = 100.0 * c.Z / c.Y;
    if ((code = lm_xyz_to_lab(&d65, &sample, &lab)) != 0)
        return fail("lm_xyz_to_lab", code);
    printf("L* %.2f a* %.2f b* %.2f against D65\n", lab.L, lab.a, lab.b);
    code = lm_spectrum_alpha_opic(spectrum, LM_QUANTITY_RELATIVE, &a);
    if (code != 0 && code != LM_ERR_RANGE_NOT_COVERED)
        return fail("lm_spectrum_alpha_opic", code);
    printf("melanopic DER %.4f, s-cone-opic DER %.4f\n", a.der[4], a.der[0]);
    lm_spectrum_free(spectrum);
    return 0;
}
