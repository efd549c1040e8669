/* The C interface from a program compiled as C99 (-pedantic, warnings as
   errors in the checking builds): the header must be valid C and the worked
   examples must come out through it. Prints each failure and exits 1. */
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

static const double pi = 3.14159265358979323846;

static void flicker(void)
{
    double samples[1024];
    double bins[1024];
    uint32_t count = 0;
    lm_flicker_data_t data;
    lm_flicker_data_t *record = &data;
    int32_t *ctx;
    int i;

    for (i = 0; i < 1024; ++i)
        samples[i] = 50 + 50 * sin(2 * pi * 3 * i / 1024);
    CHECK(lm_flicker_create(0, samples, 1024, 120) == NULL);
    CHECK(lm_flicker_create(-1, samples, 1024, 120) == NULL);

    ctx = lm_flicker_create(40960, samples, 1024, 120);
    CHECK(ctx != NULL);
    memset(&data, 0, sizeof data);
    CHECK(lm_flicker_data(ctx, &data) == 0);
    CHECK(data.samples == 1024);
    CHECK(data.flicker_frequency >= 119.5 && data.flicker_frequency <= 119.6);
    CHECK(fabs(data.flicker_level + 40) < 1e-4);
    CHECK(fabs(data.percent_flicker - 100) < 0.001);
    CHECK(lm_flicker_fft(ctx, bins, &count) == 0);
    CHECK(count == 1024);
    CHECK(bins[0] == 0);
    CHECK(fabs(bins[3] - 50) < 1e-4 && fabs(bins[1021] - 50) < 1e-4);
    lm_flicker_free(ctx);
    lm_flicker_free(NULL);

    memset(&data, 0, sizeof data);
    CHECK(lm_flicker_data_ex(&record, 40960, samples, 1024, 120) == 0);
    CHECK(data.samples == 1024 && data.sampling_rate == 40960);
    CHECK(lm_flicker_data_ex(&record, 0, samples, 1024, 120) == LM_ERR_ILLEGAL_PARAMETER);
    record = NULL;
    CHECK(lm_flicker_data_ex(&record, 40960, samples, 1024, 120) == 0);
}

static void filter(void)
{
    double samples[500];
    double out[500];
    lm_flicker_filter_t settings;
    int i;

    for (i = 0; i < 500; ++i)
        samples[i] = 20 + 5 * sin(2 * pi * 50 * i / 1000.0);
    memset(&settings, 0, sizeof settings);
    settings.FILTER_TYPE = 7; /* no such type: nothing is filtered */
    settings.order = 4;
    settings.frequency = 20;
    CHECK(lm_flicker_filter(&settings, 1000, samples, 500, out) == 0);
    for (i = 0; i < 500; ++i)
        CHECK(fabs(out[i] - samples[i]) < 1e-12 * samples[i]);

    settings.FILTER_TYPE = FILTER_TYPE_LOWPASS;
    CHECK(lm_flicker_filter(&settings, 1000, samples, 500, out) == 0);
    CHECK(fabs(out[499] - 20) < 1); /* the 50 Hz tone is gone */
    CHECK(lm_flicker_filter(NULL, 1000, samples, 500, out) == LM_ERR_ILLEGAL_DATA_VALUE);
    CHECK(lm_flicker_filter(&settings, 0, samples, 500, out) == LM_ERR_ILLEGAL_PARAMETER);
}

static void texts(void)
{
    CHECK(strcmp(lm_flicker_strerror(LM_ERR_ILLEGAL_PARAMETER), "Illegal parameter") == 0);
    CHECK(strcmp(lm_flicker_strerror(0x42E576FB), "Not defined") == 0);
    CHECK(strcmp(lm_flicker_strerror(2), strerror(2)) == 0);
}

static void responsetime(void)
{
    double step[9] = {0, 0, 10, 20, 100, 100, 20, 0, 0};
    lm_responsetime_settings_t settings;
    lm_responsetime_data_t data;
    unsigned char peaks = 0;
    void *ctx;

    CHECK(lm_responsetime_create(0, step, 9) == NULL);
    ctx = lm_responsetime_create(1000, step, 9);
    CHECK(ctx != NULL);
    memset(&settings, 0, sizeof settings);
    settings.level_upper_limit = 1;
    settings.noise_level = 0.05;
    settings.zone_lower_limit = 0.1;
    settings.zone_upper_limit = 0.9;
    CHECK(lm_responsetime_update(ctx, &settings) == 0);
    CHECK(lm_responsetime_peaks(ctx, &peaks) == 0 && peaks == 1);
    CHECK(lm_responsetime_data(ctx, 1, &data) == 0);
    CHECK(fabs(data.rise_time - 1.875) < 1e-12 && fabs(data.fall_time - 1.375) < 1e-12);
    CHECK(fabs(data.response_time - 3.25) < 1e-12);
    CHECK(data.peak_level == 100 && data.previous_valley_level == 0 && data.next_valley_level == 0);
    CHECK(lm_responsetime_strerror(LM_ERR_COINCIDENT_POINTS) == NULL);
    lm_responsetime_free(ctx);
    lm_responsetime_free(NULL);
}

static void dominant(void)
{
    lm_dominantwavelength_t dw;
    memset(&dw, 0, sizeof dw);
    dw.white_x = 0.3127;
    dw.white_y = 0.3290;
    dw.x = 0.3127;
    dw.y = 0.3290;
    CHECK(lm_dominantwavelength(&dw) == LM_ERR_COINCIDENT_POINTS);
    dw.x = 0.30;
    dw.y = 0.60;
    CHECK(lm_dominantwavelength(&dw) == 0);
    CHECK(dw.dominant_wavelength > 490 && dw.dominant_wavelength < 560 && dw.complementary == 0);
    CHECK(lm_dominantwavelength(NULL) == 0);
}

int main(void)
{
    flicker();
    filter();
    texts();
    responsetime();
    dominant();
    if (failures == 0)
        printf("C interface from C99: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
