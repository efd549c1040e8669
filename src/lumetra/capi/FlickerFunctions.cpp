// The flicker functions of the C interface: contexts over a Flicker, the
// one-shot analysis, the spectrum and the Butterworth filter of samples.
#include "lumetra/capi/ApiGuard_p.h"
#include "lumetra/capi/LumetraAPI.h"

#include <lumetra/filters/DSPFilter.h>
#include <lumetra/temporal/Flicker.h>

#include <QVector>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

using namespace Lumetra;
using namespace Lumetra::capi;

namespace {

// The record behind a flicker context, taken from the C allocator.
struct FlickerContext {
    Flicker flicker;
};

FlickerContext *context(int32_t *ctx)
{
    return reinterpret_cast<FlickerContext *>(ctx);
}

// The arguments lm_flicker_create and lm_flicker_data_ex take: a rate the
// series can use, readable samples no more than the analysis transforms,
// and a search limit that is a number (infinity searches every bin).
bool analysable(double samplingRate, const double *data, uint32_t count, double maximumSearchFrequency)
{
    return positiveRate(samplingRate) && readableSamples(data, count)
        && count <= static_cast<uint32_t>(Flicker::maximumSampleCount) && !std::isnan(maximumSearchFrequency);
}

// The analysis of lm_flicker_create and lm_flicker_data_ex: interval
// 1 / rate, both amplitude limits 0, on the samples given as a series.
// Throws std::bad_alloc when the series could not keep its samples.
Flicker analyse(double samplingRate, QVector<double> samples, double maximumSearchFrequency)
{
    const int count = samples.size();
    Flicker flicker(1.0 / samplingRate, std::move(samples), 0.0, 0.0, maximumSearchFrequency);
    if (flicker.size() != count)
        throw std::bad_alloc();
    return flicker;
}

// The code of an analysis that gave no figures: a NaN or infinite sample
// (the analysis's SpectrumNonFiniteSample). 0 otherwise.
int32_t analysisCode(const Flicker &flicker)
{
    return flicker.spectrumStatus() == Flicker::SpectrumNonFiniteSample ? LM_ERR_NON_FINITE_SAMPLE : 0;
}

// The series of a one-shot analysis (lm_flicker_data_ex): the calling
// thread keeps it between calls, so that repeated analyses copy the samples
// into memory they have used before instead of mapping and faulting in
// fresh pages each time; the analysis shares it for the length of the call.
// Series above kKeptSampleBytes are the call's alone, and so is a series
// still shared when the call begins (then the copy is a new one).
constexpr std::size_t kKeptSampleBytes = std::size_t(1) << 20;

QVector<double> oneShotSamples(const double *data, uint32_t count)
{
    if (static_cast<std::size_t>(count) * sizeof(double) > kKeptSampleBytes)
        return copySamples(data, count);
    thread_local QVector<double> kept;
    kept.resize(static_cast<int>(count));
    if (count > 0)
        std::copy(data, data + count, kept.data());
    return kept;
}

void fill(const Flicker &flicker, lm_flicker_data_t *out)
{
    out->sampling_rate = flicker.samplingRate();
    out->samples = static_cast<uint32_t>(flicker.size());
    out->percent_flicker = flicker.percentFlicker();
    out->flicker_index = flicker.flickerIndex();
    out->flicker_modulation_amplitude = flicker.flickerModulationAmplitude();
    out->maximum_flicker_search_frequency = flicker.maximumflickerSearchFrequency();
    out->flicker_frequency = flicker.flickerFrequency();
    out->flicker_level = flicker.flickerLevel();
    out->minimum_frequency_index = flicker.minimumFrequencyIndex();
    out->maximum_frequency_index = flicker.maximumFrequencyIndex();
    out->minimum_frequency = flicker.minimumFrequency();
    out->maximum_frequency = flicker.maximumFrequency();
}

// FILTER_TYPE of the C interface to the library's FilterType; values without
// a counterpart filter nothing.
FilterType filterType(unsigned char type)
{
    switch (type) {
    case FILTER_TYPE_LOWPASS:
        return LowPass;
    case FILTER_TYPE_HIGHPASS:
        return HighPass;
    case FILTER_TYPE_BANDPASS:
        return BandPass;
    case FILTER_TYPE_BANDSTOP:
        return BandStop;
    default:
        return FilterTypeNone;
    }
}

} // namespace

int32_t *lm_flicker_create(double sampling_rate, double *data, uint32_t count, double maximumSearchFrequency)
{
    return guarded<int32_t *>(nullptr, [&]() -> int32_t * {
        if (!analysable(sampling_rate, data, count, maximumSearchFrequency))
            return nullptr;
        void *memory = std::malloc(sizeof(FlickerContext));
        if (memory == nullptr)
            return nullptr;
        try {
            auto *ctx = new (memory)
                FlickerContext{analyse(sampling_rate, copySamples(data, count), maximumSearchFrequency)};
            if (analysisCode(ctx->flicker) != 0) {
                ctx->~FlickerContext();
                std::free(memory);
                return nullptr;
            }
            return reinterpret_cast<int32_t *>(ctx);
        } catch (...) {
            std::free(memory);
            throw;
        }
    });
}

