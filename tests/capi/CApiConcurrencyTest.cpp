// The C functions on several threads at once: flicker contexts, one-shot
// analyses, filters, response-time contexts, dominant wavelengths and error
// texts give the results of a single thread.

#include <lumetra/capi/LumetraAPI.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Job {
    double rate;
    std::vector<double> samples;
    double limit;
    lm_flicker_filter_t filter;
    lm_dominantwavelength_t dw;
};

struct Result {
    lm_flicker_data_t context{};
    lm_flicker_data_t oneShot{};
    std::vector<double> bins;
    std::vector<double> filtered;
    lm_dominantwavelength_t dw{};
    int32_t dwCode = 0;
    std::string text;
    unsigned char peaks = 0;
    std::vector<lm_responsetime_data_t> steps;
};

std::vector<Job> jobs()
{
    std::vector<Job> list;
    const int lengths[] = {1024, 1000, 2018, 291};
    int variant = 0;
    for (int n : lengths) {
        for (int k = 0; k < 3; ++k, ++variant) {
            Job job;
            job.rate = 1000.0 * (k + 1);
            job.samples.resize(n);
            for (int i = 0; i < n; ++i)
                job.samples[i] = 40 + 20 * std::sin(2 * kPi * (4 + variant) * i / n) + std::sin(0.37 * i * k);
            job.limit = k == 0 ? 0.0 : 120.0;
            job.filter = lm_flicker_filter_t{static_cast<unsigned char>(1 + variant % 4), 1,
                                             static_cast<unsigned char>(2 + k), 50.0 + 10 * k, 20.0};
            job.dw = lm_dominantwavelength_t{0.3127, 0.3290, 0.2 + 0.03 * variant, 0.5 - 0.02 * variant, 0, 0, 0};
            list.push_back(job);
        }
    }
    return list;
}

Result run(Job job)
{
    Result r;
    const uint32_t n = static_cast<uint32_t>(job.samples.size());
    int32_t *ctx = lm_flicker_create(job.rate, job.samples.data(), n, job.limit);
    if (ctx != nullptr) {
        lm_flicker_data(ctx, &r.context);
        r.bins.assign(n, 0.0);
        uint32_t count = 0;
        lm_flicker_fft(ctx, r.bins.data(), &count);
        lm_flicker_free(ctx);
    }
    lm_flicker_data_t *out = &r.oneShot;
    lm_flicker_data_ex(&out, job.rate, job.samples.data(), n, job.limit);
    r.filtered.assign(n, 0.0);
    lm_flicker_filter(&job.filter, job.rate, job.samples.data(), n, r.filtered.data());
    r.dw = job.dw;
    r.dwCode = lm_dominantwavelength(&r.dw);
    r.text = lm_flicker_strerror(static_cast<int32_t>(n % 40));

    void *rt = lm_responsetime_create(job.rate, job.samples.data(), n);
    if (rt != nullptr) {
        lm_responsetime_settings_t s{};
        s.mode = static_cast<int32_t>(n % 2);
        s.level_upper_limit = 1;
        s.noise_level = 0.05;
        s.zone_lower_limit = 0.1;
        s.zone_upper_limit = 0.9;
        lm_responsetime_update(rt, &s);
        lm_responsetime_peaks(rt, &r.peaks);
        for (int peak = 0; peak <= r.peaks; ++peak) {
            lm_responsetime_data_t d{};
            lm_responsetime_data(rt, static_cast<unsigned char>(peak), &d);
            r.steps.push_back(d);
        }
        lm_responsetime_free(rt);
    }
    return r;
}

