#include "lumetra/uncertainty/PreparedUncertainty_p.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>

#include "lumetra/internal/Constants_p.h"
#include "lumetra/uncertainty/Dot_p.h"
#include "lumetra/uncertainty/PivotedCholesky_p.h"

#include <algorithm>
#include <cmath>

namespace Lumetra {
namespace UncertaintyDetail {

namespace {

// Factors stop at pivots below this fraction of the largest variance: the
// left-out part of the covariance is at most that relative size.
constexpr double kFactorTolerance = 1e-12;

} // namespace

PreparedUncertainty::PreparedUncertainty(const Spectrum &spectrum, const SpectralUncertainty &model)
    : m_n(spectrum.length())
    , m_start(spectrum.start())
    , m_end(spectrum.end())
    , m_delta(spectrum.delta())
{
    const int n = m_n;
    const QVector<double> stored = spectrum.data();
    m_a.assign(stored.begin(), stored.begin() + std::min(n, int(stored.size())));
    m_a.resize(n, 0.0);
    for (const SpectralUncertaintyComponent &c : model.components()) {
        Part part;
        const QVector<double> u = c.absoluteUncertainties(spectrum);
        part.u.assign(u.begin(), u.end());
        switch (c.kind()) {
        case SpectralUncertaintyComponent::Independent:
            part.structure = Diagonal;
            break;
        case SpectralUncertaintyComponent::FullyCorrelated:
            part.structure = Column;
            break;
        case SpectralUncertaintyComponent::SmoothDeviation: {
            // cos(π k t) and sin(π k t) of variance 1 / order each: the terms
            // add up to variance 1 at every t.
            const int order = c.order();
            part.structure = Factor;
            part.rank = 2 * order;
            part.factor.assign(std::size_t(n) * part.rank, 0.0);
            const double scale = 1.0 / std::sqrt(double(order));
            for (int i = 0; i < n; ++i) {
                const double t = n > 1 ? double(i) / (n - 1) : 0.0;
                // cos(π k t) and sin(π k t) by the angle-addition recurrence
                // from k = 1 (k ≤ 100 terms: the rounding stays near 1e-14).
                const double c1 = std::cos(Internal::kPi * t);
                const double s1 = std::sin(Internal::kPi * t);
                double c = c1, s = s1;
                for (int k = 0; k < order; ++k) {
                    part.factor[std::size_t(2 * k) * n + i] = part.u[i] * scale * c;
                    part.factor[std::size_t(2 * k + 1) * n + i] = part.u[i] * scale * s;
                    const double next = c * c1 - s * s1;
                    s = s * c1 + c * s1;
                    c = next;
                }
            }
            break;
        }
        case SpectralUncertaintyComponent::CorrelationLength:
            if (c.kernel() == SpectralUncertaintyComponent::Exponential) {
                part.structure = Exponential;
                part.rho = std::exp(-m_delta / c.correlationLength());
                break;
            }
            // The Gaussian kernel is smooth: its pivoted Cholesky factor has few columns.
            [[fallthrough]];
        case SpectralUncertaintyComponent::CorrelationMatrix:
        case SpectralUncertaintyComponent::Covariance: {
            std::vector<double> s(std::size_t(n) * n);
            const QVector<double> m = c.matrix();
            const double length = c.correlationLength();
            for (int i = 0; i < n; ++i) {
                for (int j = i; j < n; ++j) {
                    double v;
                    if (c.kind() == SpectralUncertaintyComponent::Covariance) {
                        v = m[i * n + j];
                    } else if (c.kind() == SpectralUncertaintyComponent::CorrelationMatrix) {
                        v = part.u[i] * part.u[j] * m[i * n + j];
                    } else {
                        const double distance = (j - i) * m_delta / length;
                        v = part.u[i] * part.u[j] * std::exp(-0.5 * distance * distance);
                    }
                    s[std::size_t(i) * n + j] = v;
                }
            }
            const PivotedCholesky f = pivotedCholesky(s, n, kFactorTolerance);
            part.structure = Factor;
            part.rank = f.rank;
            part.factor.resize(std::size_t(n) * f.rank);
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < f.rank; ++k)
                    part.factor[std::size_t(k) * n + i] = f.factor[std::size_t(i) * f.rank + k];
            break;
        }
        case SpectralUncertaintyComponent::WavelengthShift: {
            // The sensitivity of every amplitude to a shift of the scale:
            // a(λ - δ) ≈ a(λ) - δ a′(λ), a′ by central differences (one-sided
            // at the ends, where the resampling holds the end values).
            part.structure = Shift;
            part.shift = c.wavelengthUncertainty();
            part.u.assign(n, 0.0);
            for (int i = 0; i < n && n > 1; ++i) {
                const int lo = i > 0 ? i - 1 : i;
                const int hi = i + 1 < n ? i + 1 : i;
                const double slope = (m_a[hi] - m_a[lo]) / ((hi - lo) * m_delta);
                part.u[i] = -slope * part.shift;
            }
            break;
        }
        }
        m_parts.push_back(std::move(part));
    }
}

void PreparedUncertainty::covarianceTimes(const std::vector<double> &w, int m, std::vector<double> &t) const
{
    const int n = m_n;
    t.assign(std::size_t(n) * m, 0.0);
    std::vector<double> y(n), f(n), b(n);
    for (const Part &p : m_parts) {
        switch (p.structure) {
        case Diagonal:
            for (int i = 0; i < n; ++i) {
                const double v = p.u[i] * p.u[i];
                for (int j = 0; j < m; ++j)
                    t[std::size_t(i) * m + j] += v * w[std::size_t(j) * n + i];
            }
            break;
        case Column:
        case Shift:
            for (int j = 0; j < m; ++j) {
                double s = 0.0;
                for (int i = 0; i < n; ++i)
                    s += p.u[i] * w[std::size_t(j) * n + i];
                for (int i = 0; i < n; ++i)
                    t[std::size_t(i) * m + j] += p.u[i] * s;
            }
            break;
        case Factor: {
            const int r = p.rank;
            std::vector<double> q(std::size_t(r) * m, 0.0); // Fᵀ Wᵀ
            for (int k = 0; k < r; ++k)
                for (int j = 0; j < m; ++j)
                    q[std::size_t(k) * m + j] = dot(p.factor.data() + std::size_t(k) * n, w.data() + std::size_t(j) * n, n);
            for (int k = 0; k < r; ++k) {
                const double *column = p.factor.data() + std::size_t(k) * n;
                const double *qk = q.data() + std::size_t(k) * m;
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < m; ++j)
                        t[std::size_t(i) * m + j] += column[i] * qk[j];
            }
            break;
        }
        case Exponential:
            // (K y)ᵢ = Σⱼ ρ^|i−j| yⱼ as a forward and a backward recursion.
            for (int j = 0; j < m; ++j) {
                for (int i = 0; i < n; ++i)
                    y[i] = p.u[i] * w[std::size_t(j) * n + i];
                for (int i = 0; i < n; ++i)
                    f[i] = y[i] + (i > 0 ? p.rho * f[i - 1] : 0.0);
                for (int i = n - 1; i >= 0; --i)
                    b[i] = y[i] + (i + 1 < n ? p.rho * b[i + 1] : 0.0);
                for (int i = 0; i < n; ++i)
                    t[std::size_t(i) * m + j] += p.u[i] * (f[i] + b[i] - y[i]);
            }
            break;
        }
    }
}

