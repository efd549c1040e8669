/* Display correction through the plain C interface: XYZ to sRGB and back,
   and a colorimeter's four-colour correction matrix applied to a reading.
   Compile with
   cc capi_display.c $(pkg-config --cflags --libs lumetraapi1) -lm */
/* setenv is POSIX. */
#define _POSIX_C_SOURCE 200112L

#include <lumetra/capi/LumetraAPI.h>

#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    /* IEC 61966-2-1 sRGB: primaries, D65 white, the sRGB curve. */
    const lm_profile_t srgb = {0.64, 0.33, 1, 0.30, 0.60, 1, 0.15, 0.06, 1, 0.3127, 0.3290, 1, 2.2, LM_COMPANDING_SRGB,
                               0};
    /* A display as a reference instrument and as the colorimeter read it. */
    const lm_display_reading_t reference = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 120};
    const lm_display_reading_t colorimeter = {0.62, 0.34, 0.31, 0.58, 0.155, 0.07, 0.31, 0.33, 110};
    const lm_display_reading_t collinear = {0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.3127, 0.3290, 100};
    const lm_xyz_t xyz = {0.2, 0.3, 0.4};
    const lm_xyz_t reading = {30, 40, 20};
    lm_rgb_t rgb;
    lm_xyz_t back, corrected;
    lm_matrix3_t m;
    int32_t code;
    int i;

    /* The four-colour computation traces its steps in the lumetra.fourcolor
       category of Qt's log, on standard error; keep them off unless the
       caller's own QT_LOGGING_RULES says otherwise. */
    setenv("QT_LOGGING_RULES", "lumetra.*.debug=false", 0);

    if ((code = lm_xyz_to_rgb(&srgb, &xyz, &rgb)) != 0 || (code = lm_rgb_to_xyz(&srgb, &rgb, &back)) != 0) {
        fprintf(stderr, "capi_display: %s\n", lm_strerror(code));
        return 1;
    }
    printf("sRGB of (0.2, 0.3, 0.4): %.4f %.4f %.4f, back %.4f %.4f %.4f\n", rgb.r, rgb.g, rgb.b, back.X, back.Y,
           back.Z);
    if ((code = lm_four_color_matrix(&reference, &colorimeter, &m)) != 0) {
        fprintf(stderr, "capi_display: %s\n", lm_strerror(code));
        return 1;
    }
    printf("four-colour matrix");
    for (i = 0; i < 9; ++i)
        printf(" %.4f", m.m[i]);
    printf("\n");
    lm_matrix_correct(&m, &reading, &corrected);
    printf("corrected reading %.3f %.3f %.3f\n", corrected.X, corrected.Y, corrected.Z);
    code = lm_four_color_matrix(&reference, &collinear, &m);
    printf("collinear primaries: %s\n", lm_strerror(code));
    return 0;
}
