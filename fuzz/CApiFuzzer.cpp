// libFuzzer target: the C functions of LumetraAPI1 on arbitrary arguments.
//
// Input layout: a 64-byte header of eight doubles (sampling rate, peak search
// limit, filter frequency and bandwidth, white x and y, sample x and y: any
// bit pattern, so NaN, infinities, zero and negative values all occur; the
// response-time settings take their fractions from them too), four bytes of
// filter settings (type, family, order; also the response-time mode, limit
// switch, noise level and a peak number) and a count selector, then
// the samples as doubles. The count handed to the functions is at most the
// number of samples the input holds; the selector also asks for null sample
// pointers with non-zero counts, null outputs and counts beyond the series'
// size, and hostile parameters: rates of infinity, 5e-324, DBL_MAX, subnormal
// and huge values, a NaN search limit, counts above the flicker analysis's
// 2^24 samples with a buffer far shorter (refused before a read). Every call
// must return one of its documented results: a wrong code traps, and so does
// a result for a rate the series cannot use, a NaN search limit or a
// non-finite sample, or a record whose sampling rate is not a positive
// number. Nothing may read or write outside a buffer or trip UBSan.

#include "FuzzSupport.h"

#include <lumetra/capi/LumetraAPI.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr size_t kHeaderDoubles = 8;
constexpr size_t kSettingBytes = 4;
// Bounds the work per input: the filter runs up to 50 sections a sample.
constexpr size_t kMaximumSamples = 1 << 13;

void consume(const lm_flicker_data_t &d)
{
    sink = d.sampling_rate + d.samples + d.percent_flicker + d.flicker_index + d.flicker_modulation_amplitude
        + d.maximum_flicker_search_frequency + d.flicker_frequency + d.flicker_level + d.minimum_frequency_index
        + d.maximum_frequency_index + d.minimum_frequency + d.maximum_frequency;
}

// A rate the series classes can use: its interval and that interval's
// reciprocal are finite positive numbers.
bool usableRate(double rate)
{
    if (!(rate > 0) || !std::isfinite(rate))
        return false;
    const double interval = 1.0 / rate;
    return interval > 0 && std::isfinite(interval) && std::isfinite(1.0 / interval);
}

bool allFinite(const double *samples, uint32_t count)
{
    for (uint32_t i = 0; samples != nullptr && i < count; ++i)
        if (!std::isfinite(samples[i]))
            return false;
    return true;
}

void flicker(double rate, double limit, double *samples, uint32_t count, bool valid)
{
    valid = valid && usableRate(rate) && !std::isnan(limit);
    // Only a valid call may have its samples read: the others may count
    // beyond the buffer.
    const bool finite = !valid || allFinite(samples, count);
    int32_t *ctx = lm_flicker_create(rate, samples, count, limit);
    require(valid || ctx == nullptr);
    require(finite || ctx == nullptr);
    if (ctx != nullptr) {
        lm_flicker_data_t d;
        require(lm_flicker_data(ctx, &d) == 0);
        require(d.samples == count);
        require(d.sampling_rate > 0 && std::isfinite(d.sampling_rate));
        consume(d);
        std::vector<double> bins(count + 1, -1.0);
        uint32_t bins_count = 0;
        require(lm_flicker_fft(ctx, bins.data(), &bins_count) == 0);
        require(bins_count == count && bins[count] == -1.0);
        require(lm_flicker_fft(ctx, bins.data(), nullptr) == LM_ERR_ILLEGAL_PARAMETER);
        require(lm_flicker_data(ctx, nullptr) == 0);
        lm_flicker_free(ctx);
    }

    lm_flicker_data_t d;
    lm_flicker_data_t *record = &d;
    const int32_t code = lm_flicker_data_ex(&record, rate, samples, count, limit);
    require(code == 0 || code == LM_ERR_ILLEGAL_PARAMETER || code == LM_ERR_NON_FINITE_SAMPLE);
    require(valid || code == LM_ERR_ILLEGAL_PARAMETER);
    require(!valid || finite || code == LM_ERR_NON_FINITE_SAMPLE);
    if (code == 0) {
        require(d.samples == count);
        require(d.sampling_rate > 0 && std::isfinite(d.sampling_rate));
        consume(d);
    }
}

