#include "FlickerTransform_p.h"

#include "lumetra/internal/Constants_p.h"

#ifdef LUMETRA_FFT_FFTW
#include <fftw3.h>
#else
#include <kiss_fft.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Lumetra {

namespace {

// What one length needs, made once and then only read: a plan may be used by
// any number of transforms at once. forward() writes bins 0 ... n/2 and may
// throw std::bad_alloc for its working buffers.
class Plan
{
public:
    virtual ~Plan() = default;
    virtual bool forward(const float *samples, TransformBin *bins) const = 0;
};

#ifdef LUMETRA_FFT_FFTW

static_assert(sizeof(fftwf_complex) == sizeof(TransformBin), "FFTW's complex is two floats");

// FFTW's planner (plan creation and destruction) is not thread-safe; its
// execution on new arrays is.
std::mutex &plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// How the plans are made. FFTW_ESTIMATE by default: its plans depend on the
// length only, so every run, machine and process computes the same spectrum.
// A lab that wants the faster plans FFTW finds by timing asks for them with
// LUMETRA_FFTW_PLANNER=measure (or patient, or exhaustive), and makes them
// reproducible with LUMETRA_FFTW_WISDOM=<file>: the plans recorded there are
// imported before the first plan is made (FFTW reuses them instead of
// timing again), and, in a measuring mode, every new plan is written back.
// Both are read once, when the first plan is made.
struct PlannerSettings {
    unsigned flags = FFTW_ESTIMATE;
    bool measuring = false;
    std::string wisdomPath;
};

PlannerSettings readPlannerSettings()
{
    PlannerSettings settings;
    if (const char *mode = std::getenv("LUMETRA_FFTW_PLANNER")) {
        const struct {
            const char *name;
            unsigned flags;
        } modes[] = {{"measure", FFTW_MEASURE}, {"patient", FFTW_PATIENT}, {"exhaustive", FFTW_EXHAUSTIVE}};
        for (const auto &m : modes) {
            if (std::strcmp(mode, m.name) == 0) {
                settings.flags = m.flags;
                settings.measuring = true;
            }
        }
    }
    if (const char *path = std::getenv("LUMETRA_FFTW_WISDOM"))
        settings.wisdomPath = path;
    return settings;
}

// Read under the planner's lock, with the wisdom imported on the way.
const PlannerSettings &plannerSettings()
{
    static const PlannerSettings settings = [] {
        PlannerSettings s = readPlannerSettings();
        // A missing or unreadable file leaves FFTW without wisdom: the plans
        // are made as the mode says.
        if (!s.wisdomPath.empty())
            fftwf_import_wisdom_from_filename(s.wisdomPath.c_str());
        return s;
    }();
    return settings;
}

struct FftwDeleter {
    void operator()(void *p) const { fftwf_free(p); }
};
using FftwReal = std::unique_ptr<float, FftwDeleter>;
using FftwComplex = std::unique_ptr<fftwf_complex, FftwDeleter>;

// The real transform of every length, planned as plannerSettings() says
// (on arrays of the plan's own: a measuring planner overwrites them).
class FftwPlan : public Plan
{
public:
    static std::unique_ptr<Plan> make(int n)
    {
        FftwReal in(fftwf_alloc_real(static_cast<size_t>(n)));
        FftwComplex out(fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1)));
        if (!in || !out)
            return nullptr;
        fftwf_plan plan;
        {
            std::lock_guard<std::mutex> lock(plannerMutex());
            const PlannerSettings &settings = plannerSettings();
            plan = fftwf_plan_dft_r2c_1d(n, in.get(), out.get(), settings.flags);
            // A failed write (a read-only place) costs the next run its timing only.
            if (plan && settings.measuring && !settings.wisdomPath.empty())
                fftwf_export_wisdom_to_filename(settings.wisdomPath.c_str());
        }
        if (!plan)
            return nullptr;
        return std::unique_ptr<Plan>(new FftwPlan(n, plan, fftwf_alignment_of(in.get()),
                                                  fftwf_alignment_of(reinterpret_cast<float *>(out.get()))));
    }

    ~FftwPlan() override
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        fftwf_destroy_plan(m_plan);
    }

    bool forward(const float *samples, TransformBin *bins) const override
    {
        const size_t count = static_cast<size_t>(m_n / 2 + 1);
        // The new-array interface needs arrays aligned as the planner's were;
        // the caller's are used as they are when they are, else per-call
        // copies from FFTW's allocator.
        float *in = const_cast<float *>(samples); // r2c out of place leaves its input as it is
        float *outFloats = reinterpret_cast<float *>(bins);
        FftwReal inCopy;
        FftwComplex outCopy;
        if (fftwf_alignment_of(in) != m_inAlignment) {
            inCopy.reset(fftwf_alloc_real(static_cast<size_t>(m_n)));
            if (!inCopy)
                return false;
            std::memcpy(inCopy.get(), samples, sizeof(float) * static_cast<size_t>(m_n));
            in = inCopy.get();
        }
        fftwf_complex *out = reinterpret_cast<fftwf_complex *>(bins);
        if (fftwf_alignment_of(outFloats) != m_outAlignment) {
            outCopy.reset(fftwf_alloc_complex(count));
            if (!outCopy)
                return false;
            out = outCopy.get();
        }
        fftwf_execute_dft_r2c(m_plan, in, out);
        if (outCopy)
            std::memcpy(bins, outCopy.get(), sizeof(fftwf_complex) * count);
        return true;
    }

