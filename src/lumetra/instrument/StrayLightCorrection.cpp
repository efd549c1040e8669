#include <lumetra/instrument/StrayLightCorrection.h>

#include "DenseSolver_p.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lumetra {

namespace {

// A measured distribution function: the line's centre and the stray-light
// fraction per pixel, zero in band.
struct Sdf {
    double centre;
    std::vector<double> f;
};

struct Matrices {
    int n = 0;
    int halfWidth = 0;
    std::vector<Sdf> sdfs;     // sorted by centre; D is computed from them on demand
    std::vector<float> excess; // C - I, row-major
};

// A distribution function sampled at a fractional pixel: linear between
// pixels, and beyond the detector its value at the nearer end (the measured
// function covers only the offsets its own centre leaves on the detector;
// the far tail of stray light is flat, so its end value is the estimate).
double sampleAt(const std::vector<double> &f, double x)
{
    const int n = int(f.size());
    if (!(x > 0.0))
        return f.front();
    if (!(x < n - 1))
        return f.back();
    const int i = std::min(int(std::floor(x)), n - 2);
    const double t = x - i;
    return f[size_t(i)] + t * (f[size_t(i + 1)] - f[size_t(i)]);
}

// D's element (row i, column j): pixel j's distribution function,
// interpolated between the measured ones around it, at pixel i.
double distributionElement(const Matrices &m, int i, int j)
{
    if (std::abs(i - j) <= m.halfWidth)
        return 0.0;
    const std::vector<Sdf> &sdfs = m.sdfs;
    size_t upper = 0;
    while (upper < sdfs.size() && sdfs[upper].centre < j)
        ++upper;
    const double offset = i - j;
    if (upper == 0)
        return sampleAt(sdfs.front().f, sdfs.front().centre + offset);
    if (upper == sdfs.size())
        return sampleAt(sdfs.back().f, sdfs.back().centre + offset);
    const Sdf &a = sdfs[upper - 1], &b = sdfs[upper];
    const double wb = (j - a.centre) / (b.centre - a.centre);
    return (1.0 - wb) * sampleAt(a.f, a.centre + offset) + wb * sampleAt(b.f, b.centre + offset);
}

} // namespace

class StrayLightCorrectionPrivate
{
public:
    std::shared_ptr<const Matrices> matrices;
    int inBandHalfWidth = 0;
    QVector<LineSpreadFunction> functions;
};

constexpr int StrayLightCorrection::maximumPixelCount;

StrayLightCorrection::StrayLightCorrection() = default;
StrayLightCorrection::StrayLightCorrection(const StrayLightCorrection &other) = default;
StrayLightCorrection::StrayLightCorrection(StrayLightCorrection &&other) noexcept = default;
StrayLightCorrection &StrayLightCorrection::operator=(const StrayLightCorrection &other) = default;
StrayLightCorrection &StrayLightCorrection::operator=(StrayLightCorrection &&other) noexcept = default;
StrayLightCorrection::~StrayLightCorrection() = default;

