/* Many spectra in one call through the plain C interface: a row-major array
   of Planckian spectra (Planck's law computed here) on 380-780 nm at 1 nm,
   their chromaticities and CCTs. Compile with
   cc capi_batch.c $(pkg-config --cflags --libs lumetraapi1) -lm */
#include <lumetra/capi/LumetraAPI.h>

#include <math.h>
#include <stdio.h>

#define ROWS   4
#define POINTS 401

int main(void)
{
    static double values[ROWS * POINTS];
    const double temperatures[ROWS] = {2000, 2856, 4000, 6500};
    const double c2 = 1.4388e-2; /* m K, second radiation constant (ITS-90) */
    lm_colorimetry_t c[ROWS];
    lm_cct_t t[ROWS];
    int32_t codes[ROWS];
    int row, i;

    for (row = 0; row < ROWS; ++row) {
        for (i = 0; i < POINTS; ++i) {
            const double metres = (380.0 + i) * 1e-9;
            values[row * POINTS + i] = 1.0 / (pow(metres, 5) * (exp(c2 / (metres * temperatures[row])) - 1.0)) * 1e-15;
        }
    }
    if (lm_batch_colorimetry(380, 1, POINTS, values, ROWS, LM_OBSERVER_CIE1931, c, codes) != 0
        || lm_batch_cct(380, 1, POINTS, values, ROWS, LM_CCT_OHNO2014, t, NULL) != 0) {
        fprintf(stderr, "capi_batch: refused\n");
        return 1;
    }
    for (row = 0; row < ROWS; ++row)
        printf("%.0f K: x %.5f y %.5f, CCT %.1f K (%s)\n", temperatures[row], c[row].x, c[row].y, t[row].cct,
               lm_strerror(codes[row]));
    return 0;
}
