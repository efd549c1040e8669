// The flicker functions of the C interface against the classes they wrap.

#include <lumetra/capi/LumetraAPI.h>
#include <lumetra/filters/DSPFilter.h>
#include <lumetra/temporal/Flicker.h>

#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Lumetra;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 50 + 50 sin(2 pi 3 i / 1024): three cycles in 1024 samples, 120 Hz at 40960 Hz.
std::vector<double> sine1024()
{
    std::vector<double> v(1024);
    for (int i = 0; i < 1024; ++i)
        v[i] = 50 + 50 * std::sin(2 * kPi * 3 * i / 1024);
    return v;
}

// A 50 Hz tone on 5 Hz, at 1000 Hz, shifted by offset.
std::vector<double> twoTones(double offset)
{
    std::vector<double> v(2000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = offset + 3 * std::sin(2 * kPi * 5 * i / 1000.0) + 2 * std::sin(2 * kPi * 50 * i / 1000.0) + 3;
    return v;
}

QVector<double> toQVector(const std::vector<double> &v)
{
    return QVector<double>(v.begin(), v.end());
}

// A record filled with a pattern that no result has.
lm_flicker_data_t poisoned()
{
    lm_flicker_data_t data;
    std::memset(&data, 0xA5, sizeof data);
    return data;
}

bool untouched(const lm_flicker_data_t &data)
{
    const lm_flicker_data_t pattern = poisoned();
    return std::memcmp(&data, &pattern, sizeof data) == 0;
}

void expectRecordOf(const Flicker &flicker, const lm_flicker_data_t &d)
{
    EXPECT_EQ(d.sampling_rate, flicker.samplingRate());
    EXPECT_EQ(d.samples, static_cast<uint32_t>(flicker.size()));
    EXPECT_EQ(d.percent_flicker, flicker.percentFlicker());
    EXPECT_EQ(d.flicker_index, flicker.flickerIndex());
    EXPECT_EQ(d.flicker_modulation_amplitude, flicker.flickerModulationAmplitude());
    EXPECT_EQ(d.maximum_flicker_search_frequency, flicker.maximumflickerSearchFrequency());
    EXPECT_EQ(d.flicker_frequency, flicker.flickerFrequency());
    EXPECT_EQ(d.flicker_level, flicker.flickerLevel());
    EXPECT_EQ(d.minimum_frequency_index, flicker.minimumFrequencyIndex());
    EXPECT_EQ(d.maximum_frequency_index, flicker.maximumFrequencyIndex());
    EXPECT_EQ(d.minimum_frequency, flicker.minimumFrequency());
    EXPECT_EQ(d.maximum_frequency, flicker.maximumFrequency());
}

TEST(FlickerApi, WorkedSineThroughContextAndOneShot)
{
    std::vector<double> samples = sine1024();
    int32_t *ctx = lm_flicker_create(40960, samples.data(), 1024, 120);
    ASSERT_NE(ctx, nullptr);

    lm_flicker_data_t d = poisoned();
    EXPECT_EQ(lm_flicker_data(ctx, &d), 0);
    EXPECT_EQ(d.sampling_rate, 40960.0);
    EXPECT_EQ(d.samples, 1024u);
    EXPECT_GE(d.flicker_frequency, 119.5);
    EXPECT_LE(d.flicker_frequency, 119.6);
    EXPECT_NEAR(d.flicker_level, -40.0, 1e-4); // the weighting is a single-precision table
    EXPECT_NEAR(d.percent_flicker, 100.0, 0.001);
    EXPECT_EQ(d.maximum_flicker_search_frequency, 120.0);
    expectRecordOf(Flicker(1.0 / 40960, toQVector(samples), 0, 0, 120), d);

    std::vector<double> bins(1024, kNaN);
    uint32_t count = 0;
    EXPECT_EQ(lm_flicker_fft(ctx, bins.data(), &count), 0);
    EXPECT_EQ(count, 1024u);
    EXPECT_EQ(bins[0], 0.0);
    // The transform runs in single precision.
    EXPECT_NEAR(bins[3], 50.0, 1e-4);
    EXPECT_NEAR(bins[1021], 50.0, 1e-4);
    EXPECT_NEAR(bins[4], 0.0, 1e-4);

    // The one-shot form fills the record the same way.
    lm_flicker_data_t e = poisoned();
    lm_flicker_data_t *out = &e;
    EXPECT_EQ(lm_flicker_data_ex(&out, 40960, samples.data(), 1024, 120), 0);
    EXPECT_EQ(std::memcmp(&d, &e, sizeof d), 0) << "the padding of both records is left alone";
    lm_flicker_free(ctx);
}

TEST(FlickerApi, RefusedArgumentsGiveNullOrIllegalParameter)
{
    std::vector<double> samples = sine1024();
    double *data = samples.data();
    struct Case {
        const char *name;
        double rate;
        double *data;
        uint32_t count;
    };
    const Case cases[] = {
        {"zero rate", 0, data, 1024},
        {"negative rate", -1, data, 1024},
        {"NaN rate", kNaN, data, 1024},
        // Rates whose interval or its reciprocal is not a finite positive
        // number: their series has no rate (the record said 0 Hz beside
        // figures, and code 0).
        {"infinite rate", std::numeric_limits<double>::infinity(), data, 1024},
        {"smallest rate", 5e-324, data, 1024},
        {"largest rate", std::numeric_limits<double>::max(), data, 1024},
        {"null samples", 40960, nullptr, 16},
        {"count beyond the series' int size", 40960, data, 0x80000000u},
        {"largest count", 40960, data, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lm_flicker_create(c.rate, c.data, c.count, 120), nullptr);
        lm_flicker_data_t d = poisoned();
        lm_flicker_data_t *out = &d;
        EXPECT_EQ(lm_flicker_data_ex(&out, c.rate, c.data, c.count, 120), LM_ERR_ILLEGAL_PARAMETER);
        EXPECT_TRUE(untouched(d));
        lm_flicker_filter_t filter{FILTER_TYPE_LOWPASS, FILTER_FAMILY_BUTTERWORTH, 2, 100, 0};
        std::vector<double> filtered(1024);
        EXPECT_EQ(lm_flicker_filter(&filter, c.rate, c.data, c.count, filtered.data()), LM_ERR_ILLEGAL_PARAMETER);
    }
    // A null pointer to the record pointer is an illegal parameter; a null
    // record pointer asks for nothing.
    EXPECT_EQ(lm_flicker_data_ex(nullptr, 40960, data, 1024, 120), LM_ERR_ILLEGAL_PARAMETER);
    lm_flicker_data_t *none = nullptr;
    EXPECT_EQ(lm_flicker_data_ex(&none, 40960, data, 1024, 120), 0);
    EXPECT_EQ(none, nullptr);
}

// Arguments that the analysis cannot use, refused rather than answered with
// figures that mean nothing and code 0: a NaN search limit (a 100 Hz sine
// read 2.1 Hz), more samples than the analysis transforms (zeros), and NaN
// or infinite samples (NaN frequencies).
TEST(FlickerApi, UnanalysableInputIsRefused)
{
    struct Case {
        const char *name;
        std::vector<double> samples;
        uint32_t count;
        double limit;
        int32_t code;
    };
    const std::vector<double> sine = sine1024();
    std::vector<double> withNaN = sine;
    withNaN[100] = kNaN;
    std::vector<double> withInf = sine;
    withInf[1023] = -std::numeric_limits<double>::infinity();
    const uint32_t tooMany = static_cast<uint32_t>(Flicker::maximumSampleCount) + 1;
    const Case cases[] = {
        {"NaN search limit", sine, 1024, kNaN, LM_ERR_ILLEGAL_PARAMETER},
        {"more than maximumSampleCount", std::vector<double>(tooMany, 1.0), tooMany, 120, LM_ERR_ILLEGAL_PARAMETER},
        {"NaN sample", withNaN, 1024, 120, LM_ERR_NON_FINITE_SAMPLE},
        {"infinite sample", withInf, 1024, 120, LM_ERR_NON_FINITE_SAMPLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> samples = c.samples;
        EXPECT_EQ(lm_flicker_create(40960, samples.data(), c.count, c.limit), nullptr);
        lm_flicker_data_t d = poisoned();
        lm_flicker_data_t *out = &d;
        EXPECT_EQ(lm_flicker_data_ex(&out, 40960, samples.data(), c.count, c.limit), c.code);
        EXPECT_TRUE(untouched(d));
    }
    EXPECT_STREQ(lm_flicker_strerror(LM_ERR_NON_FINITE_SAMPLE), "Non-finite sample");
    // An infinite search limit searches every bin, as 0 does.
    std::vector<double> samples = sine;
    lm_flicker_data_t d = poisoned();
    lm_flicker_data_t *out = &d;
    EXPECT_EQ(lm_flicker_data_ex(&out, 40960, samples.data(), 1024, std::numeric_limits<double>::infinity()), 0);
    EXPECT_NEAR(d.flicker_frequency, 119.55, 0.1);
}

TEST(FlickerApi, NullContextsAndOutputs)
{
    lm_flicker_data_t d = poisoned();
    EXPECT_EQ(lm_flicker_data(nullptr, &d), 0);
    EXPECT_TRUE(untouched(d));
    double bin = 7;
    uint32_t count = 7;
    EXPECT_EQ(lm_flicker_fft(nullptr, &bin, &count), 0);
    EXPECT_EQ(bin, 7);
    EXPECT_EQ(count, 7u);
    lm_flicker_free(nullptr);

    std::vector<double> samples = sine1024();
    int32_t *ctx = lm_flicker_create(40960, samples.data(), 1024, 120);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(lm_flicker_data(ctx, nullptr), 0);
    EXPECT_EQ(lm_flicker_fft(ctx, nullptr, &count), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_flicker_fft(ctx, &bin, nullptr), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(count, 7u);
    lm_flicker_free(ctx);

    // No samples: a valid context with an empty spectrum; no room is needed.
    ctx = lm_flicker_create(1000, nullptr, 0, 120);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(lm_flicker_fft(ctx, nullptr, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(lm_flicker_data(ctx, &d), 0);
    EXPECT_EQ(d.samples, 0u);
    EXPECT_EQ(d.flicker_frequency, 0.0);
    lm_flicker_free(ctx);
}

// DSPFilter's output for the same settings, as the C function promises it.
std::vector<double> dspFiltered(FilterType type, int order, double frequency, double bandwidth, double rate,
                                std::vector<double> samples, double offset)
{
    for (double &v : samples)
        v -= offset;
    DSPFilter filter(Butterworth, type, order, frequency, bandwidth);
    const QVector<double> out = filter.filter(rate, toQVector(samples));
    std::vector<double> result(out.begin(), out.end());
    for (double &v : result)
        v += offset;
    return result;
}

std::vector<double> apiFiltered(lm_flicker_filter_t settings, double rate, std::vector<double> samples)
{
    std::vector<double> out(samples.size(), kNaN);
    EXPECT_EQ(lm_flicker_filter(&settings, rate, samples.data(), static_cast<uint32_t>(samples.size()), out.data()), 0);
    return out;
}

double maximumDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

TEST(FlickerApi, FilterTypesMapToTheButterworthDesigns)
{
    const std::vector<double> samples = twoTones(-5); // minimum about -10: no offset
    struct Case {
        const char *name;
        unsigned char type;
        FilterType expected;
        double frequency, bandwidth;
    };
    const Case cases[] = {
        {"low-pass", FILTER_TYPE_LOWPASS, LowPass, 20, 0},
        {"high-pass", FILTER_TYPE_HIGHPASS, HighPass, 20, 0},
        {"band-pass", FILTER_TYPE_BANDPASS, BandPass, 50, 10},
        {"band-stop", FILTER_TYPE_BANDSTOP, BandStop, 50, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int family : {int(FILTER_FAMILY_BUTTERWORTH), int(FILTER_FAMILY_NONE), 200}) {
            const std::vector<double> out = apiFiltered(
                {c.type, static_cast<unsigned char>(family), 4, c.frequency, c.bandwidth}, 1000, samples);
            EXPECT_EQ(out, dspFiltered(c.expected, 4, c.frequency, c.bandwidth, 1000, samples, 0))
                << "family byte " << family;
            EXPECT_GT(maximumDifference(out, samples), 0.5) << "something was filtered";
        }
    }
    // The band-stop removes the 50 Hz tone once its transient has passed.
    const std::vector<double> stopped = apiFiltered({FILTER_TYPE_BANDSTOP, 1, 4, 50, 10}, 1000, samples);
    const std::vector<double> lowTone = twoTones(-5);
    double worst = 0;
    for (size_t i = 1000; i < samples.size(); ++i)
        worst = std::max(worst, std::abs(stopped[i] - (samples[i] - 2 * std::sin(2 * kPi * 50 * i / 1000.0))));
    EXPECT_LT(worst, 0.2);
}

TEST(FlickerApi, UnknownTypesFilterNothing)
{
    const std::vector<double> samples = twoTones(20); // minimum about 15: removed and re-added
    for (int type : {0, 5, 7, 255}) {
        const std::vector<double> out = apiFiltered(
            {static_cast<unsigned char>(type), FILTER_FAMILY_BUTTERWORTH, 4, 20, 0}, 1000, samples);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(out[i], samples[i], 1e-12 * std::abs(samples[i])) << "type " << type << " at " << i;
    }
}

TEST(FlickerApi, PositiveMinimumIsTakenOffAndRestored)
{
    // Minimum -2: exactly the DSPFilter output.
    std::vector<double> negative = twoTones(0);
    const double shift = -2 - *std::min_element(negative.begin(), negative.end());
    for (double &v : negative)
        v += shift;
    ASSERT_EQ(*std::min_element(negative.begin(), negative.end()), -2);
    EXPECT_EQ(apiFiltered({FILTER_TYPE_LOWPASS, 1, 3, 20, 0}, 1000, negative),
              dspFiltered(LowPass, 3, 20, 0, 1000, negative, 0));

    // Minimum 10: the samples minus 10 are filtered and 10 added back, which
    // differs from filtering the samples themselves (the step at the start).
    std::vector<double> positive = negative;
    for (double &v : positive)
        v += 12;
    ASSERT_EQ(*std::min_element(positive.begin(), positive.end()), 10);
    const std::vector<double> out = apiFiltered({FILTER_TYPE_LOWPASS, 1, 3, 20, 0}, 1000, positive);
    EXPECT_EQ(out, dspFiltered(LowPass, 3, 20, 0, 1000, positive, 10));
    EXPECT_GT(maximumDifference(out, dspFiltered(LowPass, 3, 20, 0, 1000, positive, 0)), 1);
}

// Settings the design cannot use gave code 0 with the output equal to the
// input, as if filtered: now LM_ERR_ILLEGAL_PARAMETER, the output untouched.
TEST(FlickerApi, FiltersThatCannotBeDesignedAreRefused)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        unsigned char type, order;
        double frequency, bandwidth, rate;
    };
    const Case cases[] = {
        {"cutoff above Nyquist", FILTER_TYPE_LOWPASS, 4, 600, 0, 1000},
        {"NaN cutoff", FILTER_TYPE_HIGHPASS, 4, kNaN, 0, 1000},
        {"infinite cutoff", FILTER_TYPE_LOWPASS, 4, inf, 0, 1000},
        {"zero cutoff", FILTER_TYPE_LOWPASS, 4, 0, 0, 1000},
        {"negative cutoff", FILTER_TYPE_HIGHPASS, 4, -20, 0, 1000},
        {"band of zero width", FILTER_TYPE_BANDPASS, 4, 50, 0, 1000},
        {"band of negative width", FILTER_TYPE_BANDSTOP, 4, 50, -10, 1000},
        {"band of NaN width", FILTER_TYPE_BANDPASS, 4, 50, kNaN, 1000},
        {"order 0", FILTER_TYPE_LOWPASS, 0, 20, 0, 1000},
        {"order 51", FILTER_TYPE_LOWPASS, 51, 20, 0, 1000},
        {"infinite rate", FILTER_TYPE_LOWPASS, 4, 20, 0, inf},
        {"subnormal rate", FILTER_TYPE_LOWPASS, 4, 20, 0, 5e-324},
    };
    std::vector<double> samples = twoTones(0);
    const uint32_t n = static_cast<uint32_t>(samples.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lm_flicker_filter_t filter{c.type, FILTER_FAMILY_BUTTERWORTH, c.order, c.frequency, c.bandwidth};
        std::vector<double> out(samples.size(), -7.0);
        EXPECT_EQ(lm_flicker_filter(&filter, c.rate, samples.data(), n, out.data()), LM_ERR_ILLEGAL_PARAMETER);
        EXPECT_EQ(out, std::vector<double>(samples.size(), -7.0));
    }
    // A NaN or infinite sample would make every later output NaN.
    samples[10] = kNaN;
    lm_flicker_filter_t filter{FILTER_TYPE_LOWPASS, FILTER_FAMILY_BUTTERWORTH, 4, 20, 0};
    std::vector<double> out(samples.size());
    EXPECT_EQ(lm_flicker_filter(&filter, 1000, samples.data(), n, out.data()), LM_ERR_NON_FINITE_SAMPLE);
    // No samples, or a type that filters nothing, is no failure; nor is a
    // cutoff exactly at the Nyquist frequency, which the design takes (a
    // low-pass there passes everything).
    EXPECT_EQ(lm_flicker_filter(&filter, 1000, nullptr, 0, nullptr), 0);
    lm_flicker_filter_t none{FILTER_TYPE_NONE, FILTER_FAMILY_BUTTERWORTH, 4, 600, 0};
    samples[10] = 1.0;
    EXPECT_EQ(lm_flicker_filter(&none, 1000, samples.data(), n, out.data()), 0);
    lm_flicker_filter_t nyquist{FILTER_TYPE_HIGHPASS, FILTER_FAMILY_BUTTERWORTH, 4, 500, 0};
    EXPECT_EQ(lm_flicker_filter(&nyquist, 1000, samples.data(), n, out.data()), 0);
}

TEST(FlickerApi, FilterNullPointers)
{
    std::vector<double> samples = twoTones(0);
    std::vector<double> out(samples.size());
    lm_flicker_filter_t filter{FILTER_TYPE_LOWPASS, 1, 2, 20, 0};
    EXPECT_EQ(lm_flicker_filter(nullptr, 1000, samples.data(), 16, out.data()), LM_ERR_ILLEGAL_DATA_VALUE);
    EXPECT_EQ(lm_flicker_filter(&filter, 1000, samples.data(), 16, nullptr), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_flicker_filter(&filter, 1000, nullptr, 16, out.data()), LM_ERR_ILLEGAL_PARAMETER);
    EXPECT_EQ(lm_flicker_filter(&filter, 1000, nullptr, 0, nullptr), 0);
}

TEST(FlickerApi, ErrorTexts)
{
    EXPECT_STREQ(lm_flicker_strerror(LM_ERR_ILLEGAL_FUNCTION), "Illegal function");
    EXPECT_STREQ(lm_flicker_strerror(LM_ERR_ILLEGAL_PARAMETER), "Illegal parameter");
    EXPECT_STREQ(lm_flicker_strerror(LM_ERR_ILLEGAL_DATA_VALUE), "Illegal data value");
    EXPECT_STREQ(lm_flicker_strerror(0x42E576FB), "Not defined");
    // Other codes: the C library's text for that number.
    for (int32_t code : {0, ENOENT, EINVAL, -1, LM_ERR_COINCIDENT_POINTS, LM_ERR_PURITY_ABOVE_LIMIT}) {
        const std::string expected = std::strerror(code);
        EXPECT_EQ(std::string(lm_flicker_strerror(code)), expected) << code;
    }
    EXPECT_EQ(std::string(lm_flicker_strerror(2)), std::strerror(2));
}

} // namespace