void PreparedUncertainty::covarianceOf(const std::vector<double> &w, int m, std::vector<double> &c) const
{
    const int n = m_n;
    c.assign(std::size_t(m) * m, 0.0);
    std::vector<double> y(n), f(n), b(n), p;
    auto row = [&](int j) { return w.data() + std::size_t(j) * n; };
    for (const Part &part : m_parts) {
        switch (part.structure) {
        case Diagonal: {
            // C += (W U)(W U)ᵀ with the rows scaled once; the dot products in
            // four interleaved sums (the m² n of a fidelity group's 303 rows).
            p.resize(std::size_t(m) * n);
            for (int a = 0; a < m; ++a)
                for (int i = 0; i < n; ++i)
                    p[std::size_t(a) * n + i] = row(a)[i] * part.u[i];
            for (int a = 0; a < m; ++a) {
                const double *pa = p.data() + std::size_t(a) * n;
                for (int bb = a; bb < m; ++bb) {
                    const double *pb = p.data() + std::size_t(bb) * n;
                    c[std::size_t(a) * m + bb] += dot(pa, pb, n);
                }
            }
            break;
        }
        case Column:
        case Shift:
        case Factor: {
            // P = W F (m × rank), then C += P Pᵀ.
            const int r = part.structure == Factor ? part.rank : 1;
            const double *factor = part.structure == Factor ? part.factor.data() : part.u.data();
            p.assign(std::size_t(m) * r, 0.0);
            for (int a = 0; a < m; ++a)
                for (int k = 0; k < r; ++k)
                    p[std::size_t(a) * r + k] = dot(row(a), factor + std::size_t(k) * n, n);
            for (int a = 0; a < m; ++a)
                for (int bb = a; bb < m; ++bb) {
                    double sum = 0.0;
                    for (int k = 0; k < r; ++k)
                        sum += p[std::size_t(a) * r + k] * p[std::size_t(bb) * r + k];
                    c[std::size_t(a) * m + bb] += sum;
                }
            break;
        }
        case Exponential:
            for (int a = 0; a < m; ++a) {
                const double *wa = row(a);
                for (int i = 0; i < n; ++i)
                    y[i] = part.u[i] * wa[i];
                for (int i = 0; i < n; ++i)
                    f[i] = y[i] + (i > 0 ? part.rho * f[i - 1] : 0.0);
                for (int i = n - 1; i >= 0; --i)
                    b[i] = y[i] + (i + 1 < n ? part.rho * b[i + 1] : 0.0);
                for (int bb = a; bb < m; ++bb) {
                    const double *wb = row(bb);
                    double sum = 0.0;
                    for (int i = 0; i < n; ++i)
                        sum += wb[i] * part.u[i] * (f[i] + b[i] - y[i]);
                    c[std::size_t(a) * m + bb] += sum;
                }
            }
            break;
        }
    }
    for (int a = 0; a < m; ++a)
        for (int bb = 0; bb < a; ++bb)
            c[std::size_t(a) * m + bb] = c[std::size_t(bb) * m + a];
}

