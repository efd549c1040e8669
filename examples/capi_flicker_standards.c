/* The flicker metrics of the lighting standards through the plain C
   interface: a 100 Hz sine of relative amplitude 0.25628 (the Sin-2 test
   waveform of IEC TR 63158, SVM 1) and a slow 8.8 Hz modulation for PstLM.
   Compile with
   cc capi_flicker_standards.c $(pkg-config --cflags --libs lumetraapi1) -lm */
#include <lumetra/capi/LumetraAPI.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static const double pi = 3.14159265358979323846;

int main(void)
{
    const uint32_t rate = 20000;
    const uint32_t meterRate = 2000;
    const uint32_t meterCount = 30 * 2000;
    double *samples = malloc(sizeof(double) * rate);
    double *slow = malloc(sizeof(double) * meterCount);
    lm_flicker_standards_t f;
    lm_pst_t *pst = NULL;
    lm_pst_data_t p;
    int32_t code;
    uint32_t i;

    if (samples == NULL || slow == NULL)
        return 1;
    for (i = 0; i < rate; ++i)
        samples[i] = 1.0 + 0.25628 * sin(2 * pi * 100.0 * i / rate);
    code = lm_flicker_standards(rate, samples, rate, 0, &f);
    printf("overall: %s\n", lm_strerror(code));
    printf("fundamental %.1f Hz, %d cycles\n", f.fundamental_frequency, (int)f.cycle_count);
    printf("IES percent flicker %.2f %%, flicker index %.4f\n", f.percent_flicker, f.flicker_index);
    printf("IEEE 1789 region %d, low-risk margin %.3f, no-effect margin %.3f\n", (int)f.ieee1789_region,
           f.ieee1789_low_risk_margin, f.ieee1789_no_effect_margin);
    printf("SVM %.3f\n", f.svm);

    for (i = 0; i < meterCount; ++i)
        slow[i] = 1.0 + 0.003 * sin(2 * pi * 8.8 * i / meterRate);
    if ((code = lm_pst_create(&pst, meterRate, slow, meterCount, LM_PST_DEFAULT_SETTLING_TIME)) != 0) {
        fprintf(stderr, "capi_flicker_standards: %s\n", lm_strerror(code));
        return 1;
    }
    code = lm_pst_data(pst, &p);
    printf("PstLM %.3f over %.0f s (%s)\n", p.pst, p.evaluated_duration, lm_strerror(code));
    lm_pst_free(pst);
    free(samples);
    free(slow);
    return 0;
}