private:
    FftwPlan(int n, fftwf_plan plan, int inAlignment, int outAlignment)
        : m_n(n)
        , m_plan(plan)
        , m_inAlignment(inAlignment)
        , m_outAlignment(outAlignment)
    {
    }

    int m_n;
    fftwf_plan m_plan;
    int m_inAlignment;
    int m_outAlignment;
};

std::unique_ptr<Plan> makePlan(int n)
{
    return FftwPlan::make(n);
}

// FFTW's plan is small; its twiddle tables grow with the length.
size_t planBytes(int n)
{
    return 8 * static_cast<size_t>(n);
}

#else // KissFFT

static_assert(sizeof(kiss_fft_cpx) == sizeof(TransformBin), "KissFFT's complex is two floats");

// Largest prime factor that goes through KissFFT's generic radix-p
// butterfly. That pass costs about p operations per sample, Bluestein about
// 200 (three transforms of at least twice the length), so factors above this
// go the Bluestein way.
constexpr int kLargestDirectFactor = 100;

using Internal::kPi;

struct KissDeleter {
    void operator()(kiss_fft_state *cfg) const { kiss_fft_free(cfg); }
};
using KissConfig = std::unique_ptr<kiss_fft_state, KissDeleter>;

// True when every prime factor of n is at most kLargestDirectFactor.
bool hasSmallFactors(int n)
{
    for (int p = 2; p <= kLargestDirectFactor && n > 1; ++p) {
        while (n % p == 0)
            n /= p;
    }
    return n == 1;
}

kiss_fft_cpx product(kiss_fft_cpx a, kiss_fft_cpx b)
{
    return kiss_fft_cpx{a.r * b.r - a.i * b.i, a.r * b.i + a.i * b.r};
}

kiss_fft_cpx *kissBins(TransformBin *bins)
{
    return reinterpret_cast<kiss_fft_cpx *>(bins);
}

// An even length n: the n/2-point complex transform of the samples taken in
// pairs (even samples as real parts, odd ones as imaginary parts), split
// into the spectrum of the real series with the factors
// w[k] = exp(-i pi (k / (n/2) + 1/2)), k = 1 ... n/4. This is KissFFT's own
// real transform (kiss_fftr), whose configuration holds a working buffer and
// so cannot be shared between threads; here the complex configuration and
// the factors are shared and the buffer is the call's. The operations are
// those of the KissFFT library as Debian builds it (with -ffast-math, which
// reorders some of the sums), so that the spectra are bit for bit its own.
class KissRealPlan : public Plan
{
public:
    static std::unique_ptr<Plan> make(int n)
    {
        const int half = n / 2;
        KissConfig cfg(kiss_fft_alloc(half, 0, nullptr, nullptr));
        if (!cfg)
            return nullptr;
        std::vector<kiss_fft_cpx> factors(static_cast<size_t>(half / 2));
        const double step = 1.0 / half;
        for (int i = 0; i < half / 2; ++i) {
            const double phase = ((i + 1) * step + 0.5) * -kPi;
            factors[static_cast<size_t>(i)] = kiss_fft_cpx{static_cast<float>(std::cos(phase)),
                                                           static_cast<float>(std::sin(phase))};
        }
        return std::unique_ptr<Plan>(new KissRealPlan(half, std::move(cfg), std::move(factors)));
    }

