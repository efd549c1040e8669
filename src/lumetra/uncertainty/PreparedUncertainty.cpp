#include "lumetra/uncertainty/PreparedUncertainty_p.h"

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/uncertainty/SpectralUncertainty.h>

#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/GridTableCache_p.h"
#include "lumetra/uncertainty/Dot_p.h"
#include "lumetra/uncertainty/PivotedCholesky_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Lumetra {
namespace UncertaintyDetail {

namespace {

// Factors stop at pivots below this fraction of the largest variance: the
// left-out part of the covariance is at most that relative size.
constexpr double kFactorTolerance = 1e-12;

// The base functions of the smooth deviations on a grid of n points, made
// once per grid and order: cos(π k t) and sin(π k t), k = 1 ... order, at
// t = i / (n − 1), the 2 order values of each point together (row i).
constexpr int kFourierBaseKind = 400;

// Rows padded with zeros to whole groups of four, as the projection reads them.
int baseStride(int rank)
{
    return (rank + 3) / 4 * 4;
}

std::shared_ptr<const Internal::GridTables> makeFourierBase(const Internal::GridKey &key)
{
    const int n = key.n;
    const int order = int(key.end);
    const std::size_t rank = std::size_t(baseStride(2 * order));
    auto tables = std::make_shared<Internal::GridTables>();
    tables->values.assign(std::size_t(n) * rank, 0.0);
    for (int i = 0; i < n; ++i) {
        const double t = n > 1 ? double(i) / (n - 1) : 0.0;
        // By the angle-addition recurrence from k = 1 (k ≤ 100 terms: the
        // rounding stays near 1e-14).
        const double c1 = std::cos(Internal::kPi * t);
        const double s1 = std::sin(Internal::kPi * t);
        double c = c1, s = s1;
        double *row = tables->values.data() + std::size_t(i) * rank;
        for (int k = 0; k < order; ++k) {
            row[2 * k] = c;
            row[2 * k + 1] = s;
            const double next = c * c1 - s * s1;
            s = s * c1 + c * s1;
            c = next;
        }
    }
    return tables;
}

// The two sums of the GUM's one pass over the grid, four lanes wide (GCC's
// and clang's vector extension: two SSE2 operations each on the baseline
// processor, one AVX2 operation where the processor has it).
typedef double Lanes __attribute__((vector_size(32)));

// Loaded by memcpy in place: a function returning the 32-byte vector would
// change its calling convention between the two builds of the pass.

// p[a · r + c] = Σᵢ w[a · n + i] uᵢ · base[i · stride + c] for a < M, c < r:
// four columns of the base at a time, their M sums held in registers.
template <int M, int K>
inline __attribute__((always_inline)) void projectColumns(const double *w, const double *u, int n, const double *base,
                                                          int stride, int c0, int r, double *p)
{
    Lanes sum[M][K] = {};
    for (int i = 0; i < n; ++i) {
        Lanes b[K];
        // Unrolled, so that the M · K sums stay in registers.
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k)
            std::memcpy(&b[k], base + std::size_t(i) * stride + c0 + 4 * k, sizeof b[k]);
#pragma GCC unroll 8
        for (int a = 0; a < M; ++a) {
            const double v = w[std::size_t(a) * n + i] * u[i];
#pragma GCC unroll 4
            for (int k = 0; k < K; ++k)
                sum[a][k] += v * b[k];
        }
    }
    for (int a = 0; a < M; ++a)
        for (int l = 0; l < 4 * K && c0 + l < r; ++l)
            p[std::size_t(a) * r + c0 + l] = sum[a][l / 4][l % 4];
}

// As many columns a step as the registers hold the sums of (twelve for up
// to three rows, eight for more).
template <int M>
inline __attribute__((always_inline)) void projectRows(const double *w, const double *u, int n, const double *base,
                                                       int stride, int r, double *p)
{
    constexpr int kWidest = M <= 3 ? 3 : 2;
    for (int c0 = 0; c0 < r;) {
        const int left = (r - c0 + 3) / 4;
        if (left >= kWidest) {
            projectColumns<M, kWidest>(w, u, n, base, stride, c0, r, p);
            c0 += 4 * kWidest;
        } else if (left == 2) {
            projectColumns<M, 2>(w, u, n, base, stride, c0, r, p);
            c0 += 8;
        } else {
            projectColumns<M, 1>(w, u, n, base, stride, c0, r, p);
            c0 += 4;
        }
    }
}

// s[a · M + c] = Σᵢ (w[a · n + i] uᵢ)(w[c · n + i] uᵢ) for a ≤ c < M, four
// points of the grid per step in their own lanes.
template <int M>
inline __attribute__((always_inline)) void rowProducts(const double *w, const double *u, int n, double *s)
{
    Lanes sum[M][M] = {};
    int i = 0;
    for (; i + 3 < n; i += 4) {
        Lanes x[M], ui;
        std::memcpy(&ui, u + i, sizeof ui);
#pragma GCC unroll 8
        for (int a = 0; a < M; ++a) {
            std::memcpy(&x[a], w + std::size_t(a) * n + i, sizeof x[a]);
            x[a] *= ui;
        }
#pragma GCC unroll 8
        for (int a = 0; a < M; ++a)
#pragma GCC unroll 8
            for (int c = a; c < M; ++c)
                sum[a][c] += x[a] * x[c];
    }
    for (int a = 0; a < M; ++a)
        for (int c = a; c < M; ++c) {
            double t = 0.0;
            for (int k = i; k < n; ++k)
                t += (w[std::size_t(a) * n + k] * u[k]) * (w[std::size_t(c) * n + k] * u[k]);
            s[a * M + c] = ((sum[a][c][0] + sum[a][c][1]) + (sum[a][c][2] + sum[a][c][3])) + t;
        }
}

// s[a] = Σᵢ w[a · n + i] uᵢ for a < M, four points of the grid per step.
template <int M>
inline __attribute__((always_inline)) void rowSums(const double *w, const double *u, int n, double *s)
{
    Lanes sum[M] = {};
    int i = 0;
    for (; i + 3 < n; i += 4) {
        Lanes ui;
        std::memcpy(&ui, u + i, sizeof ui);
#pragma GCC unroll 8
        for (int a = 0; a < M; ++a) {
            Lanes x;
            std::memcpy(&x, w + std::size_t(a) * n + i, sizeof x);
            sum[a] += x * ui;
        }
    }
    for (int a = 0; a < M; ++a) {
        double t = 0.0;
        for (int k = i; k < n; ++k)
            t += w[std::size_t(a) * n + k] * u[k];
        s[a] = ((sum[a][0] + sum[a][1]) + (sum[a][2] + sum[a][3])) + t;
    }
}

template <int M>
inline __attribute__((always_inline)) void passBody(const double *w, const double *u, int n, const double *base,
                                                    int stride, int r, double *out)
{
    if (base)
        projectRows<M>(w, u, n, base, stride, r, out);
    else if (r == 1)
        rowSums<M>(w, u, n, out);
    else
        rowProducts<M>(w, u, n, out);
}

inline __attribute__((always_inline)) void passDispatch(const double *w, const double *u, int m, int n,
                                                        const double *base, int stride, int r, double *out)
{
    switch (m) {
    case 1:
        passBody<1>(w, u, n, base, stride, r, out);
        break;
    case 2:
        passBody<2>(w, u, n, base, stride, r, out);
        break;
    case 3:
        passBody<3>(w, u, n, base, stride, r, out);
        break;
    case 4:
        passBody<4>(w, u, n, base, stride, r, out);
        break;
    default:
        passBody<5>(w, u, n, base, stride, r, out);
        break;
    }
}

void passBaseline(const double *w, const double *u, int m, int n, const double *base, int stride, int r, double *out)
{
    passDispatch(w, u, m, n, base, stride, r, out);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMETRA_GUM_AVX2 1
__attribute__((target("avx2,fma"))) void passAvx2(const double *w, const double *u, int m, int n, const double *base,
                                                  int stride, int r, double *out)
{
    passDispatch(w, u, m, n, base, stride, r, out);
}
#endif

// One pass over the grid for m ≤ kThroughRows weight rows w and the
// uncertainties u: with a base (stride values a row), the projections
// (out m × r); without, for r = 1 the sums Σ wₐ u (out m), otherwise the
// products of the rows wₐ u (out m × m, upper triangle).
void pass(const double *w, const double *u, int m, int n, const double *base, int stride, int r, double *out)
{
#ifdef LUMETRA_GUM_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2) {
        passAvx2(w, u, m, n, base, stride, r, out);
        return;
    }
#endif
    passBaseline(w, u, m, n, base, stride, r, out);
}

// A component's absolute standard uncertainty per sample into u, as
// SpectralUncertaintyComponent::absoluteUncertainties gives it for a
// checked model, filled in place from the amplitudes a (the stored ones,
// zeros beyond): no vector per component and propagation.
void absoluteUncertainties(const SpectralUncertaintyComponent &c, const std::vector<double> &a, std::vector<double> &u)
{
    const int n = int(a.size());
    const QVector<double> given = c.uncertainties();
    const SpectralUncertaintyComponent::Kind kind = c.kind();
    if (kind == SpectralUncertaintyComponent::WavelengthShift || kind == SpectralUncertaintyComponent::Covariance
        || n <= 0 || (given.size() != 1 && given.size() != n)) {
        u.clear();
        return;
    }
    u.resize(std::size_t(n));
    double *__restrict o = u.data();
    const double *__restrict g = given.constData();
    const double *__restrict amplitude = a.data();
    const bool single = given.size() == 1;
    if (!c.isRelative()) {
        if (single)
            std::fill(o, o + n, g[0]);
        else
            std::copy(g, g + n, o);
    } else if (single) {
        // Four samples a step (the compiler's default keeps a loop of
        // unknown length scalar).
        const double g0 = g[0];
        int i = 0;
        for (; i + 3 < n; i += 4) {
            Lanes x;
            std::memcpy(&x, amplitude + i, sizeof x);
            const Lanes y = {g0 * std::fabs(x[0]), g0 * std::fabs(x[1]), g0 * std::fabs(x[2]), g0 * std::fabs(x[3])};
            std::memcpy(o + i, &y, sizeof y);
        }
        for (; i < n; ++i)
            o[i] = g0 * std::fabs(amplitude[i]);
    } else {
        for (int i = 0; i < n; ++i)
            o[i] = g[i] * std::fabs(amplitude[i]);
    }
}

} // namespace

