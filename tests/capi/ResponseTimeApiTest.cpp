// The response-time functions of the C interface.

#include <lumetra/capi/LumetraAPI.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One luminance step sampled at 1000 Hz: valley at 0 (added at the
// boundary), peak at 5, valley at 7.
std::vector<double> step(double offset = 0)
{
    std::vector<double> v{0, 0, 10, 20, 100, 100, 20, 0, 0};
    for (double &x : v)
        x += offset;
    return v;
}

lm_responsetime_settings_t settings(double zoneLower = 0.1, double zoneUpper = 0.9)
{
    lm_responsetime_settings_t s;
    std::memset(&s, 0, sizeof s);
    s.mode = 0;
    s.limits_enabled = 0;
    s.level_lower_limit = 0;
    s.level_upper_limit = 1;
    s.noise_level = 0.05;
    s.zone_lower_limit = zoneLower;
    s.zone_upper_limit = zoneUpper;
    return s;
}

lm_responsetime_data_t poisoned()
{
    lm_responsetime_data_t d;
    std::memset(&d, 0xA5, sizeof d);
    return d;
}

bool reservedUntouched(const lm_responsetime_data_t &d)
{
    const lm_responsetime_data_t pattern = poisoned();
    return std::memcmp(d.reserved, pattern.reserved, sizeof d.reserved) == 0;
}

// A context over samples at 1000 Hz, freed at the end of the scope.
class Context
{
public:
    explicit Context(std::vector<double> samples)
        : m_samples(std::move(samples))
        , m_ctx(lm_responsetime_create(1000, m_samples.data(), static_cast<uint32_t>(m_samples.size())))
    {
    }
    ~Context() { lm_responsetime_free(m_ctx); }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    void *get() const { return m_ctx; }
    lm_responsetime_data_t data(unsigned char peak) const
    {
        lm_responsetime_data_t d = poisoned();
        EXPECT_EQ(lm_responsetime_data(m_ctx, peak, &d), 0);
        EXPECT_TRUE(reservedUntouched(d));
        return d;
    }
    void update(lm_responsetime_settings_t s) const { EXPECT_EQ(lm_responsetime_update(m_ctx, &s), 0); }
    unsigned char peaks() const
    {
        unsigned char n = 77;
        EXPECT_EQ(lm_responsetime_peaks(m_ctx, &n), 0);
        return n;
    }

private:
    std::vector<double> m_samples;
    void *m_ctx;
};

TEST(ResponseTimeApi, WorkedStepGivesRiseFallAndResponse)
{
    const Context ctx(step());
    ASSERT_NE(ctx.get(), nullptr);
    ctx.update(settings());
    EXPECT_EQ(ctx.peaks(), 1);
    const lm_responsetime_data_t d = ctx.data(1);
    EXPECT_DOUBLE_EQ(d.rise_time, 1.875);
    EXPECT_DOUBLE_EQ(d.fall_time, 1.375);
    EXPECT_DOUBLE_EQ(d.response_time, 3.25);
    EXPECT_EQ(d.peak_level, 100);
    EXPECT_EQ(d.previous_valley_level, 0);
    EXPECT_EQ(d.next_valley_level, 0);
    EXPECT_EQ(d.minimum, 0);
    EXPECT_EQ(d.maximum, 100);
    EXPECT_EQ(d.contrast, 0); // minimum 0: no contrast
}

TEST(ResponseTimeApi, LevelsAndContrastOfTheStepAndOfTheSeries)
{
    const Context ctx(step(5));
    ctx.update(settings());
    const lm_responsetime_data_t d = ctx.data(1);
    EXPECT_DOUBLE_EQ(d.rise_time, 1.875);
    EXPECT_DOUBLE_EQ(d.fall_time, 1.375);
    EXPECT_EQ(d.minimum, 5);
    EXPECT_EQ(d.maximum, 105);
    EXPECT_DOUBLE_EQ(d.contrast, 21);

    // Peak 0: the overall extremes and contrast, -1 for the step fields.
    const lm_responsetime_data_t all = ctx.data(0);
    EXPECT_EQ(all.minimum, 5);
    EXPECT_EQ(all.maximum, 105);
    EXPECT_DOUBLE_EQ(all.contrast, 21);
    for (double field : {all.previous_valley_level, all.peak_level, all.next_valley_level, all.rise_time, all.fall_time,
                         all.response_time})
        EXPECT_EQ(field, -1);

    // A peak beyond the marked ones: the same as peak 0.
    const lm_responsetime_data_t beyond = ctx.data(2);
    EXPECT_EQ(std::memcmp(&beyond.minimum, &all.minimum, sizeof(double) * 9), 0);
}

TEST(ResponseTimeApi, DataBeforeAnyUpdate)
{
    const Context ctx(step());
    EXPECT_EQ(ctx.peaks(), 0);
    const lm_responsetime_data_t d = ctx.data(1);
    EXPECT_EQ(d.minimum, 0);
    EXPECT_EQ(d.maximum, 0);
    EXPECT_EQ(d.contrast, 0);
    for (double field :
         {d.previous_valley_level, d.peak_level, d.next_valley_level, d.rise_time, d.fall_time, d.response_time})
        EXPECT_EQ(field, -1);
}