void lm_flicker_free(int32_t *ctx)
{
    guardedVoid([&] {
        if (ctx == nullptr)
            return;
        context(ctx)->~FlickerContext();
        std::free(ctx);
    });
}

int32_t lm_flicker_data(int32_t *ctx, lm_flicker_data_t *flicker_data)
{
    return guarded<int32_t>(0, [&] {
        if (ctx != nullptr && flicker_data != nullptr)
            fill(context(ctx)->flicker, flicker_data);
        return 0;
    });
}

int32_t lm_flicker_data_ex(lm_flicker_data_t **flicker_data, double sampling_rate, double *data, uint32_t count,
                           double maximumSearchFrequency)
{
    return guarded<int32_t>(LM_ERR_ILLEGAL_PARAMETER, [&] {
        if (flicker_data == nullptr || !analysable(sampling_rate, data, count, maximumSearchFrequency))
            return LM_ERR_ILLEGAL_PARAMETER;
        // Without a record there is nothing to report: the analysis is skipped.
        if (*flicker_data == nullptr)
            return 0;
        const Flicker flicker = analyse(sampling_rate, oneShotSamples(data, count), maximumSearchFrequency);
        if (const int32_t code = analysisCode(flicker))
            return code;
        fill(flicker, *flicker_data);
        return 0;
    });
}

int32_t lm_flicker_fft(int32_t *ctx, double *data, uint32_t *count)
{
    return guarded<int32_t>(LM_ERR_ILLEGAL_PARAMETER, [&] {
        if (ctx == nullptr)
            return 0;
        const Flicker &flicker = context(ctx)->flicker;
        const int bins = flicker.size();
        if (count == nullptr || (data == nullptr && bins > 0))
            return LM_ERR_ILLEGAL_PARAMETER;
        const QVector<double> spectrum = flicker.frequencyAmplitudes();
        // The spectrum has one bin per sample; write no more than that.
        const int written = std::min(bins, spectrum.size());
        std::copy(spectrum.constBegin(), spectrum.constBegin() + written, data);
        std::fill(data + written, data + bins, 0.0);
        *count = static_cast<uint32_t>(bins);
        return 0;
    });
}

int32_t lm_flicker_filter(lm_flicker_filter_t *filter, double sampling_rate, double *data, uint32_t count,
                          double *filtered_data)
{
    return guarded<int32_t>(LM_ERR_ILLEGAL_PARAMETER, [&] {
        if (filter == nullptr)
            return LM_ERR_ILLEGAL_DATA_VALUE;
        if (!positiveRate(sampling_rate) || !readableSamples(data, count) || (filtered_data == nullptr && count > 0))
            return LM_ERR_ILLEGAL_PARAMETER;
        // A NaN or infinite sample would make every later output NaN.
        if (!finiteSamples(data, count))
            return LM_ERR_NON_FINITE_SAMPLE;

        QVector<double> samples = copySamples(data, count);
        // The family byte is not consulted: the filter is always Butterworth.
        const FilterType type = filterType(filter->FILTER_TYPE);
        DSPFilter dsp(Butterworth, type, filter->order, filter->frequency, filter->bandwidth);

        // A positive floor is taken off before filtering and put back after,
        // so that the filter's start from a zero state sees no step.
        const double floor = samples.isEmpty() ? 0.0 : *std::min_element(samples.constBegin(), samples.constEnd());
        const bool offset = floor > 0;
        if (offset) {
            for (double &v : samples)
                v -= floor;
        }
        const QVector<double> filtered = dsp.filter(sampling_rate, std::move(samples));
        if (filtered.size() != static_cast<int>(count))
            return LM_ERR_ILLEGAL_PARAMETER;
        // A filter type that filters nothing (FILTER_TYPE_NONE, or a value
        // without a counterpart) passes the samples through, as does an empty
        // series. Any other type must have been designed and run: a cutoff at
        // or above the Nyquist frequency, one that is not a positive number,
        // a band of no positive width or an order outside 1 ... 50 has no
        // design, and returning the input as if filtered would hide that.
        if (type != FilterTypeNone && count > 0 && dsp.lastOutcome() != DSPFilter::Filtered)
            return LM_ERR_ILLEGAL_PARAMETER;
        for (int i = 0; i < filtered.size(); ++i)
            filtered_data[i] = offset ? filtered[i] + floor : filtered[i];
        return 0;
    });
}