    bool forward(const float *samples, TransformBin *bins) const override
    {
        const int half = m_half;
        // Written whole by the transform: no need to fill it first.
        const ThreadScratch<kiss_fft_cpx, 0> scratch(static_cast<size_t>(half));
        kiss_fft_cpx *pairs = scratch.data();
        kiss_fft(m_cfg.get(), reinterpret_cast<const kiss_fft_cpx *>(samples), pairs);
        kiss_fft_cpx *out = kissBins(bins);
        const kiss_fft_cpx dc = pairs[0];
        out[0].r = dc.r + dc.i;
        out[half].r = dc.r - dc.i;
        out[0].i = 0;
        out[half].i = 0;
        const kiss_fft_cpx *w = m_factors.data();
        for (int k = 1; k <= half / 2; ++k) {
            // X[k] = (F[k] + conj F[h - k]) / 2 + w[k] (F[k] - conj F[h - k]) / 2i,
            // with F the pairs' transform and h = n/2.
            const kiss_fft_cpx fpk = pairs[static_cast<size_t>(k)];
            const float r2 = pairs[static_cast<size_t>(half - k)].r;
            const float i2 = pairs[static_cast<size_t>(half - k)].i;
            const float f2r = fpk.r - r2;
            const float f1r = r2 + fpk.r;
            const float f2i = i2 + fpk.i;
            const float f1i = fpk.i - i2;
            const kiss_fft_cpx wk = w[k - 1];
            const float a = f2r * wk.r;
            const float b = f2r * wk.i;
            const float c = wk.i * f2i;
            const float twi = f2i * wk.r + b;
            out[k].r = ((f1r + a) - c) * 0.5f;
            out[k].i = (f1i + twi) * 0.5f;
            out[half - k].r = ((f1r + c) - a) * 0.5f;
            out[half - k].i = ((i2 - fpk.i) + twi) * 0.5f;
        }
        return true;
    }

private:
    KissRealPlan(int half, KissConfig cfg, std::vector<kiss_fft_cpx> factors)
        : m_half(half)
        , m_cfg(std::move(cfg))
        , m_factors(std::move(factors))
    {
    }

    int m_half;
    KissConfig m_cfg;
    std::vector<kiss_fft_cpx> m_factors;
};

// Odd lengths with small factors: the complex transform.
class KissComplexPlan : public Plan
{
public:
    static std::unique_ptr<Plan> make(int n)
    {
        KissConfig cfg(kiss_fft_alloc(n, 0, nullptr, nullptr));
        if (!cfg)
            return nullptr;
        return std::unique_ptr<Plan>(new KissComplexPlan(n, std::move(cfg)));
    }

    bool forward(const float *samples, TransformBin *bins) const override
    {
        const size_t n = static_cast<size_t>(m_n);
        // Separate input and output: KissFFT would otherwise allocate a
        // temporary copy of the whole buffer without checking the result.
        const ThreadScratch<kiss_fft_cpx, 0> inScratch(n);
        const ThreadScratch<kiss_fft_cpx, 1> outScratch(n);
        kiss_fft_cpx *in = inScratch.data();
        kiss_fft_cpx *out = outScratch.data();
        for (size_t j = 0; j < n; ++j)
            in[j] = kiss_fft_cpx{samples[j], 0};
        kiss_fft(m_cfg.get(), in, out);
        std::copy(out, out + n / 2 + 1, kissBins(bins));
        return true;
    }

private:
    KissComplexPlan(int n, KissConfig cfg)
        : m_n(n)
        , m_cfg(std::move(cfg))
    {
    }

    int m_n;
    KissConfig m_cfg;
};

