#include "lumetra/uncertainty/SymmetricEigen_p.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Lumetra {
namespace UncertaintyDetail {

namespace {

// Sweeps of the cyclic method; 12 to 15 sweeps bring any matrix met here to
// rounding level (the convergence is quadratic once the off-diagonal mass is
// small).
constexpr int kMaximumSweeps = 60;

} // namespace

SymmetricEigen symmetricEigen(const std::vector<double> &input, int n)
{
    SymmetricEigen out;
    if (n <= 0)
        return out;
    std::vector<double> a(std::size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[std::size_t(i) * n + j] = a[std::size_t(j) * n + i] = input[std::size_t(i) * n + j];
    std::vector<double> v(std::size_t(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        v[std::size_t(i) * n + i] = 1.0;
    auto at = [&](int i, int j) -> double & { return a[std::size_t(i) * n + j]; };

    double scale = 0.0;
    for (double x : a)
        scale += x * x;
    for (int sweep = 0; sweep < kMaximumSweeps; ++sweep) {
        double off = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                off += at(i, j) * at(i, j);
        if (off <= 1e-32 * scale || off == 0.0)
            break;
        for (int p = 0; p < n - 1; ++p) {
            for (int q = p + 1; q < n; ++q) {
                const double apq = at(p, q);
                if (apq == 0.0)
                    continue;
                const double app = at(p, p);
                const double aqq = at(q, q);
                // The rotation that zeroes a(p, q) (Golub & Van Loan, Algorithm 8.5.1).
                const double theta = (aqq - app) / (2.0 * apq);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < n; ++k) {
                    const double akp = at(k, p);
                    const double akq = at(k, q);
                    at(k, p) = c * akp - s * akq;
                    at(k, q) = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = at(p, k);
                    const double aqk = at(q, k);
                    at(p, k) = c * apk - s * aqk;
                    at(q, k) = s * apk + c * aqk;
                }
                at(p, q) = at(q, p) = 0.0;
                for (int k = 0; k < n; ++k) {
                    double &vkp = v[std::size_t(k) * n + p];
                    double &vkq = v[std::size_t(k) * n + q];
                    const double x = vkp;
                    const double y = vkq;
                    vkp = c * x - s * y;
                    vkq = s * x + c * y;
                }
            }
        }
    }

    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int i, int j) { return at(i, i) > at(j, j); });
    out.values.resize(n);
    out.vectors.resize(std::size_t(n) * n);
    for (int k = 0; k < n; ++k) {
        out.values[k] = at(order[k], order[k]);
        for (int i = 0; i < n; ++i)
            out.vectors[std::size_t(i) * n + k] = v[std::size_t(i) * n + order[k]];
    }
    return out;
}

namespace {

std::vector<double> clipped(const std::vector<double> &a, int n)
{
    const SymmetricEigen e = symmetricEigen(a, n);
    std::vector<double> out(std::size_t(n) * n, 0.0);
    for (int k = 0; k < n; ++k) {
        const double lambda = e.values[k];
        if (!(lambda > 0.0))
            continue;
        for (int i = 0; i < n; ++i) {
            const double vi = lambda * e.vectors[std::size_t(i) * n + k];
            for (int j = 0; j < n; ++j)
                out[std::size_t(i) * n + j] += vi * e.vectors[std::size_t(j) * n + k];
        }
    }
    return out;
}

std::vector<double> symmetricPart(const std::vector<double> &a, int n)
{
    std::vector<double> s(std::size_t(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            s[std::size_t(i) * n + j] = 0.5 * (a[std::size_t(i) * n + j] + a[std::size_t(j) * n + i]);
    return s;
}

} // namespace

std::vector<double> nearestSemidefinite(const std::vector<double> &a, int n)
{
    return clipped(symmetricPart(a, n), n);
}

std::vector<double> nearestCorrelation(const std::vector<double> &a, int n, int maximumIterations)
{
    std::vector<double> y = symmetricPart(a, n);
    std::vector<double> correction(y.size(), 0.0);
    std::vector<double> x = y;
    for (int iteration = 0; iteration < maximumIterations; ++iteration) {
        std::vector<double> r(y.size());
        for (std::size_t i = 0; i < y.size(); ++i)
            r[i] = y[i] - correction[i];
        x = clipped(r, n);
        for (std::size_t i = 0; i < y.size(); ++i)
            correction[i] = x[i] - r[i];
        std::vector<double> next = x;
        for (int i = 0; i < n; ++i)
            next[std::size_t(i) * n + i] = 1.0;
        const double moved = frobeniusDistance(next, y);
        y.swap(next);
        if (moved < 1e-10)
            break;
    }
    // The last projection onto the unit diagonal may leave a residue of
    // negative eigenvalues: clip them and scale the diagonal back to one.
    x = clipped(y, n);
    std::vector<double> d(n);
    for (int i = 0; i < n; ++i) {
        const double dii = x[std::size_t(i) * n + i];
        d[i] = dii > 0.0 ? 1.0 / std::sqrt(dii) : 0.0;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            x[std::size_t(i) * n + j] = i == j ? 1.0 : x[std::size_t(i) * n + j] * d[i] * d[j];
    return x;
}

double frobeniusDistance(const std::vector<double> &a, const std::vector<double> &b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

} // namespace UncertaintyDetail
} // namespace Lumetra