// The pair rule stores both limits when one of them is a new value in
// 0 ... 1. A threshold that the edge never reaches is crossed at the valley
// (lower) or the peak (upper): 0.2/1.5 and 1.5/0.8 measure 2 + 1 ms and
// 5 + 2 ms. They used to read rise 0 and fall 0, as if instant.
TEST(ResponseTimeApi, ZoneLimitsFollowThePairRuleAndFallBackToTheTurns)
{
    struct Case {
        const char *name;
        double lower, upper, rise, fall, response;
    };
    const Case cases[] = {
        {"upperAboveOne", 0.2, 1.5, 2.0, 1.0, 3.0},
        {"lowerAboveOne", 1.5, 0.8, 5.0, 2.0, 7.0},
        {"inRange", 0.2, 0.8, 3.75 - 3.0, 6.0 - 5.25, 1.5}, // 20 at 3, 80 at 3.75 and 5.25, 20 at 6
        // The lower limit is the current one and the upper one out of range:
        // nothing changes.
        {"unchanged", 0.1, 1.5, 1.875, 1.375, 3.25},
    };
    for (const Case &c : cases) {
        const Context ctx(step());
        ctx.update(settings(c.lower, c.upper));
        const lm_responsetime_data_t d = ctx.data(1);
        EXPECT_DOUBLE_EQ(d.rise_time, c.rise) << c.name;
        EXPECT_DOUBLE_EQ(d.fall_time, c.fall) << c.name;
        EXPECT_DOUBLE_EQ(d.response_time, c.response) << c.name;
        EXPECT_EQ(d.peak_level, 100) << c.name;
    }
}

// A peak without a valley before it has no rising edge: -1, not the 0 ms
// that read as an instant rise.
TEST(ResponseTimeApi, AnEdgeWithoutItsValleyIsNotAvailable)
{
    const Context ctx({95, 100, 100, 20, 0, 0});
    ctx.update(settings());
    ASSERT_EQ(ctx.peaks(), 1);
    const lm_responsetime_data_t d = ctx.data(1);
    EXPECT_EQ(d.rise_time, -1.0);
    EXPECT_DOUBLE_EQ(d.fall_time, 1.375);
    EXPECT_EQ(d.response_time, -1.0);
    EXPECT_EQ(d.previous_valley_level, -1.0);
}

TEST(ResponseTimeApi, RefusedArgumentsAndNullPointers)
{
    std::vector<double> samples = step();
    // Also rates whose interval or its reciprocal is not a finite positive
    // number: at an infinite rate rise and fall read 0 as if measured.
    for (double rate :
         {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity(), 5e-324, std::numeric_limits<double>::max()})
        EXPECT_EQ(lm_responsetime_create(rate, samples.data(), 9), nullptr) << rate;
    EXPECT_EQ(lm_responsetime_create(1000, nullptr, 9), nullptr);
    EXPECT_EQ(lm_responsetime_create(1000, samples.data(), 0x80000000u), nullptr);

    lm_responsetime_settings_t s = settings();
    EXPECT_EQ(lm_responsetime_update(nullptr, &s), 0);
    unsigned char peaks = 9;
    EXPECT_EQ(lm_responsetime_peaks(nullptr, &peaks), 0);
    EXPECT_EQ(peaks, 9);
    lm_responsetime_data_t d = poisoned();
    EXPECT_EQ(lm_responsetime_data(nullptr, 1, &d), 0);
    EXPECT_TRUE(reservedUntouched(d));
    for (double field : {d.minimum, d.maximum, d.contrast, d.previous_valley_level, d.peak_level, d.next_valley_level,
                         d.rise_time, d.fall_time, d.response_time})
        EXPECT_EQ(field, -1);
    EXPECT_EQ(lm_responsetime_data(nullptr, 1, nullptr), 0);
    lm_responsetime_free(nullptr);

    const Context ctx(samples);
    EXPECT_EQ(lm_responsetime_update(ctx.get(), nullptr), 0);
    EXPECT_EQ(lm_responsetime_peaks(ctx.get(), nullptr), 0);
    EXPECT_EQ(lm_responsetime_data(ctx.get(), 1, nullptr), 0);
    ctx.update(settings());
    EXPECT_EQ(ctx.peaks(), 1);

    // No samples: a context with nothing to find.
    const Context empty({});
    ASSERT_NE(empty.get(), nullptr);
    empty.update(settings());
    EXPECT_EQ(empty.peaks(), 0);
    EXPECT_EQ(empty.data(1).rise_time, -1);
}

TEST(ResponseTimeApi, NoErrorTexts)
{
    for (int32_t code : {0, 2, LM_ERR_ILLEGAL_PARAMETER, LM_ERR_COINCIDENT_POINTS, -1})
        EXPECT_EQ(lm_responsetime_strerror(code), nullptr) << code;
    // Nor has the flicker text function one for that code: the C library's.
    EXPECT_STREQ(lm_flicker_strerror(0x42E576FC), std::strerror(0x42E576FC));
}

} // namespace