// Bluestein: with jk = (j² + k² - (k - j)²) / 2 the DFT becomes
// X[k] = c[k] * sum_j (x[j] c[j]) conj(c[k - j]), c[t] = exp(-i pi t² / n),
// a convolution done by transforms of a fast length m >= 2n - 1. The chirp c
// and the transform of the convolution kernel conj(c) depend on n only and
// are part of the plan.
class BluesteinPlan : public Plan
{
public:
    static std::unique_ptr<Plan> make(int n)
    {
        const int m = kiss_fft_next_fast_size(2 * n - 1);
        KissConfig cfg(kiss_fft_alloc(m, 0, nullptr, nullptr));
        if (!cfg)
            return nullptr;

        // The chirp angle pi t² / n is taken modulo 2 pi exactly in integers
        // (t² mod 2n) before the trigonometry, so that it stays accurate for
        // long series; the factors are computed in double and narrowed once.
        const uint64_t period = 2 * static_cast<uint64_t>(n);
        std::vector<kiss_fft_cpx> chirp(static_cast<size_t>(n));
        for (int t = 0; t < n; ++t) {
            const uint64_t q = (static_cast<uint64_t>(t) * static_cast<uint64_t>(t)) % period;
            const double angle = -kPi * static_cast<double>(q) / n;
            chirp[static_cast<size_t>(t)] = kiss_fft_cpx{static_cast<float>(std::cos(angle)),
                                                         static_cast<float>(std::sin(angle))};
        }
        std::vector<kiss_fft_cpx> kernel(static_cast<size_t>(m), kiss_fft_cpx{0, 0});
        std::vector<kiss_fft_cpx> kernelSpectrum(static_cast<size_t>(m));
        kernel[0] = kiss_fft_cpx{chirp[0].r, -chirp[0].i};
        for (int t = 1; t < n; ++t) {
            kernel[static_cast<size_t>(t)] = kiss_fft_cpx{chirp[static_cast<size_t>(t)].r,
                                                          -chirp[static_cast<size_t>(t)].i};
            kernel[static_cast<size_t>(m - t)] = kernel[static_cast<size_t>(t)];
        }
        kiss_fft(cfg.get(), kernel.data(), kernelSpectrum.data());
        return std::unique_ptr<Plan>(
            new BluesteinPlan(n, m, std::move(cfg), std::move(chirp), std::move(kernelSpectrum)));
    }

    bool forward(const float *x, TransformBin *bins) const override
    {
        const size_t n = static_cast<size_t>(m_n);
        const size_t m = static_cast<size_t>(m_m);
        // a holds the chirped samples padded with zeros; spectrum is written
        // whole by the transform.
        const ThreadScratch<kiss_fft_cpx, 0> aScratch(m);
        const ThreadScratch<kiss_fft_cpx, 1> spectrumScratch(m);
        kiss_fft_cpx *a = aScratch.data();
        kiss_fft_cpx *spectrum = spectrumScratch.data();
        std::fill(a + n, a + m, kiss_fft_cpx{0, 0});
        const kiss_fft_cpx *chirp = m_chirp.data();
        for (size_t j = 0; j < n; ++j)
            a[j] = kiss_fft_cpx{x[j] * chirp[j].r, x[j] * chirp[j].i};
        kiss_fft(m_cfg.get(), a, spectrum);
        // The inverse transform as conj(DFT(conj(A B))): one configuration only.
        const kiss_fft_cpx *kernel = m_kernelSpectrum.data();
        for (size_t k = 0; k < m; ++k) {
            const kiss_fft_cpx p = product(spectrum[k], kernel[k]);
            spectrum[k] = kiss_fft_cpx{p.r, -p.i};
        }
        kiss_fft(m_cfg.get(), spectrum, a);
        const float scale = 1.0f / static_cast<float>(m);
        kiss_fft_cpx *out = kissBins(bins);
        for (size_t k = 0; k <= n / 2; ++k) {
            const kiss_fft_cpx convolution{a[k].r * scale, -a[k].i * scale};
            out[k] = product(chirp[k], convolution);
        }
        return true;
    }

private:
    BluesteinPlan(int n, int m, KissConfig cfg, std::vector<kiss_fft_cpx> chirp,
                  std::vector<kiss_fft_cpx> kernelSpectrum)
        : m_n(n)
        , m_m(m)
        , m_cfg(std::move(cfg))
        , m_chirp(std::move(chirp))
        , m_kernelSpectrum(std::move(kernelSpectrum))
    {
    }

    int m_n;
    int m_m;
    KissConfig m_cfg;
    std::vector<kiss_fft_cpx> m_chirp;
    std::vector<kiss_fft_cpx> m_kernelSpectrum;
};