const double *PreparedUncertainty::factorColumn(const Part &part, int k, int n, std::vector<double> &scratch)
{
    if (!part.base)
        return part.factor.data() + std::size_t(k) * n;
    scratch.resize(n);
    const double *base = part.base->values.data();
    const std::size_t stride = std::size_t(baseStride(part.rank));
    for (int i = 0; i < n; ++i)
        scratch[i] = part.u[i] * part.scale * base[i * stride + k];
    return scratch.data();
}

PreparedUncertainty::PreparedUncertainty(const Spectrum &spectrum, const SpectralUncertainty &model, bool draws)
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
        absoluteUncertainties(c, m_a, part.u);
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
            part.scale = 1.0 / std::sqrt(double(order));
            std::shared_ptr<const Internal::GridTables> hold;
            const Internal::GridTables *base = Internal::gridTables(
                Internal::GridKey{kFourierBaseKind, 0.0, double(order), 1.0, n},
                sizeof(double) * std::size_t(n) * baseStride(part.rank), makeFourierBase, hold, true);
            if (!base)
                throw std::bad_alloc();
            if (!draws) {
                part.base = hold;
                break;
            }
            part.factor.assign(std::size_t(n) * part.rank, 0.0);
            const std::size_t stride = std::size_t(baseStride(part.rank));
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < part.rank; ++k)
                    part.factor[std::size_t(k) * n + i] = part.u[i] * part.scale * base->values[i * stride + k];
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
            std::vector<double> scratch;
            for (int k = 0; k < r; ++k) {
                const double *column = factorColumn(p, k, n, scratch);
                for (int j = 0; j < m; ++j)
                    q[std::size_t(k) * m + j] = dot(column, w.data() + std::size_t(j) * n, n);
            }
            for (int k = 0; k < r; ++k) {
                const double *column = factorColumn(p, k, n, scratch);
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
    std::vector<double> y, f, b, p; // y, f, b for the exponential kernel alone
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
            p.assign(std::size_t(m) * r, 0.0);
            if (part.base) {
                // The shared base in one pass per kThroughRows rows.
                for (int a = 0; a < m; a += kThroughRows)
                    pass(row(a), part.u.data(), std::min(kThroughRows, m - a), n, part.base->values.data(),
                         baseStride(r), r, p.data() + std::size_t(a) * r);
                for (double &x : p)
                    x *= part.scale;
            } else {
                std::vector<double> scratch;
                for (int k = 0; k < r; ++k) {
                    const double *column = part.structure == Factor ? factorColumn(part, k, n, scratch) : part.u.data();
                    for (int a = 0; a < m; ++a)
                        p[std::size_t(a) * r + k] = dot(row(a), column, n);
                }
            }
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
            y.resize(n);
            f.resize(n);
            b.resize(n);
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

void PreparedUncertainty::project(const double *w, int m, Projections &out) const
{
    const int n = m_n;
    out.m = m;
    out.block.assign(std::size_t(m) * m, 0.0);
    out.values.clear();
    out.ranks.clear();
    std::vector<double> &block = out.block;
    std::vector<double> y, f, b, scratch, scaled;
    // The next low-rank part's projections P (m × r), appended.
    const auto next = [&out, m](int r) {
        const std::size_t at = out.values.size();
        out.values.resize(at + std::size_t(m) * r, 0.0);
        out.ranks.push_back(r);
        return out.values.data() + at;
    };
    for (const Part &part : m_parts) {
        switch (part.structure) {
        case Diagonal: {
            // The m (m + 1) / 2 sums of the rows wₐ uᵢ in one pass.
            if (m <= kThroughRows) {
                double sums[kThroughRows * kThroughRows];
                pass(w, part.u.data(), m, n, nullptr, 0, 0, sums);
                for (int a = 0; a < m; ++a)
                    for (int c = a; c < m; ++c)
                        block[std::size_t(a) * m + c] += sums[a * m + c];
                break;
            }
            scaled.resize(std::size_t(m) * n);
            for (int a = 0; a < m; ++a)
                for (int i = 0; i < n; ++i)
                    scaled[std::size_t(a) * n + i] = w[std::size_t(a) * n + i] * part.u[i];
            for (int a = 0; a < m; ++a)
                for (int c = a; c < m; ++c)
                    block[std::size_t(a) * m + c] += dot(scaled.data() + std::size_t(a) * n,
                                                         scaled.data() + std::size_t(c) * n, n);
            break;
        }
        case Column:
        case Shift: {
            double *projection = next(1);
            if (m <= kThroughRows)
                pass(w, part.u.data(), m, n, nullptr, 0, 1, projection);
            else
                for (int a = 0; a < m; ++a)
                    projection[a] = dot(w + std::size_t(a) * n, part.u.data(), n);
            break;
        }
        case Factor: {
            const int r = part.rank;
            double *projection = next(r);
            if (part.base && m <= kThroughRows) {
                // P[a][c] = scale Σᵢ wₐ[i] uᵢ base[i][c] in one pass over the shared base.
                pass(w, part.u.data(), m, n, part.base->values.data(), baseStride(r), r, projection);
                for (std::size_t x = 0; x < std::size_t(m) * r; ++x)
                    projection[x] *= part.scale;
            } else {
                for (int c = 0; c < r; ++c) {
                    const double *column = factorColumn(part, c, n, scratch);
                    for (int a = 0; a < m; ++a)
                        projection[std::size_t(a) * r + c] = dot(w + std::size_t(a) * n, column, n);
                }
            }
            break;
        }
        case Exponential:
            y.resize(n);
            f.resize(n);
            b.resize(n);
            for (int a = 0; a < m; ++a) {
                const double *wa = w + std::size_t(a) * n;
                for (int i = 0; i < n; ++i)
                    y[i] = part.u[i] * wa[i];
                for (int i = 0; i < n; ++i)
                    f[i] = y[i] + (i > 0 ? part.rho * f[i - 1] : 0.0);
                for (int i = n - 1; i >= 0; --i)
                    b[i] = y[i] + (i + 1 < n ? part.rho * b[i + 1] : 0.0);
                for (int c = a; c < m; ++c) {
                    const double *wc = w + std::size_t(c) * n;
                    double sum = 0.0;
                    for (int i = 0; i < n; ++i)
                        sum += wc[i] * part.u[i] * (f[i] + b[i] - y[i]);
                    block[std::size_t(a) * m + c] += sum;
                }
            }
            break;
        }
    }
    for (int a = 0; a < m; ++a)
        for (int c = 0; c < a; ++c)
            block[std::size_t(a) * m + c] = block[std::size_t(c) * m + a];
}

namespace {

// acc[p · k + q] += Σ_c g[c · k + p] g[c · k + q] for p ≤ q < k, c < r, each
// entry's terms added in the order of c: the same sums as one dot product of
// rows per entry, with the k entries of a row of acc in the lanes.
void addGram(const double *__restrict g, int k, int r, double *__restrict acc)
{
    for (int c = 0; c < r; ++c) {
        const double *gc = g + std::size_t(c) * k;
        for (int p = 0; p < k; ++p) {
            const double gp = gc[p];
            double *row = acc + std::size_t(p) * k;
            int q = p;
            for (; q + 3 < k; q += 4) {
                Lanes x, y;
                std::memcpy(&x, gc + q, sizeof x);
                std::memcpy(&y, row + q, sizeof y);
                y += gp * x;
                std::memcpy(row + q, &y, sizeof y);
            }
            for (; q < k; ++q)
                row[q] += gp * gc[q];
        }
    }
}

// gT[c · k + q] = Σₐ j[q · m + a] p[a · r + c], the terms added in the order
// of a (the zero entries of J left out).
void jacobianTimes(const double *__restrict j, int k, int m, const double *__restrict p, int r, double *__restrict gT)
{
    // Each entry's sum held in a register (a sum stored back between its
    // terms would wait on its own store).
    for (int q = 0; q < k; ++q) {
        const double *jq = j + std::size_t(q) * m;
        for (int c = 0; c < r; ++c) {
            double sum = 0.0;
            for (int a = 0; a < m; ++a)
                if (jq[a] != 0.0)
                    sum += jq[a] * p[std::size_t(a) * r + c];
            gT[std::size_t(c) * k + q] = sum;
        }
    }
}

} // namespace

void PreparedUncertainty::through(const Projections &t, const double *j, int k, std::vector<double> &cov)
{
    const int m = t.m;
    cov.assign(std::size_t(k) * k, 0.0);
    // Each low-rank part as (J P)(J P)ᵀ, in the model's order, then J B Jᵀ
    // (J B as the rows of one more Gram product with J).
    constexpr int kFixedRank = 16;
    double gFixed[kThroughFigures * kFixedRank];
    double accFixed[kThroughFigures * kThroughFigures];
    std::vector<double> gHeap, accHeap;
    const bool small = k <= kThroughFigures;
    double *acc = accFixed;
    if (!small) {
        accHeap.resize(std::size_t(k) * k);
        acc = accHeap.data();
    }
    const auto addPart = [&](const double *gT, int r) {
        std::fill(acc, acc + std::size_t(k) * k, 0.0);
        addGram(gT, k, r, acc);
        for (int p = 0; p < k; ++p)
            for (int q = p; q < k; ++q)
                cov[std::size_t(p) * k + q] += acc[std::size_t(p) * k + q];
    };
    const double *projection = t.values.data();
    for (const int r : t.ranks) {
        double *gT = gFixed;
        if (!small || r > kFixedRank) {
            gHeap.resize(std::size_t(k) * r);
            gT = gHeap.data();
        }
        jacobianTimes(j, k, m, projection, r, gT);
        addPart(gT, r);
        projection += std::size_t(m) * r;
    }
    // cov += J B Jᵀ: Σ_c (J B)[p][c] J[q][c].
    const std::vector<double> &block = t.block;
    double jbFixed[kThroughFigures * kThroughRows];
    std::vector<double> jbHeap;
    double *jb = jbFixed;
    if (std::size_t(k) * m > sizeof jbFixed / sizeof jbFixed[0]) {
        jbHeap.assign(std::size_t(k) * m, 0.0);
        jb = jbHeap.data();
    } else {
        std::fill(jb, jb + std::size_t(k) * m, 0.0);
    }
    for (int q = 0; q < k; ++q)
        for (int a = 0; a < m; ++a) {
            const double jqa = j[std::size_t(q) * m + a];
            if (jqa == 0.0)
                continue;
            for (int c = 0; c < m; ++c)
                jb[std::size_t(q) * m + c] += jqa * block[std::size_t(a) * m + c];
        }
    for (int p = 0; p < k; ++p)
        for (int q = p; q < k; ++q) {
            double sum = 0.0;
            for (int c = 0; c < m; ++c)
                sum += jb[std::size_t(p) * m + c] * j[std::size_t(q) * m + c];
            cov[std::size_t(p) * k + q] += sum;
        }
    for (int p = 0; p < k; ++p)
        for (int q = 0; q < p; ++q)
            cov[std::size_t(p) * k + q] = cov[std::size_t(q) * k + p];
}

void PreparedUncertainty::covarianceThrough(const double *w, int m, const double *j, int k,
                                            std::vector<double> &cov) const
{
    Projections t;
    project(w, m, t);
    through(t, j, k, cov);
}

} // namespace UncertaintyDetail
} // namespace Lumetra