// room: how many values the output has room for (count, unless the call
// must be refused before writing).
void filter(const lm_flicker_filter_t &settings, double rate, double *samples, uint32_t count, size_t room, bool valid,
            bool nullOutput)
{
    valid = valid && usableRate(rate);
    std::vector<double> out(room + 1, -1.0);
    lm_flicker_filter_t copy = settings;
    const int32_t code = lm_flicker_filter(&copy, rate, samples, count, nullOutput ? nullptr : out.data());
    require(code == 0 || code == LM_ERR_ILLEGAL_PARAMETER || code == LM_ERR_NON_FINITE_SAMPLE);
    require(valid || code == LM_ERR_ILLEGAL_PARAMETER);
    require(!valid || allFinite(samples, count) || code == LM_ERR_NON_FINITE_SAMPLE);
    require(out[room] == -1.0);
    // A refusal writes nothing.
    if (code != 0)
        for (size_t i = 0; i < room; ++i)
            require(out[i] == -1.0);
    require(std::memcmp(&copy, &settings, sizeof copy) == 0);
    require(lm_flicker_filter(nullptr, rate, samples, count, out.data()) == LM_ERR_ILLEGAL_DATA_VALUE);
    double sum = 0;
    for (size_t i = 0; i < room; ++i)
        sum += out[i];
    sink = sum;
}

// The settings record from the filter settings and the header doubles, so
// that fractions inside and outside their ranges both occur.
void responseTime(double rate, double *samples, uint32_t count, bool valid, const uint8_t *settingBytes,
                  const double *values)
{
    void *ctx = lm_responsetime_create(rate, samples, count);
    require((valid && usableRate(rate)) || ctx == nullptr);
    lm_responsetime_data_t d;
    if (ctx == nullptr) {
        require(lm_responsetime_data(nullptr, 1, &d) == 0);
        require(d.minimum == -1 && d.response_time == -1);
        return;
    }
    lm_responsetime_settings_t s;
    std::memset(&s, 0, sizeof s);
    s.mode = settingBytes[0] & 1;
    s.limits_enabled = settingBytes[0] & 2;
    s.level_lower_limit = std::fmod(std::abs(values[2]), 1.2);
    s.level_upper_limit = std::fmod(std::abs(values[3]), 1.2);
    s.noise_level = (settingBytes[1] & 0x7F) / 100.0;
    s.zone_lower_limit = std::fmod(std::abs(values[4]), 1.5);
    s.zone_upper_limit = std::fmod(std::abs(values[5]), 1.5);
    require(lm_responsetime_update(ctx, &s) == 0);
    unsigned char peaks = 0;
    require(lm_responsetime_peaks(ctx, &peaks) == 0);
    for (int peak : {0, 1, static_cast<int>(peaks), peaks + 1, static_cast<int>(settingBytes[2])}) {
        require(lm_responsetime_data(ctx, static_cast<unsigned char>(peak), &d) == 0);
        sink = d.minimum + d.maximum + d.contrast + d.previous_valley_level + d.peak_level + d.next_valley_level;
        require(d.rise_time >= 0 || d.rise_time == -1);
        require(d.fall_time >= 0 || d.fall_time == -1);
        require(d.response_time >= 0 || d.response_time == -1);
    }
    require(lm_responsetime_strerror(static_cast<int32_t>(peaks)) == nullptr);
    lm_responsetime_free(ctx);
}

