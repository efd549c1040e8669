/* Compiled as C99 with -Wall -Wextra -Werror -pedantic against the installed
   header and library, by the consumer CMake project and with nothing but
   `pkg-config --cflags --libs lumetraapi1`, by the packaging test. Runs the
   worked flicker example and prints what the test expects. */
#include <lumetra/capi/LumetraAPI.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

int main(void)
{
    static const double pi = 3.14159265358979323846;
    double samples[1024];
    double bins[1024];
    double filtered[1024];
    uint32_t count = 0;
    lm_flicker_data_t data;
    lm_flicker_data_t *record = &data;
    lm_flicker_filter_t filter;
    lm_dominantwavelength_t dw;
    int32_t *ctx;
    int i;

    for (i = 0; i < 1024; ++i)
        samples[i] = 50 + 50 * sin(2 * pi * 3 * i / 1024);
    memset(&data, 0, sizeof data);
    if (lm_flicker_data_ex(&record, 40960, samples, 1024, 120) != 0)
        return 1;
    ctx = lm_flicker_create(40960, samples, 1024, 120);
    if (ctx == NULL || lm_flicker_fft(ctx, bins, &count) != 0)
        return 1;
    lm_flicker_free(ctx);

    memset(&filter, 0, sizeof filter);
    filter.FILTER_TYPE = FILTER_TYPE_LOWPASS;
    filter.FILTER_FAMILY = FILTER_FAMILY_BUTTERWORTH;
    filter.order = 2;
    filter.frequency = 5000;
    if (lm_flicker_filter(&filter, 40960, samples, 1024, filtered) != 0)
        return 1;

    memset(&dw, 0, sizeof dw);
    dw.white_x = dw.x = 0.3127;
    dw.white_y = dw.y = 0.3290;

    printf("lm_version %u\n", (unsigned)lm_version());
    printf("flicker %u samples, %.1f Hz, level %.0f dB, percent %.2f, bins %u, bin 3 %.3f\n", (unsigned)data.samples,
           data.flicker_frequency, data.flicker_level, data.percent_flicker, (unsigned)count, bins[3]);
    printf("filter %s\n", fabs(filtered[1023] - samples[1023]) < 5 ? "ok" : "off");
    printf("coincident 0x%08X, %s\n", (unsigned)lm_dominantwavelength(&dw), lm_flicker_strerror(LM_ERR_NOT_DEFINED));
    return 0;
}
