#include <lumetra/instrument/StrayLightCorrection.h>

#include "DenseSolver_p.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace Lumetra {

namespace {

struct Matrices
{
    int n = 0;
    std::vector<double> distribution; // D, row-major
    std::vector<double> correction;   // C = (I + D)^-1, row-major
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

} // namespace

class StrayLightCorrectionPrivate
{
public:
    std::shared_ptr<const Matrices> matrices;
    int inBandHalfWidth = 0;
    QVector<LineSpreadFunction> functions;
};

StrayLightCorrection::StrayLightCorrection() = default;
StrayLightCorrection::StrayLightCorrection(const StrayLightCorrection &other) = default;
StrayLightCorrection::StrayLightCorrection(StrayLightCorrection &&other) noexcept = default;
StrayLightCorrection &StrayLightCorrection::operator=(const StrayLightCorrection &other) = default;
StrayLightCorrection &StrayLightCorrection::operator=(StrayLightCorrection &&other) noexcept = default;
StrayLightCorrection::~StrayLightCorrection() = default;

StrayLightCorrection StrayLightCorrection::fromLineSpreadFunctions(int n, const QVector<LineSpreadFunction> &functions,
                                                                  int halfWidth, InstrumentStatus *status)
{
    auto fail = [status](InstrumentStatus s) {
        if (status)
            *status = s;
        return StrayLightCorrection();
    };
    if (n < 2 || functions.isEmpty())
        return fail(InstrumentNoSamples);
    if (halfWidth < 0 || halfWidth >= n)
        return fail(InstrumentInvalidParameter);
    // Sorted copies of the measured distribution functions.
    struct Sdf
    {
        double centre;
        std::vector<double> f;
    };
    std::vector<Sdf> sdfs;
    try {
        for (const LineSpreadFunction &lsf : functions) {
            if (lsf.values.size() != n)
                return fail(InstrumentSizeMismatch);
            if (!std::isfinite(lsf.centre) || lsf.centre < 0.0 || lsf.centre > n - 1)
                return fail(InstrumentInvalidParameter);
            const int c = int(std::lround(lsf.centre));
            double inBand = 0.0;
            for (int i = 0; i < n; ++i) {
                const double v = lsf.values[i];
                if (!std::isfinite(v))
                    return fail(InstrumentNonFiniteSample);
                if (std::abs(i - c) <= halfWidth)
                    inBand += v;
            }
            if (!(inBand > 0.0))
                return fail(InstrumentInvalidParameter);
            Sdf sdf{lsf.centre, std::vector<double>(size_t(n), 0.0)};
            for (int i = 0; i < n; ++i)
                sdf.f[size_t(i)] = std::abs(i - c) <= halfWidth ? 0.0 : lsf.values[i] / inBand;
            sdfs.push_back(std::move(sdf));
        }
        std::sort(sdfs.begin(), sdfs.end(), [](const Sdf &a, const Sdf &b) { return a.centre < b.centre; });

        auto matrices = std::make_shared<Matrices>();
        matrices->n = n;
        const size_t N = size_t(n);
        matrices->distribution.assign(N * N, 0.0);
        std::vector<double> &D = matrices->distribution;
        for (int j = 0; j < n; ++j) {
            // The two measured functions around column j and their weights.
            size_t upper = 0;
            while (upper < sdfs.size() && sdfs[upper].centre < j)
                ++upper;
            const Sdf *a = nullptr, *b = nullptr;
            double wb = 0.0;
            if (upper == 0) {
                a = &sdfs.front();
            } else if (upper == sdfs.size()) {
                a = &sdfs.back();
            } else {
                a = &sdfs[upper - 1];
                b = &sdfs[upper];
                wb = (j - a->centre) / (b->centre - a->centre);
            }
            for (int i = 0; i < n; ++i) {
                if (std::abs(i - j) <= halfWidth)
                    continue;
                const double offset = i - j;
                double v = sampleAt(a->f, a->centre + offset);
                if (b)
                    v = (1.0 - wb) * v + wb * sampleAt(b->f, b->centre + offset);
                D[N * size_t(i) + size_t(j)] = v;
            }
        }
        matrices->correction = D;
        for (int i = 0; i < n; ++i)
            matrices->correction[N * size_t(i) + size_t(i)] += 1.0;
        const double operations = 2.0 * double(n) * double(n) * double(n);
        if (!DenseSolver::invert(matrices->correction, n, DenseSolver::workerThreads(operations)))
            return fail(InstrumentIllConditioned);

        StrayLightCorrection correction;
        correction.d->matrices = std::move(matrices);
        correction.d->inBandHalfWidth = halfWidth;
        correction.d->functions = functions;
        if (status)
            *status = InstrumentOk;
        return correction;
    } catch (const std::bad_alloc &) {
        return fail(InstrumentNoMemory);
    }
}

bool StrayLightCorrection::isEmpty() const { return !d->matrices; }
int StrayLightCorrection::pixelCount() const { return d->matrices ? d->matrices->n : 0; }
int StrayLightCorrection::inBandHalfWidth() const { return d->inBandHalfWidth; }
QVector<LineSpreadFunction> StrayLightCorrection::lineSpreadFunctions() const { return d->functions; }

double StrayLightCorrection::distribution(int row, int column) const
{
    const Matrices *m = d->matrices.get();
    if (!m || row < 0 || column < 0 || row >= m->n || column >= m->n)
        return 0.0;
    return m->distribution[size_t(m->n) * size_t(row) + size_t(column)];
}

double StrayLightCorrection::correction(int row, int column) const
{
    const Matrices *m = d->matrices.get();
    if (!m || row < 0 || column < 0 || row >= m->n || column >= m->n)
        return 0.0;
    return m->correction[size_t(m->n) * size_t(row) + size_t(column)];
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
    const double *c = m->correction.data();
    double *y = out.data();
    // Four rows at a time: each element of the signal is loaded once per
    // four rows, and the four sums run in separate registers.
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const double *r0 = c + size_t(n) * size_t(i);
        const double *r1 = r0 + n, *r2 = r1 + n, *r3 = r2 + n;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (int k = 0; k < n; ++k) {
            const double v = x[k];
            s0 += r0[k] * v;
            s1 += r1[k] * v;
            s2 += r2[k] * v;
            s3 += r3[k] * v;
        }
        y[i] = s0;
        y[i + 1] = s1;
        y[i + 2] = s2;
        y[i + 3] = s3;
    }
    for (; i < n; ++i) {
        const double *r = c + size_t(n) * size_t(i);
        double s = 0.0;
        for (int k = 0; k < n; ++k)
            s += r[k] * x[k];
        y[i] = s;
    }
    return out;
}

} // namespace Lumetra
