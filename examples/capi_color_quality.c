/* Colour rendering and colour fidelity of a light source through the plain
   C interface: CIE 13.3 Ra with R1-R14 and DC, CIE 224:2017 Rf with the
   TM-30 Rg and hue bins. Compile with
   cc capi_color_quality.c $(pkg-config --cflags --libs lumetraapi1) -lm
   and run as capi_color_quality FILE. */
#include <lumetra/capi/LumetraAPI.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    lm_spectra_t *file = NULL;
    lm_spectrum_t *spectrum = NULL;
    lm_cri_t cri;
    lm_fidelity_t f;
    int32_t code;
    int i;

    if (argc != 2 || lm_spectra_read_file(&file, argv[1], NULL) != 0
        || lm_spectra_get(file, 0, &spectrum, NULL, 0) != 0) {
        fprintf(stderr, "usage: capi_color_quality FILE (a readable spectrum file)\n");
        lm_spectra_free(file);
        return 2;
    }
    lm_spectra_free(file);
    code = lm_spectrum_cri(spectrum, NULL, &cri);
    if (code != 0) {
        printf("CRI: %s\n", lm_strerror(code));
    } else {
        printf("Ra %.1f at %.0f K, DC %.5f (%s)\nR1-R14", cri.ra, cri.cct, cri.dc,
               cri.dc_valid ? "within the limit" : "beyond the limit");
        for (i = 0; i < 14; ++i)
            printf(" %.0f", cri.r[i]);
        printf("\n");
    }
    code = lm_spectrum_fidelity(spectrum, &f);
    if (code != 0) {
        printf("fidelity: %s\n", lm_strerror(code));
    } else {
        printf("Rf %.1f Rg %.1f at %.0f K\nRf,h", f.rf, f.rg, f.cct);
        for (i = 0; i < 16; ++i)
            printf(" %.0f", f.bin_fidelity[i]);
        printf("\n");
    }
    lm_spectrum_free(spectrum);
    return 0;
}
