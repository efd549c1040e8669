// The flicker metrics of the lighting standards in the C interface: IES,
// IEEE 1789 and SVM in one call, and the light flickermeter's PstLM through
// a handle.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/Handles_p.h"
#include "lumetra/capi/MeasureStatusCodes_p.h"

#include <lumetra/temporal/FlickerStandards.h>

#include <cstring>

using namespace Lumetra;
using namespace Lumetra::capi;

int32_t lm_flicker_standards(double sampling_rate, const double *data, uint32_t count, double fundamental,
                             lm_flicker_standards_t *out)
{
    if (out == nullptr || !positiveRate(sampling_rate) || !readableSamples(data, count))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        // The analysis is complete before out is touched, so if building it throws, the caller's
        // record keeps its former content.
        const FlickerStandards f(sampling_rate, copySamples(data, count), fundamental);
        std::memset(out, 0, sizeof *out);
        out->sampling_rate = f.samplingRate();
        out->samples = static_cast<uint32_t>(f.size());
        out->cycle_count = f.cycleCount();
        out->fundamental_frequency = f.fundamentalFrequency();
        out->mean_level = f.meanLevel();
        out->evaluated_samples = f.evaluatedSamples();
        // Each of the three metrics has its own code in the record, so one can fail while the
        // figures of the others remain usable.
        out->ies_code = measureStatusCode(f.iesStatus());
        out->percent_flicker = f.percentFlicker();
        out->flicker_index = f.flickerIndex();
        out->ieee1789_code = measureStatusCode(f.ieee1789Status());
        out->ieee1789_region = static_cast<int32_t>(f.ieee1789Region());
        out->ieee1789_low_risk_margin = f.ieee1789LowRiskMargin();
        out->ieee1789_no_effect_margin = f.ieee1789NoEffectMargin();
        const QVector<double> frequencies = f.ieee1789Frequencies();
        const QVector<double> modulations = f.ieee1789Modulations();
        // The smaller of the two sizes keeps both lists readable at each index. The total reports
        // what was found and the count what fits the fixed arrays, so a total above the count
        // tells the caller that the list was cut.
        const int total = std::min(frequencies.size(), modulations.size());
        const int kept = std::min(total, LM_IEEE1789_MAXIMUM_COMPONENTS);
        out->ieee1789_total = static_cast<uint32_t>(total);
        out->ieee1789_count = static_cast<uint32_t>(kept);
        for (int i = 0; i < kept; ++i) {
            out->ieee1789_frequency[i] = frequencies.at(i);
            out->ieee1789_modulation[i] = modulations.at(i);
        }
        out->svm_code = measureStatusCode(f.svmStatus());
        out->svm = f.svm();
        out->svm_band_limit = f.svmBandLimit();
        // Returns the first non-zero code in the order IES, IEEE 1789, SVM. With IES at 0 and the
        // other two failing, the IEEE 1789 code comes back; the SVM failure has to be read from
        // svm_code.
        for (int32_t code : {out->ies_code, out->ieee1789_code, out->svm_code}) {
            if (code != 0)
                return code;
        }
        return 0;
    });
}

// The measurement is made from a copy of the samples, and its status is not looked at here: a
// handle can be created for a series without a valid PstLM, and lm_pst_data then reports the code.
// The caller owns the handle and releases it with lm_pst_free.
int32_t lm_pst_create(lm_pst_t **out, double sampling_rate, const double *data, uint32_t count, double settling_time)
{
    if (out == nullptr || !positiveRate(sampling_rate) || !readableSamples(data, count))
        return LM_ERR_ILLEGAL_PARAMETER;
    return guarded<int32_t>(LM_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        lm_pst_t *handle = makeHandle<lm_pst>(
            LightFlickermeter(sampling_rate, copySamples(data, count), settling_time));
        // The caller's pointer is set only after this test, so on failure it keeps its old value
        // and must not be taken for a handle.
        if (handle == nullptr)
            return LM_ERR_OUT_OF_MEMORY;
        *out = handle;
        return 0;
    });
}

int32_t lm_pst_data(const lm_pst_t *pst, lm_pst_data_t *out)
{
    if (pst == nullptr || out == nullptr)
        return LM_ERR_ILLEGAL_PARAMETER;
    const LightFlickermeter &m = pst->meter;
    std::memset(out, 0, sizeof *out);
    out->sampling_rate = m.samplingRate();
    out->samples = static_cast<uint32_t>(m.size());
    out->code = measureStatusCode(m.status());
    out->settling_time = m.settlingTime();
    out->evaluated_duration = m.evaluatedDuration();
    out->mean_level = m.meanLevel();
    out->pst = m.pst();
    out->p0_1 = m.p0_1();
    out->p1s = m.p1s();
    out->p3s = m.p3s();
    out->p10s = m.p10s();
    out->p50s = m.p50s();
    out->maximum_pinst = m.maximumPinst();
    out->mean_pinst = m.meanPinst();
    // The same code is in the record, which is filled in full even when the code is not 0.
    return out->code;
}

// Ends the life of a handle from lm_pst_create; the pointer must not be passed to lm_pst_data
// afterwards.
void lm_pst_free(lm_pst_t *pst)
{
    destroyHandle(pst);
}
