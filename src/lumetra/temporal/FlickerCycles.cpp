#include <lumetra/temporal/Flicker.h>

#include "Flicker_p.h"
#include "SampleKernels_p.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// Flicker: step 4, the metrics of whole cycles (percent flicker, flicker index,
// modulation), over the record and of one cycle.

namespace Lumetra {

using namespace FlickerAnalysis;

namespace {

using SampleKernels::Extremes;

// Extremes of start and v[first ... last], with strict comparisons (a NaN
// sample never replaces a number).
Extremes extremesOf(const double *v, int first, int last, double start)
{
    return SampleKernels::extremes(v, first, last, start);
}

// Takes one more value into the extremes.
void takeIn(Extremes &e, double value)
{
    e.maximum = value > e.maximum ? value : e.maximum;
    e.minimum = value < e.minimum ? value : e.minimum;
}

// max(d, 0) as std::max(d, 0.0) gives it (NaN and -0 come back as they
// are), written as the comparison a maximum instruction makes, so that it
// compiles without a branch: above and below the level alternate with the
// waveform, and a branch would mispredict every half cycle.
inline double positivePart(double d)
{
#ifdef __SSE2__
    // MAXSD returns its first operand when it is greater, else the second.
    return _mm_cvtsd_f64(_mm_max_sd(_mm_setzero_pd(), _mm_set_sd(d)));
#else
    return 0.0 > d ? 0.0 : d;
#endif
}

struct RangeMetrics {
    double percentFlicker = 0.0;
    double peakModulation = 0.0;
    double dcModulation = 0.0;
    double flickerIndex = 0.0;
};

// The metrics of the fractional sample range [s, e] of v, 0 <= s <= e <
// n - 1. The ends are interpolated linearly when they fall between samples;
// every value taken in (samples and interpolated ends) counts once.
RangeMetrics rangeMetrics(const double *v, int n, double s, double e, double level, double dcLevel)
{
    RangeMetrics result;
    const int i0 = std::max(static_cast<int>(std::ceil(s)), 0);
    const int i1 = std::min(static_cast<int>(std::floor(e)), n - 1);
    if (i0 > n - 1)
        return result;

    double values[2];
    int extra = 0;
    if (i0 - s > 0 && i0 >= 1)
        values[extra++] = v[i0 - 1] + (v[i0] - v[i0 - 1]) * (s - (i0 - 1));
    if (e - i1 > 0 && i1 + 1 < n)
        values[extra++] = v[i1] + (v[i1 + 1] - v[i1]) * (e - i1);

    // The extremes and the flicker-index sums of the samples. With a
    // positive level both come from one pass; otherwise the level is the mean of
    // the range, which needs a pass of its own first.
    Extremes range;
    double above = 0.0;
    double total = 0.0;
    double c = level;
    if (!(c <= 0)) {
        // In vector lanes where there is SSE2: MAXPD / MINPD keep the strict
        // comparisons of extremesOf (a NaN never replaces), MAXPD against 0
        // is positivePart. The sums run in eight interleaved partial sums.
        int i = i0;
        double maximum = v[i0];
        double minimum = v[i0];
#ifdef __SSE2__
        const __m128d level = _mm_set1_pd(c);
        const __m128d zero = _mm_setzero_pd();
        __m128d hi0 = _mm_set1_pd(v[i0]), lo0 = hi0, hi1 = hi0, lo1 = hi0;
        __m128d above0 = zero, above1 = zero, above2 = zero, above3 = zero;
        __m128d total0 = zero, total1 = zero, total2 = zero, total3 = zero;
        for (; i + 7 <= i1; i += 8) {
            const __m128d x0 = _mm_loadu_pd(v + i);
            const __m128d x1 = _mm_loadu_pd(v + i + 2);
            const __m128d x2 = _mm_loadu_pd(v + i + 4);
            const __m128d x3 = _mm_loadu_pd(v + i + 6);
            hi0 = _mm_max_pd(x0, hi0);
            lo0 = _mm_min_pd(x0, lo0);
            hi1 = _mm_max_pd(x1, hi1);
            lo1 = _mm_min_pd(x1, lo1);
            hi0 = _mm_max_pd(x2, hi0);
            lo0 = _mm_min_pd(x2, lo0);
            hi1 = _mm_max_pd(x3, hi1);
            lo1 = _mm_min_pd(x3, lo1);
            above0 = _mm_add_pd(above0, _mm_max_pd(zero, _mm_sub_pd(x0, level)));
            above1 = _mm_add_pd(above1, _mm_max_pd(zero, _mm_sub_pd(x1, level)));
            above2 = _mm_add_pd(above2, _mm_max_pd(zero, _mm_sub_pd(x2, level)));
            above3 = _mm_add_pd(above3, _mm_max_pd(zero, _mm_sub_pd(x3, level)));
            total0 = _mm_add_pd(total0, x0);
            total1 = _mm_add_pd(total1, x1);
            total2 = _mm_add_pd(total2, x2);
            total3 = _mm_add_pd(total3, x3);
        }
        above0 = _mm_add_pd(_mm_add_pd(above0, above1), _mm_add_pd(above2, above3));
        total0 = _mm_add_pd(_mm_add_pd(total0, total1), _mm_add_pd(total2, total3));
        hi0 = _mm_max_pd(hi1, hi0);
        lo0 = _mm_min_pd(lo1, lo0);
        double h[2], l[2], a[2], t[2];
        _mm_storeu_pd(h, hi0);
        _mm_storeu_pd(l, lo0);
        _mm_storeu_pd(a, above0);
        _mm_storeu_pd(t, total0);
        maximum = h[1] > h[0] ? h[1] : h[0];
        minimum = l[1] < l[0] ? l[1] : l[0];
        above = a[0] + a[1];
        total = t[0] + t[1];
#endif
        for (; i <= i1; ++i) {
            const double x = v[i];
            maximum = x > maximum ? x : maximum;
            minimum = x < minimum ? x : minimum;
            above += positivePart(x - c);
            total += x;
        }
        range = Extremes{maximum, minimum};
    } else {
        range = extremesOf(v, i0, i1, v[i0]);
        // The mean over the whole samples of the range.
        const int a = static_cast<int>(s);
        const int b = static_cast<int>(e);
        const int count = b - a + 1;
        c = 0.0;
        if (count > 0) {
            double sum = 0.0;
            for (int i = std::max(a, 0); i <= std::min(b, n - 1); ++i)
                sum += v[i];
            c = sum / count;
        }
        for (int i = i0; i <= i1; ++i) {
            above += positivePart(v[i] - c);
            total += v[i];
        }
    }
    for (int x = 0; x < extra; ++x) {
        takeIn(range, values[x]);
        above += positivePart(values[x] - c);
        total += values[x];
    }
    const double maximum = range.maximum;
    const double minimum = range.minimum;

    const double spread = maximum - minimum;
    if (maximum + minimum > 0)
        result.percentFlicker = 100 * spread / (maximum + minimum);
    if (maximum > 0)
        result.peakModulation = 100 * spread / maximum;
    if (dcLevel > 0)
        result.dcModulation = 100 * spread / dcLevel;
    if (total > 0)
        result.flickerIndex = above / total;
    return result;
}

// One cycle of a single-cycle metric: samples first ... last, and when the
// cycle ends between samples, the interpolated end value with its fraction.
struct CycleWindow {
    bool valid = false;
    int first = 0;
    int last = 0;
    double fraction = 0.0;
    double endValue = 0.0;
};

CycleWindow cycleWindow(const Flicker &flicker, const double *v, int n, double frequency, int cycle)
{
    CycleWindow window;
    if (!(flicker.samplingRate() > 0))
        return window;
    const double cycles = flicker.cycleCount(frequency);
    // Not one whole cycle in the record (this covers a zero, negative or NaN
    // frequency): no cycle lies inside the samples, and the window below
    // would reach past their end. An infinite count leaves cycles of no length.
    if (!(cycles >= 1) || !std::isfinite(cycles))
        return window;
    // The cycle index is carried as a double: the middle one of more cycles
    // than an int counts (a frequency far above the sampling rate) is not an int.
    double index = cycle;
    if (index < 0 || index + 1 > cycles)
        index = std::trunc(cycles * 0.5);
    // A cycle lying wholly inside the record starts no later than n - spc
    // samples in and ends no later than the last sample. With more cycles
    // than samples a cycle spans less than one sample, and the first ones
    // end before sample 0: there is no sample to interpolate their end from.
    const double samplesPerCycle = n / cycles;
    const double end = (index + 1) * samplesPerCycle - 1;
    if (end < 0)
        return window;
    window.first = static_cast<int>(index * samplesPerCycle);
    window.last = static_cast<int>(std::floor(end));
    window.fraction = end - std::floor(end);
    if (window.last >= n - 1) {
        // The last cycle ends on the last sample; rounding may put it a hair past.
        window.last = n - 1;
        window.fraction = 0.0;
    }
    if (window.fraction != 0)
        window.endValue = v[window.last] + (v[window.last + 1] - v[window.last]) * window.fraction;
    window.valid = true;
    return window;
}


// The extremes of one cycle of frequency, its interpolated end included;
// false when the cycle cannot be measured (see cycleWindow).
bool cycleExtremes(const Flicker &flicker, double frequency, int cycle, Extremes &span)
{
    const QVector<double> samples = flicker.timeAmplitudes();
    const double *v = samples.constData();
    const CycleWindow w = cycleWindow(flicker, v, samples.size(), frequency, cycle);
    if (!w.valid)
        return false;
    span = extremesOf(v, w.first, w.last, v[w.first]);
    if (w.fraction != 0)
        takeIn(span, w.endValue);
    return true;
}

} // namespace

void Flicker::calculateCycleMetrics()
{
    FlickerPrivate &p = *d;
    p.percentFlicker = 0.0;
    p.peakModulation = 0.0;
    p.dcModulation = 0.0;
    p.flickerIndex = 0.0;
    p.status = FlickerStatusOk;

    const QVector<double> samples = timeAmplitudes();
    const int n = samples.size();
    if (p.steady) {
        // Steady light has no flicker cycle: say so, which tells it from a
        // record that was not analysed.
        p.status = FlickerStatusNoCycles;
        return;
    }
    if (p.flickerFrequency == 0 || n == 0)
        return;
    const double *v = samples.constData();

    // The extremes of all samples are the series' own (Temporal keeps them).
    const double level = minimumAmplitude() + (maximumAmplitude() - minimumAmplitude()) / 2;

    const double cycles = cycleCount(p.flickerFrequency);
    const double period = samplingRate() / p.flickerFrequency;
    if (!(cycles >= 1)) {
        p.status = FlickerStatusNoCycles;
        return;
    }
    const int wholeCycles = cycles < INT_MAX ? static_cast<int>(std::floor(cycles)) : INT_MAX;

    // The range bounds accumulate by repeated addition of the period; a range
    // that reaches the last sample ends the evaluation.
    RangeMetrics sums;
    int counted = 0;
    double start = 0.0;
    for (int k = 0; k < wholeCycles; ++k) {
        const double end = start + period;
        if (!(end < n - 1))
            break;
        const RangeMetrics range = rangeMetrics(v, n, start, end, level, p.flickerDCLevel);
        sums.percentFlicker += range.percentFlicker;
        sums.peakModulation += range.peakModulation;
        sums.dcModulation += range.dcModulation;
        sums.flickerIndex += range.flickerIndex;
        ++counted;
        start = end;
    }
    if (counted == 0) {
        p.status = FlickerStatusNoCycles;
        return;
    }
    p.percentFlicker = sums.percentFlicker / counted;
    p.peakModulation = sums.peakModulation / counted;
    p.dcModulation = sums.dcModulation / counted;
    p.flickerIndex = sums.flickerIndex / counted;
}

double Flicker::percentFlicker(double frequency, int cycle, int) const
{
    Extremes span;
    if (!cycleExtremes(*this, frequency, cycle, span))
        return 0.0;
    const double maximum = span.maximum;
    const double minimum = span.minimum;
    return maximum + minimum > 0 ? 100 * (maximum - minimum) / (maximum + minimum) : 0.0;
}

double Flicker::averageArea(double frequency, int cycle) const
{
    const QVector<double> samples = timeAmplitudes();
    const double *v = samples.constData();
    const CycleWindow w = cycleWindow(*this, v, samples.size(), frequency, cycle);
    if (!w.valid)
        return 0.0;
    double sum = 0.0;
    double count = w.last - w.first + 1;
    for (int i = w.first; i <= w.last; ++i)
        sum += v[i];
    if (w.fraction != 0) {
        sum += w.endValue;
        count += w.fraction;
    }
    return count > 0 ? sum / count : 0.0;
}

double Flicker::flickerIndex(double frequency, int cycle, int) const
{
    const QVector<double> samples = timeAmplitudes();
    const double *v = samples.constData();
    const CycleWindow w = cycleWindow(*this, v, samples.size(), frequency, cycle);
    if (!w.valid)
        return 0.0;
    const double level = averageArea(frequency, cycle);
    double above = 0.0;
    double total = 0.0;
    for (int i = w.first; i <= w.last; ++i) {
        above += std::max(v[i] - level, 0.0);
        total += v[i];
    }
    if (w.fraction != 0) {
        above += std::max(w.endValue - level, 0.0);
        total += w.endValue;
    }
    return total > 0 ? above / total : 0.0;
}

double Flicker::flickerModulationAmplitude(double frequency, int cycle, int) const
{
    Extremes span;
    if (!cycleExtremes(*this, frequency, cycle, span))
        return 0.0;
    const double maximum = span.maximum;
    const double minimum = span.minimum;
    const double s = scalingFactor(frequency);
    const double dc = d->flickerDCLevel;
    const double dcModulation = dc > 0 ? 100 * (maximum - minimum) / dc * s : 0.0;
    if (maximum > 0) {
        const double t = 100 * (maximum - minimum) / maximum * s;
        return t < kModulationThreshold ? dcModulation : t;
    }
    return dcModulation;
}

} // namespace Lumetra