StrayLightCorrection StrayLightCorrection::fromLineSpreadFunctions(int n, const QVector<LineSpreadFunction> &functions,
                                                                   int halfWidth, MeasureStatus *status)
{
    auto fail = [status](MeasureStatus s) {
        if (status)
            *status = s;
        return StrayLightCorrection();
    };
    if (n < 2 || functions.isEmpty())
        return fail(MeasureNoSamples);
    if (halfWidth < 0 || halfWidth >= n || n > maximumPixelCount)
        return fail(MeasureInvalidParameter);
    // Sorted copies of the measured distribution functions.
    std::vector<Sdf> sdfs;
    try {
        for (const LineSpreadFunction &lsf : functions) {
            if (lsf.values.size() != n)
                return fail(MeasureSizeMismatch);
            if (!std::isfinite(lsf.centre) || lsf.centre < 0.0 || lsf.centre > n - 1)
                return fail(MeasureInvalidParameter);
            const int c = int(std::lround(lsf.centre));
            double inBand = 0.0;
            for (int i = 0; i < n; ++i) {
                const double v = lsf.values[i];
                if (!std::isfinite(v))
                    return fail(MeasureNonFiniteValue);
                if (std::abs(i - c) <= halfWidth)
                    inBand += v;
            }
            if (!(inBand > 0.0))
                return fail(MeasureInvalidParameter);
            Sdf sdf{lsf.centre, std::vector<double>(size_t(n), 0.0)};
            for (int i = 0; i < n; ++i)
                sdf.f[size_t(i)] = std::abs(i - c) <= halfWidth ? 0.0 : lsf.values[i] / inBand;
            sdfs.push_back(std::move(sdf));
        }
        std::sort(sdfs.begin(), sdfs.end(), [](const Sdf &a, const Sdf &b) { return a.centre < b.centre; });

        auto matrices = std::make_shared<Matrices>();
        matrices->n = n;
        matrices->halfWidth = halfWidth;
        matrices->sdfs = std::move(sdfs);
        const size_t N = size_t(n);
        std::vector<double> system(N * N, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                system[N * size_t(i) + size_t(j)] = (i == j ? 1.0 : 0.0) + distributionElement(*matrices, i, j);
        const double operations = 2.0 * double(n) * double(n) * double(n);
        if (!DenseSolver::invert(system, n, DenseSolver::workerThreads(operations)))
            return fail(MeasureIllConditioned);
        // C - I in single precision: its elements are the stray-light terms,
        // about 1e-2 of the signal in all, so their relative rounding of 6e-8
        // moves a corrected value by less than 1e-9 of itself, and the
        // per-measurement product reads half the memory.
        matrices->excess.resize(N * N);
        for (size_t i = 0; i < N; ++i)
            for (size_t j = 0; j < N; ++j)
                matrices->excess[N * i + j] = float(system[N * i + j] - (i == j ? 1.0 : 0.0));

        StrayLightCorrection correction;
        correction.d->matrices = std::move(matrices);
        correction.d->inBandHalfWidth = halfWidth;
        correction.d->functions = functions;
        if (status)
            *status = MeasureOk;
        return correction;
    } catch (const std::bad_alloc &) {
        return fail(MeasureNoMemory);
    }
}

bool StrayLightCorrection::isEmpty() const
{
    return !d->matrices;
}
int StrayLightCorrection::pixelCount() const
{
    return d->matrices ? d->matrices->n : 0;
}
int StrayLightCorrection::inBandHalfWidth() const
{
    return d->inBandHalfWidth;
}
QVector<LineSpreadFunction> StrayLightCorrection::lineSpreadFunctions() const
{
    return d->functions;
}

double StrayLightCorrection::distribution(int row, int column) const
{
    const Matrices *m = d->matrices.get();
    if (!m || row < 0 || column < 0 || row >= m->n || column >= m->n)
        return 0.0;
    return distributionElement(*m, row, column);
}

double StrayLightCorrection::correction(int row, int column) const
{
    const Matrices *m = d->matrices.get();
    if (!m || row < 0 || column < 0 || row >= m->n || column >= m->n)
        return 0.0;
    return (row == column ? 1.0 : 0.0) + double(m->excess[size_t(m->n) * size_t(row) + size_t(column)]);
}

QVector<double> StrayLightCorrection::apply(const QVector<double> &signal) const
{
    const Matrices *m = d->matrices.get();
    if (!m)
        return signal;
    if (signal.size() != m->n)
        return QVector<double>();
    const int n = m->n;
    QVector<double> out;
    try {
        out.resize(n);
    } catch (const std::bad_alloc &) {
        return QVector<double>();
    }
    const double *x = signal.constData();
    const float *e = m->excess.data();
    double *y = out.data();
    // y = x + (C - I) x, four rows at a time with four partial sums per row
    // (sixteen independent chains): each element of the signal is loaded
    // once per four rows, and no sum waits on the one before it. The order
    // of the additions is fixed, the same with and without the SSE2 path, so
    // the result does not depend on the machine.
    constexpr int kRows = 4;
    int i = 0;
    for (; i + kRows <= n; i += kRows) {
        const float *r0 = e + size_t(n) * size_t(i);
        const float *r1 = r0 + n, *r2 = r1 + n, *r3 = r2 + n;
        double s[kRows][4];
        int k = 0;
#if defined(__SSE2__)
        __m128d a0l = _mm_setzero_pd(), a0h = a0l, a1l = a0l, a1h = a0l, a2l = a0l, a2h = a0l, a3l = a0l, a3h = a0l;
        for (; k + 4 <= n; k += 4) {
            const __m128d xl = _mm_loadu_pd(x + k), xh = _mm_loadu_pd(x + k + 2);
            const __m128 f0 = _mm_loadu_ps(r0 + k), f1 = _mm_loadu_ps(r1 + k);
            const __m128 f2 = _mm_loadu_ps(r2 + k), f3 = _mm_loadu_ps(r3 + k);
            a0l = _mm_add_pd(a0l, _mm_mul_pd(_mm_cvtps_pd(f0), xl));
            a0h = _mm_add_pd(a0h, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f0, f0)), xh));
            a1l = _mm_add_pd(a1l, _mm_mul_pd(_mm_cvtps_pd(f1), xl));
            a1h = _mm_add_pd(a1h, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f1, f1)), xh));
            a2l = _mm_add_pd(a2l, _mm_mul_pd(_mm_cvtps_pd(f2), xl));
            a2h = _mm_add_pd(a2h, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f2, f2)), xh));
            a3l = _mm_add_pd(a3l, _mm_mul_pd(_mm_cvtps_pd(f3), xl));
            a3h = _mm_add_pd(a3h, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f3, f3)), xh));
        }
        _mm_storeu_pd(s[0], a0l), _mm_storeu_pd(s[0] + 2, a0h);
        _mm_storeu_pd(s[1], a1l), _mm_storeu_pd(s[1] + 2, a1h);
        _mm_storeu_pd(s[2], a2l), _mm_storeu_pd(s[2] + 2, a2h);
        _mm_storeu_pd(s[3], a3l), _mm_storeu_pd(s[3] + 2, a3h);
#else
        for (int q = 0; q < kRows; ++q)
            s[q][0] = s[q][1] = s[q][2] = s[q][3] = 0.0;
        const float *rows[kRows] = {r0, r1, r2, r3};
        for (; k + 4 <= n; k += 4)
            for (int q = 0; q < kRows; ++q)
                for (int l = 0; l < 4; ++l)
                    s[q][l] += double(rows[q][k + l]) * x[k + l];
#endif
        const float *rows[kRows] = {r0, r1, r2, r3};
        for (int q = 0; q < kRows; ++q) {
            double sum = (s[q][0] + s[q][1]) + (s[q][2] + s[q][3]);
            for (int kk = k; kk < n; ++kk)
                sum += double(rows[q][kk]) * x[kk];
            y[i + q] = x[i + q] + sum;
        }
    }
    for (; i < n; ++i) {
        const float *row = e + size_t(n) * size_t(i);
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += double(row[k]) * x[k];
        y[i] = x[i] + sum;
    }
    return out;
}

} // namespace Lumetra
