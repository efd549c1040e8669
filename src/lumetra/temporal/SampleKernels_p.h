#ifndef LUMETRA_TEMPORAL_SAMPLEKERNELS_P_H
#define LUMETRA_TEMPORAL_SAMPLEKERNELS_P_H

// Private to Lumetra1: not installed. The element-wise loops of the temporal
// analysis, two doubles at a time where SSE2 is there (every x86-64): each
// vector instruction does what the scalar operation does on each element,
// so a result that depends on no order of additions (an extreme, the index
// of its first occurrence) is the scalar loop's to the bit.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Lumetra {
namespace SampleKernels {

// The extremes of v[first ... last] and seed, as a walk with strict
// comparisons takes them: a NaN never replaces a number (and a NaN seed
// stays). MAXPD and MINPD return their second operand unless the first is
// greater (smaller), which is that comparison.
struct Extremes {
    double maximum;
    double minimum;
};

inline Extremes extremes(const double *v, int first, int last, double seed)
{
    int i = first;
#ifdef __SSE2__
    __m128d hi0 = _mm_set1_pd(seed), lo0 = hi0, hi1 = hi0, lo1 = hi0;
    for (; i + 3 <= last; i += 4) {
        const __m128d a = _mm_loadu_pd(v + i);
        const __m128d b = _mm_loadu_pd(v + i + 2);
        hi0 = _mm_max_pd(a, hi0);
        lo0 = _mm_min_pd(a, lo0);
        hi1 = _mm_max_pd(b, hi1);
        lo1 = _mm_min_pd(b, lo1);
    }
    hi0 = _mm_max_pd(hi1, hi0);
    lo0 = _mm_min_pd(lo1, lo0);
    double h[2], l[2];
    _mm_storeu_pd(h, hi0);
    _mm_storeu_pd(l, lo0);
    double maximum = h[1] > h[0] ? h[1] : h[0];
    double minimum = l[1] < l[0] ? l[1] : l[0];
#else
    double maximum = seed, minimum = seed;
#endif
    for (; i <= last; ++i) {
        maximum = v[i] > maximum ? v[i] : maximum;
        minimum = v[i] < minimum ? v[i] : minimum;
    }
    return Extremes{maximum, minimum};
}

// The first i in [first, last] with v[i] == value; last + 1 when none.
inline int firstEqual(const double *v, int first, int last, double value)
{
    int i = first;
#ifdef __SSE2__
    const __m128d target = _mm_set1_pd(value);
    for (; i + 3 <= last; i += 4) {
        const int mask = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i), target))
            | (_mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + i + 2), target)) << 2);
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; i <= last; ++i) {
        if (v[i] == value)
            return i;
    }
    return last + 1;
}

// The first i in [first, last] with v[i] == a or v[i] == b; last + 1 when
// there is none.
inline int firstEqualEither(const double *v, int first, int last, double a, double b)
{
    int i = first;
#ifdef __SSE2__
    const __m128d ta = _mm_set1_pd(a);
    const __m128d tb = _mm_set1_pd(b);
    for (; i + 3 <= last; i += 4) {
        const __m128d x = _mm_loadu_pd(v + i);
        const __m128d y = _mm_loadu_pd(v + i + 2);
        const int mask = _mm_movemask_pd(_mm_or_pd(_mm_cmpeq_pd(x, ta), _mm_cmpeq_pd(x, tb)))
            | (_mm_movemask_pd(_mm_or_pd(_mm_cmpeq_pd(y, ta), _mm_cmpeq_pd(y, tb))) << 2);
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; i <= last; ++i) {
        if (v[i] == a || v[i] == b)
            return i;
    }
    return last + 1;
}

// The first i in [first, last] with v[i] == a and the first with v[i] == b
// (last + 1 for one not found): one scan up to the first of the two, then
// one for the other from there.
inline void firstEqualPair(const double *v, int first, int last, double a, double b, int *ia, int *ib)
{
    const int i = firstEqualEither(v, first, last, a, b);
    if (i > last) {
        *ia = *ib = last + 1;
        return;
    }
    *ia = v[i] == a ? i : firstEqual(v, i + 1, last, a);
    *ib = v[i] == b ? i : firstEqual(v, i + 1, last, b);
}

// The smallest of seed and v[first ... last] (strict comparisons, as in
// extremes) and the sum of v[first ... last] in eight interleaved partial
// sums (element i goes to sum (i - first) mod 8), added pairwise at the end.
struct MinimumAndSum {
    double minimum;
    double sum;
};

inline MinimumAndSum minimumAndSum(const double *v, int first, int last, double seed)
{
    int i = first;
    double s[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double minimum = seed;
#ifdef __SSE2__
    __m128d lo0 = _mm_set1_pd(seed), lo1 = lo0;
    __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
    for (; i + 7 <= last; i += 8) {
        const __m128d a = _mm_loadu_pd(v + i);
        const __m128d b = _mm_loadu_pd(v + i + 2);
        const __m128d c = _mm_loadu_pd(v + i + 4);
        const __m128d d = _mm_loadu_pd(v + i + 6);
        lo0 = _mm_min_pd(a, lo0);
        lo1 = _mm_min_pd(b, lo1);
        lo0 = _mm_min_pd(c, lo0);
        lo1 = _mm_min_pd(d, lo1);
        s0 = _mm_add_pd(s0, a);
        s1 = _mm_add_pd(s1, b);
        s2 = _mm_add_pd(s2, c);
        s3 = _mm_add_pd(s3, d);
    }
    lo0 = _mm_min_pd(lo1, lo0);
    double l[2];
    _mm_storeu_pd(l, lo0);
    minimum = l[1] < l[0] ? l[1] : l[0];
    _mm_storeu_pd(s, s0);
    _mm_storeu_pd(s + 2, s1);
    _mm_storeu_pd(s + 4, s2);
    _mm_storeu_pd(s + 6, s3);
#endif
    for (int lane = 0; i <= last; ++i, ++lane) {
        minimum = v[i] < minimum ? v[i] : minimum;
        s[lane] += v[i];
    }
    return MinimumAndSum{minimum, ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]))};
}

} // namespace SampleKernels
} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_SAMPLEKERNELS_P_H
