#include <lumetra/temporal/Flicker.h>

#include "Flicker_p.h"
#include "FlickerTransform_p.h"
#include "SampleKernels_p.h"
#include "lumetra/internal/HalfArea_p.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// Flicker: step 1, the amplitude spectrum, and steps 2 and 3, its search and
// the flicker frequency.

namespace Lumetra {

using namespace FlickerAnalysis;

namespace {

// Peak search and refinement: the half-area estimate looks 10 bins either
// side of the peak, within 4 bins of its largest value; the frequency
// estimate takes a window of 20 bins. Bins up to 2 Hz past the search limit
// still count as inside it.
constexpr int kRefinementReach = 10;
constexpr int kHalfAreaWidth = 4;
constexpr int kFrequencyWindow = 20;
constexpr double kSearchTolerance = 2.0;

} // namespace

namespace FlickerAnalysis {

static_assert(Flicker::maximumSampleCount == FlickerTransform::maximumLength,
              "the public sample limit is the transform's");

namespace {

// The samples narrowed to single precision into re, and their sum in double
// precision (exact to far below a single-precision unit for any length the
// transform takes), in one pass; four partial sums keep the additions from
// waiting on each other.
double narrowAndSum(const double *v, int n, float *re)
{
    int i = 0;
    double s[4] = {0.0, 0.0, 0.0, 0.0};
#ifdef __SSE2__
    __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
    for (; i + 3 < n; i += 4) {
        const __m128 a = _mm_cvtpd_ps(_mm_loadu_pd(v + i));
        const __m128 b = _mm_cvtpd_ps(_mm_loadu_pd(v + i + 2));
        _mm_storeu_ps(re + i, _mm_movelh_ps(a, b));
        s01 = _mm_add_pd(s01, _mm_cvtps_pd(a));
        s23 = _mm_add_pd(s23, _mm_cvtps_pd(b));
    }
    _mm_storeu_pd(s, s01);
    _mm_storeu_pd(s + 2, s23);
#endif
    for (int lane = 0; i < n; ++i, lane = (lane + 1) % 4) {
        re[i] = static_cast<float>(v[i]);
        s[lane] += re[i];
    }
    return (s[0] + s[1]) + (s[2] + s[3]);
}

// Bins 1 ... m of the amplitude spectrum from the transform's output: for
// real input X[n - k] = conj(X[k]), so the general formulas
// a = (im[k] - im[n - k]) / 2n, b = (re[k] + re[n - k]) / 2n become
// (im[k] + im[k]) / 2n and (re[k] + re[k]) / 2n, in single precision; the
// amplitude is 2 sqrt(a² + b²), the root taken in double and rounded to
// single precision before the doubling. The vector form does each of these
// operations on two bins at once, so its bins are the scalar loop's.
void amplitudes(const TransformBin *dft, int n, int m, double *out)
{
    const float twiceN = 2 * static_cast<float>(n);
    int k = 1;
#ifdef __SSE2__
    const __m128 divisor = _mm_set1_ps(twiceN);
    for (; k + 1 <= m; k += 2) {
        // r0 i0 r1 i1 of bins k and k + 1.
        const __m128 x = _mm_loadu_ps(&dft[k].r);
        const __m128 scaled = _mm_div_ps(_mm_add_ps(x, x), divisor);
        const __m128d first = _mm_cvtps_pd(scaled);                         // b0 a0
        const __m128d second = _mm_cvtps_pd(_mm_movehl_ps(scaled, scaled)); // b1 a1
        const __m128d sq0 = _mm_mul_pd(first, first);
        const __m128d sq1 = _mm_mul_pd(second, second);
        // a² + b² of each bin: the imaginary squares plus the real ones.
        const __m128d sums = _mm_add_pd(_mm_unpackhi_pd(sq0, sq1), _mm_unpacklo_pd(sq0, sq1));
        const __m128 magnitude = _mm_cvtpd_ps(_mm_sqrt_pd(sums));
        _mm_storeu_pd(out + k, _mm_cvtps_pd(_mm_add_ps(magnitude, magnitude)));
    }
#endif
    for (; k <= m; ++k) {
        const float a = (dft[k].i + dft[k].i) / twiceN;
        const float b = (dft[k].r + dft[k].r) / twiceN;
        const double ad = a;
        const double bd = b;
        const float magnitude = static_cast<float>(std::sqrt(ad * ad + bd * bd));
        out[k] = 2 * magnitude;
    }
}

} // namespace

// Step 1 of the analysis, as bins 0 ... n/2 (the others mirror them).
QVector<double> transformedLowerHalf(const QVector<double> &samples)
{
    const int n = samples.size();
    if (n == 0 || n > FlickerTransform::maximumLength)
        return QVector<double>();

    // The spectrum is computed in single precision throughout, as its
    // published values are: the samples are narrowed once here. The mean is
    // that of the narrowed samples, summed in double precision and rounded
    // once to single precision. The working buffers are the thread's and
    // start unfilled: every element is written before it is read.
    const ThreadScratch<float, 2> samplesScratch(static_cast<size_t>(n));
    float *re = samplesScratch.data();
    const double sum = narrowAndSum(samples.constData(), n, re);
    const float mean = static_cast<float>(sum / n);
    // A NaN first sample equals nothing: not constant.
    bool constant = true;
    for (int i = 0; i < n && constant; ++i)
        constant = re[i] == re[0];

    const int m = n / 2;
    // The DFT of a constant series is exactly 0 above bin 0. A transform of
    // a length other than a power of two leaves rounding noise there (about
    // 1e-8 of the level), which the peak search would take for flicker.
    if (constant) {
        QVector<double> bins(m + 1, 0.0);
        bins[0] = mean;
        return bins;
    }

    const ThreadScratch<TransformBin, 3> dftScratch(static_cast<size_t>(n / 2 + 1));
    if (!FlickerTransform::realForward(re, n, dftScratch.data()))
        return QVector<double>();

    QVector<double> bins(m + 1);
    double *out = bins.data();
    out[0] = mean;
    amplitudes(dftScratch.data(), n, m, out);
    return bins;
}

} // namespace FlickerAnalysis

QVector<double> Flicker::amplitudeSpectrum(const QVector<double> &samples)
{
    // The buffers of a long series may not be had: no spectrum then.
    try {
        const QVector<double> lower = transformedLowerHalf(samples);
        if (lower.isEmpty())
            return lower;
        FlickerBins bins;
        bins.setLowerHalf(lower, samples.size());
        return bins.whole();
    } catch (...) {
        return QVector<double>();
    }
}

void Flicker::analyseSpectrum()
{
    FlickerPrivate &p = *d;
    const int n = p.frequencyAmplitudes.size();
    const int m = n / 2;
    p.minimumFrequency = 0.0;
    p.maximumFrequency = 0.0;
    p.totalFrequencyAmplitude = 0.0;
    p.flickerDCLevel = 0.0;
    p.minimumFrequencyIndex = 0.0;
    p.maximumFrequencyIndex = 0.0;
    p.maximumFlickerLevelIndex = 0.0;
    p.refinement = Internal::HalfAreaCrossing();
    p.refinementLo = p.refinementHi = -1;
    if (n == 0)
        return;

    double *bins = p.frequencyAmplitudes.writableLower();
    p.flickerDCLevel = bins[0];
    bins[0] = 0.0;

    const double dc = p.flickerDCLevel;
    const double interval = samplingInterval();
    const double binWidth = samplingRate() / n;
    const double limit = p.maximumflickerSearchFrequency;

    // The weighted level 20 log10(bin w / dc) rises with the ratio bin w / dc,
    // so bins are ranked by the ratio and the logarithm is taken only for a
    // bin that may beat the best. A bin without weighted content (or a series
    // without a positive DC level) has no level and is never the loudest: its
    // level would read 0 dB, above every real level, and symmetric waveforms
    // have many exactly empty bins (the even harmonics of a sine with a whole
    // number of periods).
    const auto levelRank = [dc](double weighted) { return (dc > 0 && weighted != 0) ? weighted / dc : -1.0; };
    double bestLevel = -std::numeric_limits<double>::infinity();
    double bestRank = -1.0;
    if (m > 1) {
        p.maximumFrequency = bins[1];
        p.maximumFrequencyIndex = 1;
        p.maximumFlickerLevelIndex = 1;
        const double weight = scalingFactor(binWidth * 1);
        bestRank = levelRank(bins[1] * weight);
        if (bestRank >= 0)
            bestLevel = weightedLevel(bins[1], weight, dc);

        // The smallest bin and the total of bins 1 ... m - 1 do not depend
        // on the search limit: one vector pass for both. The first bin equal
        // to the smallest is the one a walk with strict comparisons keeps.
        const SampleKernels::MinimumAndSum spread = SampleKernels::minimumAndSum(bins, 1, m - 1, bins[1]);
        int minimumIndex = 1;
        if (spread.minimum < bins[1])
            minimumIndex = SampleKernels::firstEqual(bins, 1, m - 1, spread.minimum);
        p.minimumFrequency = bins[minimumIndex];
        p.minimumFrequencyIndex = minimumIndex;
        p.totalFrequencyAmplitude = spread.sum;
    }

    // The peak and the loudest weighted bin are searched among the bins
    // within the limit: the frequencies rise with the bin, so those are the
    // bins up to the first one past the limit.
    double maximum = p.maximumFrequency;
    double maximumIndex = p.maximumFrequencyIndex;
    double levelIndex = p.maximumFlickerLevelIndex;
    for (int k = 1; k < m; ++k) {
        const double f = interval != 0 ? binWidth * k : 0.0;
        if (!(f <= limit + kSearchTolerance || limit <= 0))
            break;
        const double bin = bins[k];
        if (bin > maximum) {
            maximum = bin;
            maximumIndex = k;
        }
        const double weight = scalingFactor(binWidth * k);
        const double rank = levelRank(bin * weight);
        if (rank > bestRank) {
            const double level = weightedLevel(bin, weight, dc);
            if (level > bestLevel) {
                bestLevel = level;
                bestRank = rank;
                levelIndex = k;
            }
        }
    }
    p.maximumFrequency = maximum;
    p.maximumFrequencyIndex = maximumIndex;
    p.maximumFlickerLevelIndex = levelIndex;

    // Refine the peak bin to a fractional position, within the analysed bins
    // 1 ... m - 1 (bin m and above mirror the lower half). The window and
    // the walk are kept: the frequency estimate often walks the same bins.
    if (m > 0) {
        double lo = std::trunc(p.maximumFrequencyIndex - kRefinementReach);
        if (lo < 1)
            lo = 1;
        double hi = std::trunc(p.maximumFrequencyIndex + kRefinementReach);
        if (hi > m - 1)
            hi = m - 1;
        int windowLo = 0;
        int windowHi = 0;
        if (hi - lo > 0
            && Internal::halfAreaWindow(bins, n, static_cast<int>(lo), static_cast<int>(hi), kHalfAreaWidth, &windowLo,
                                        &windowHi)) {
            p.refinement = Internal::halfAreaCrossing(bins, windowLo, windowHi, Internal::HalfAreaTenth::StepOverTen);
            p.refinementLo = windowLo;
            p.refinementHi = windowHi;
            p.maximumFrequencyIndex = p.refinement.found ? p.refinement.position() : 0.0;
        }
    }
}

void Flicker::calculateFlickerFrequency()
{
    FlickerPrivate &p = *d;
    p.flickerFrequency = 0.0;
    p.steady = false;
    const int n = p.frequencyAmplitudes.size();
    // The window of the estimate stays inside the analysed bins 1 ... m - 1:
    // bin 0 is the DC level, bin m and above mirror the lower half, and a
    // window reaching there would put the frequency near the Nyquist
    // frequency (a record of 2 samples at 1 kHz read 494 Hz). A record
    // without analysed bins (fewer than 4 samples) has no flicker frequency.
    const int m = n / 2;
    int lo = static_cast<int>(std::trunc(p.maximumFrequencyIndex - kRefinementReach));
    if (lo < 1)
        lo = 1;
    const int count = std::min(kFrequencyWindow, m - lo);
    if (count <= 0)
        return;
    const double *window = p.frequencyAmplitudes.lower() + lo;
    // Steady light: every bin of the window is 0 (the peak search found no
    // modulation). Its half-area estimate would lie half a bin below the
    // window; there is no flicker frequency, and no cycle to evaluate.
    if (std::all_of(window, window + count, [](double bin) { return bin == 0.0; })) {
        p.steady = samplingRate() > 0;
        return;
    }
    // The half-area estimate over the window, taken as values of its own.
    // When its first maximum and bounds are those the refinement walked, the
    // walk is the same (it reads only those bins): it is not repeated.
    int windowLo = 0;
    int windowHi = 0;
    if (!Internal::halfAreaWindow(window, count, 0, count - 1, kHalfAreaWidth, &windowLo, &windowHi))
        return;
    Internal::HalfAreaCrossing crossing;
    if (windowLo + lo == p.refinementLo && windowHi + lo == p.refinementHi) {
        crossing = p.refinement;
    } else {
        crossing = Internal::halfAreaCrossing(window - lo, windowLo + lo, windowHi + lo,
                                              Internal::HalfAreaTenth::StepOverTen);
    }
    // Half the area is never reached when the bins are not numbers.
    if (!crossing.found)
        return;
    const double position = crossing.position(lo);
    const double frequency = samplingRate() / n * (lo + position);
    p.flickerFrequency = (frequency > 0 && std::isfinite(frequency)) ? frequency : 0.0;
}

} // namespace Lumetra
