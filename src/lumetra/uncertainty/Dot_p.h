#ifndef LUMETRA_UNCERTAINTY_DOT_P_H
#define LUMETRA_UNCERTAINTY_DOT_P_H

// Private to Lumetra1: not installed.

namespace Lumetra {
namespace UncertaintyDetail {

// Σ a[i] b[i] in four interleaved sums: independent chains the processor
// overlaps. The order is fixed, so the result does not vary between calls.
inline double dot(const double *a, const double *b, int n)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;
    for (; i + 3 < n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_DOT_P_H
