/* The functions of version 1.1 from a program compiled as C89 (-pedantic,
   warnings as errors in the checking builds), against published values:
   the chromaticities of CIE illuminants A and D65 (CIE 15:2004, Table T.3)
   and the general colour rendering index of F2 (CIE 15:2004, Table T.8,
   Ra 64). Prints each failure and exits 1. */
#include <lumetra/capi/LumetraAPI.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                                   \
        }                                                                                 \
    } while (0)

static lm_spectrum_t *sample(const char *name)
{
    char path[1024];
    lm_spectra_t *spectra = NULL;
    lm_spectrum_t *spectrum = NULL;
    lm_read_error_t error;
    sprintf(path, "%s/data/samples/%s", LUMETRA_SOURCE_DIR, name);
    CHECK(lm_spectra_read_file(&spectra, path, &error) == 0);
    CHECK(lm_spectra_get(spectra, 0, &spectrum, NULL, 0) == 0);
    lm_spectra_free(spectra);
    return spectrum;
}

static void illuminants(void)
{
    lm_spectrum_t *a = sample("cie_illuminant_a.spd");
    lm_spectrum_t *d65 = sample("cie_illuminant_d65.spd");
    lm_spectrum_t *f2 = sample("cie_illuminant_f2.spd");
    lm_colorimetry_t c;
    lm_cct_t t;
    lm_cri_t cri;

    CHECK(lm_spectrum_colorimetry(a, LM_OBSERVER_CIE1931, &c) == 0);
    CHECK(fabs(c.x - 0.44757) < 5e-5 && fabs(c.y - 0.40745) < 5e-5);
    CHECK(lm_spectrum_cct(a, LM_CCT_OHNO2014, &t) == 0);
    CHECK(fabs(t.cct - 2856) < 1);
    CHECK(lm_spectrum_colorimetry(d65, LM_OBSERVER_CIE1931, &c) == 0);
    CHECK(fabs(c.x - 0.31272) < 5e-5 && fabs(c.y - 0.32903) < 5e-5);
    CHECK(lm_spectrum_colorimetry(d65, LM_OBSERVER_CIE1964, &c) == 0);
    CHECK(fabs(c.x - 0.31382) < 5e-5 && fabs(c.y - 0.33100) < 5e-5);
    CHECK(lm_spectrum_cri(f2, NULL, &cri) == 0);
    CHECK(floor(cri.ra + 0.5) == 64);
    CHECK(lm_spectrum_cri(NULL, NULL, &cri) == LM_ERR_ILLEGAL_PARAMETER);
    lm_spectrum_free(a);
    lm_spectrum_free(d65);
    lm_spectrum_free(f2);
}

static void failures_as_codes(void)
{
    double black[81];
    lm_spectrum_t *spectrum = NULL;
    lm_colorimetry_t c;
    lm_fidelity_t f;
    int i;
    for (i = 0; i < 81; ++i)
        black[i] = 0;
    CHECK(lm_spectrum_create(&spectrum, 380, 5, 81, black) == 0);
    CHECK(lm_spectrum_colorimetry(spectrum, LM_OBSERVER_CIE1931, &c) == LM_ERR_NO_LIGHT);
    CHECK(lm_spectrum_fidelity(spectrum, &f) == LM_ERR_NO_LIGHT);
    CHECK(strcmp(lm_strerror(LM_ERR_NO_LIGHT), "No light") == 0);
    lm_spectrum_free(spectrum);
    lm_spectrum_free(NULL);
}

int main(void)
{
    illuminants();
    failures_as_codes();
    if (failures == 0)
        printf("C interface 1.1 from C89: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