bool isReal(int n)
{
    return n % 2 == 0 && hasSmallFactors(n / 2);
}

std::unique_ptr<Plan> makePlan(int n)
{
    if (isReal(n))
        return KissRealPlan::make(n);
    if (hasSmallFactors(n))
        return KissComplexPlan::make(n);
    return BluesteinPlan::make(n);
}

// The tables of a plan: twiddles of the complex configuration (8 bytes a
// point) and, for the real transform, its n/4 split factors; for Bluestein
// the configuration and the kernel transform of the fast length, and the
// chirp.
size_t planBytes(int n)
{
    const size_t length = static_cast<size_t>(n);
    if (isReal(n))
        return 4 * length + 2 * length;
    if (hasSmallFactors(n))
        return 8 * length;
    const size_t fast = 2 * length; // at least 2n - 1
    return 16 * fast + 8 * length;
}

#endif

// The process-wide cache: the kCachedLengths most recently used lengths,
// most recent first. A slot is found or inserted under the lock; its plan is
// made outside it, once (std::call_once), while other callers of the same
// length wait for it and callers of other lengths go on.
class PlanCache
{
public:
    std::shared_ptr<const Plan> plan(int n)
    {
        std::shared_ptr<Slot> slot;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                   [n](const std::shared_ptr<Slot> &s) { return s->length == n; });
            if (it != m_slots.end()) {
                std::rotate(m_slots.begin(), it, it + 1);
            } else {
                auto fresh = std::make_shared<Slot>();
                fresh->length = n;
                m_slots.insert(m_slots.begin(), std::move(fresh));
                if (m_slots.size() > static_cast<size_t>(FlickerTransform::kCachedLengths))
                    m_slots.pop_back();
            }
            slot = m_slots.front();
        }
        // An exception (no memory) leaves the flag unset: the next caller tries again.
        std::call_once(slot->once, [&slot, n] { slot->plan = makePlan(n); });
        if (!slot->plan) {
            // No configuration could be made: do not keep the empty slot.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slots.erase(std::remove(m_slots.begin(), m_slots.end(), slot), m_slots.end());
        }
        return slot->plan;
    }

private:
    struct Slot {
        int length = 0;
        std::once_flag once;
        std::shared_ptr<const Plan> plan;
    };

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Slot>> m_slots;
};

PlanCache &planCache()
{
#ifdef LUMETRA_FFT_FFTW
    // Made first, so that it outlives the plans the cache destroys at exit.
    plannerMutex();
#endif
    static PlanCache cache;
    return cache;
}

// The last two lengths this thread transformed: a repeated length finds its
// plan here without taking the cache's lock.
struct RecentPlan {
    int length = 0;
    std::shared_ptr<const Plan> plan;
};
thread_local RecentPlan recentPlans[2];

// The plan of length n for this call. A plan this thread used last is read
// from its own slots without touching the plan's reference count, which all
// threads share; hold keeps a plan made for this call alone alive.
const Plan *planFor(int n, std::shared_ptr<const Plan> &hold)
{
    if (recentPlans[0].length == n)
        return recentPlans[0].plan.get();
    if (recentPlans[1].length == n) {
        std::swap(recentPlans[0], recentPlans[1]);
        return recentPlans[0].plan.get();
    }
    // Tables above the size limit are made for this call only, and kept by
    // neither cache.
    if (planBytes(n) > FlickerTransform::kCachedBytes) {
        hold = makePlan(n);
        return hold.get();
    }
    std::shared_ptr<const Plan> plan = planCache().plan(n);
    if (!plan)
        return nullptr;
    recentPlans[1] = std::move(recentPlans[0]);
    recentPlans[0] = RecentPlan{n, std::move(plan)};
    return recentPlans[0].plan.get();
}

} // namespace

bool FlickerTransform::realForward(const float *samples, int n, TransformBin *bins)
{
    if (n < 1 || n > maximumLength)
        return false;
    if (n == 1) {
        bins[0] = TransformBin{samples[0], 0};
        return true;
    }
    try {
        std::shared_ptr<const Plan> hold;
        const Plan *plan = planFor(n, hold);
        return plan && plan->forward(samples, bins);
    } catch (...) {
        // std::bad_alloc for a plan or the working buffers, std::system_error
        // from the cache's lock: no spectrum.
        return false;
    }
}

} // namespace Lumetra