void PreparedUncertainty::draw(TrialNormals &normals, std::vector<double> &out, std::vector<double> &scratch) const
{
    const int n = m_n;
    out = m_a;
    double shift = 0.0;
    for (const Part &p : m_parts) {
        switch (p.structure) {
        case Diagonal:
            for (int i = 0; i < n; ++i)
                out[i] += p.u[i] * normals.next();
            break;
        case Column: {
            const double z = normals.next();
            for (int i = 0; i < n; ++i)
                out[i] += p.u[i] * z;
            break;
        }
        case Factor: {
            for (int k = 0; k < p.rank; ++k) {
                const double z = normals.next();
                const double *column = p.factor.data() + std::size_t(k) * n;
                for (int i = 0; i < n; ++i)
                    out[i] += z * column[i];
            }
            break;
        }
        case Exponential: {
            // The stationary first-order autoregression with correlation ρ per step.
            const double innovation = std::sqrt(1.0 - p.rho * p.rho);
            double x = 0.0;
            for (int i = 0; i < n; ++i) {
                const double z = normals.next();
                x = i == 0 ? z : p.rho * x + innovation * z;
                out[i] += p.u[i] * x;
            }
            break;
        }
        case Shift:
            shift += p.shift * normals.next();
            break;
        }
    }
    if (shift != 0.0 && n > 1) {
        // The amplitude at λᵢ − δ, linear between samples, the end values held.
        scratch.assign(out.begin(), out.end());
        const double offset = shift / m_delta;
        for (int i = 0; i < n; ++i) {
            const double position = i - offset;
            if (position <= 0.0) {
                out[i] = scratch[0];
            } else if (position >= n - 1) {
                out[i] = scratch[n - 1];
            } else {
                const int k = int(position);
                const double f = position - k;
                out[i] = scratch[k] + f * (scratch[k + 1] - scratch[k]);
            }
        }
    }
}

} // namespace UncertaintyDetail
} // namespace Lumetra