void dominantWavelength(const double *chromaticities)
{
    lm_dominantwavelength_t dw{chromaticities[0], chromaticities[1], chromaticities[2], chromaticities[3], 0, 0, 7};
    const int32_t code = lm_dominantwavelength(&dw);
    require(code == 0 || code == LM_ERR_COINCIDENT_POINTS || code == LM_ERR_PURITY_ABOVE_LIMIT
            || code == LM_ERR_NOT_DEFINED);
    require(dw.complementary == 0 || dw.complementary == 1);
    require(code != LM_ERR_NOT_DEFINED || (dw.dominant_wavelength == 0 && dw.purity == 0));
    require(code != 0 || (std::isfinite(dw.dominant_wavelength) && std::isfinite(dw.purity)));
    require(lm_dominantwavelength(nullptr) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t header = kHeaderDoubles * sizeof(double) + kSettingBytes;
    if (size < header)
        return 0;
    double values[kHeaderDoubles];
    for (size_t i = 0; i < kHeaderDoubles; ++i)
        values[i] = readDouble(data + 8 * i);
    const double rate = values[0];
    const double limit = values[1];
    const uint8_t *settings = data + 64;
    const lm_flicker_filter_t filterSettings{settings[0], settings[1], settings[2], values[2], values[3]};
    const uint8_t selector = settings[3];

    const size_t available = std::min((size - header) / sizeof(double), kMaximumSamples);
    std::vector<double> samples(available);
    for (size_t i = 0; i < available; ++i)
        samples[i] = readDouble(data + header + i * sizeof(double));

    // The count: every sample, or fewer when the selector says so.
    uint32_t count = static_cast<uint32_t>(available);
    if ((selector & 0x0F) != 0 && available > 0)
        count = static_cast<uint32_t>((selector & 0x0F) * 37 % (available + 1));
    const bool rateValid = rate > 0;
    double *pointer = samples.empty() ? nullptr : samples.data();

    switch (selector >> 4) {
    case 1: // a null sample pointer with a count
        flicker(rate, limit, nullptr, count + 1, false);
        responseTime(rate, nullptr, count + 1, false, settings, values);
        filter(filterSettings, rate, nullptr, count + 1, 0, false, false);
        break;
    case 2: // a count beyond the series' size
        flicker(rate, limit, pointer, 0x80000000u + count, false);
        responseTime(rate, pointer, 0x80000000u + count, false, settings, values);
        filter(filterSettings, rate, pointer, 0xFFFFFFFFu - count, 0, false, false);
        break;
    case 3: // a null output
        filter(filterSettings, rate, pointer, count + 1, 0, false, true);
        break;
    case 4: { // a rate at the edges of double: refused where it has no usable interval
        const double hostile[] = {std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  1e-300,
                                  1e300,
                                  5.6e-309,
                                  -0.0};
        const double edge = hostile[(selector & 0x0F) % (sizeof hostile / sizeof hostile[0])];
        flicker(edge, limit, count > 0 ? pointer : nullptr, count, true);
        filter(filterSettings, edge, count > 0 ? pointer : nullptr, count, count, true, false);
        responseTime(edge, count > 0 ? pointer : nullptr, std::min<uint32_t>(count, 2048), true, settings, values);
        break;
    }
    case 5: // a NaN search limit
        flicker(rate, std::numeric_limits<double>::quiet_NaN(), count > 0 ? pointer : nullptr, count, false);
        break;
    case 6: // more samples than the flicker analysis takes, in a far shorter buffer
        if (pointer != nullptr)
            flicker(rate, limit, pointer, (1u << 24) + 1 + count, false);
        break;
    default:
        flicker(rate, limit, count > 0 ? pointer : nullptr, count, rateValid);
        // The same samples with one of them not a number.
        if (count > 0 && (selector & 0x80) == 0 && settings[2] % 7 == 3) {
            const double kept = samples[settings[1] % count];
            samples[settings[1] % count] = std::numeric_limits<double>::quiet_NaN();
            flicker(rate, limit, pointer, count, rateValid);
            filter(filterSettings, rate, pointer, count, count, rateValid, false);
            samples[settings[1] % count] = kept;
        }
        filter(filterSettings, rate, count > 0 ? pointer : nullptr, count, count, rateValid, false);
        // The response-time analysis walks its samples several times: fewer.
        responseTime(rate, count > 0 ? pointer : nullptr, std::min<uint32_t>(count, 2048), rateValid, settings, values);
        break;
    }
    dominantWavelength(values + 4);
    int32_t code;
    std::memcpy(&code, data + 56, sizeof code);
    const char *text = lm_flicker_strerror(code);
    require(text != nullptr);
    sink = text[0];
    return 0;
}