// Field by field, each bit for bit (so that a NaN equals itself): the
// record's padding after `samples` holds whatever the compiler left there.
bool sameFlicker(const lm_flicker_data_t &a, const lm_flicker_data_t &b)
{
    const double fa[] = {a.sampling_rate,
                         a.percent_flicker,
                         a.flicker_index,
                         a.flicker_modulation_amplitude,
                         a.maximum_flicker_search_frequency,
                         a.flicker_frequency,
                         a.flicker_level,
                         a.minimum_frequency_index,
                         a.maximum_frequency_index,
                         a.minimum_frequency,
                         a.maximum_frequency};
    const double fb[] = {b.sampling_rate,
                         b.percent_flicker,
                         b.flicker_index,
                         b.flicker_modulation_amplitude,
                         b.maximum_flicker_search_frequency,
                         b.flicker_frequency,
                         b.flicker_level,
                         b.minimum_frequency_index,
                         b.maximum_frequency_index,
                         b.minimum_frequency,
                         b.maximum_frequency};
    return a.samples == b.samples && std::memcmp(fa, fb, sizeof fa) == 0;
}

bool same(const Result &a, const Result &b)
{
    return sameFlicker(a.context, b.context) && sameFlicker(a.oneShot, b.oneShot) && a.bins == b.bins
        && a.filtered == b.filtered && std::memcmp(&a.dw, &b.dw, sizeof a.dw) == 0 && a.dwCode == b.dwCode
        && a.text == b.text && a.peaks == b.peaks && a.steps.size() == b.steps.size()
        && std::memcmp(a.steps.data(), b.steps.data(), a.steps.size() * sizeof(lm_responsetime_data_t)) == 0;
}

TEST(CApiConcurrency, FunctionsOnSeveralThreadsGiveSerialResults)
{
    const std::vector<Job> work = jobs();
    std::vector<Result> serial;
    for (const Job &job : work)
        serial.push_back(run(job));
    ASSERT_EQ(serial[0].context.samples, 1024u);
    ASSERT_GT(serial[0].peaks, 0);

    constexpr int kThreads = 6;
    std::atomic<int> mismatches{0};
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < work.size(); ++i) {
                const size_t j = (i + static_cast<size_t>(t) * 5) % work.size();
                if (!same(run(work[j]), serial[j]))
                    ++mismatches;
                ++runs;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(runs.load(), kThreads * static_cast<int>(work.size()));
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace

namespace {

// One spectrum handle read by several threads at once (a handle is never
// changed after it is made), and handles of their own made and freed on each
// thread: every figure is the single thread's.
TEST(CApiConcurrency, SharedSpectrumHandleGivesTheSingleThreadFigures)
{
    std::vector<double> values(401);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1.0 + 0.5 * std::sin(0.02 * static_cast<double>(i)) + std::exp(-0.5 * std::pow((i - 170.0) / 8, 2));
    lm_spectrum_t *shared = nullptr;
    ASSERT_EQ(lm_spectrum_create(&shared, 380, 1, 401, values.data()), 0);
    lm_colorimetry_t c0;
    lm_cri_t cri0;
    lm_alpha_opic_t a0;
    lm_cct_t t0;
    ASSERT_EQ(lm_spectrum_colorimetry(shared, LM_OBSERVER_CIE1964, &c0), 0);
    lm_spectrum_cri(shared, nullptr, &cri0);
    lm_spectrum_alpha_opic(shared, LM_QUANTITY_IRRADIANCE, &a0);
    lm_spectrum_cct(shared, LM_CCT_OHNO2014, &t0);

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                lm_colorimetry_t c;
                lm_cri_t cri;
                lm_alpha_opic_t a;
                lm_cct_t cct;
                lm_spectrum_t *own = nullptr;
                const lm_spectrum_t *use = shared;
                if ((round + t) % 2 == 1) {
                    lm_spectrum_create(&own, 380, 1, 401, values.data());
                    use = own;
                }
                lm_spectrum_colorimetry(use, LM_OBSERVER_CIE1964, &c);
                lm_spectrum_cri(use, nullptr, &cri);
                lm_spectrum_alpha_opic(use, LM_QUANTITY_IRRADIANCE, &a);
                lm_spectrum_cct(use, LM_CCT_OHNO2014, &cct);
                if (std::memcmp(&c, &c0, sizeof c) != 0 || std::memcmp(&cri, &cri0, sizeof cri) != 0
                    || std::memcmp(&a, &a0, sizeof a) != 0 || std::memcmp(&cct, &t0, sizeof cct) != 0)
                    ++mismatches;
                lm_spectrum_free(own);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    lm_spectrum_free(shared);
}

} // namespace
