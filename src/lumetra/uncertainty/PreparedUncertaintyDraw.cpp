#include "lumetra/uncertainty/PreparedUncertainty_p.h"

#include <cstring>

// The Monte Carlo draw of a prepared model: a trial's spectrum from its
// normal deviates, every component's term added in one pass over the samples.

namespace Lumetra {
namespace UncertaintyDetail {

namespace {

// Four doubles (two SSE2 operations on the baseline processor, one AVX2
// operation where the processor has it).
typedef double Lanes __attribute__((vector_size(32)));

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMETRA_GUM_AVX2 1
#endif

// One component's term of a drawn spectrum: uᵢ zᵢ (independent, or the
// exponential kernel's series in z), uᵢ z₀ (fully correlated), or
// Σₖ z_k F[k · n + i] over rank columns (a factor).
struct DrawTerm {
    enum Kind { PerSample, Common, Columns };
    Kind kind;
    const double *values;
    const double *z;
    int rank;
};
constexpr int kDrawTerms = 16;

// Two doubles: the vector the baseline processor has (the 32-byte Lanes
// would be split through memory there).
typedef double Pair __attribute__((vector_size(16)));

// out[i ... i + W · L − 1] = start[i ...] + the terms at those samples,
// added in the terms' order (the order of the sums of one component after
// another), in W vectors V of L doubles: W independent chains of additions.
template <class V, int W>
inline __attribute__((always_inline)) void addTermsStep(const double *start, const DrawTerm *terms, int count, int n,
                                                        int i, double *out)
{
    constexpr int L = int(sizeof(V) / sizeof(double));
    // One copy per vector: the compilers keep them in registers.
    V v[W], a[W], b[W];
#pragma GCC unroll 8
    for (int l = 0; l < W; ++l)
        std::memcpy(&v[l], start + i + L * l, sizeof v[l]);
    for (int t = 0; t < count; ++t) {
        const DrawTerm &term = terms[t];
        switch (term.kind) {
        case DrawTerm::PerSample:
#pragma GCC unroll 8
            for (int l = 0; l < W; ++l) {
                std::memcpy(&a[l], term.values + i + L * l, sizeof a[l]);
                std::memcpy(&b[l], term.z + i + L * l, sizeof b[l]);
                v[l] += a[l] * b[l];
            }
            break;
        case DrawTerm::Common: {
            const double c = term.z[0];
#pragma GCC unroll 8
            for (int l = 0; l < W; ++l) {
                std::memcpy(&a[l], term.values + i + L * l, sizeof a[l]);
                v[l] += a[l] * c;
            }
            break;
        }
        case DrawTerm::Columns:
            for (int k = 0; k < term.rank; ++k) {
                const double c = term.z[k];
                const double *column = term.values + std::size_t(k) * n + i;
#pragma GCC unroll 8
                for (int l = 0; l < W; ++l) {
                    std::memcpy(&a[l], column + L * l, sizeof a[l]);
                    v[l] += c * a[l];
                }
            }
            break;
        }
    }
#pragma GCC unroll 8
    for (int l = 0; l < W; ++l)
        std::memcpy(out + i + L * l, &v[l], sizeof v[l]);
}

// out[i] = start[i] + the terms at sample i, sixteen samples a step (four
// or eight chains of additions hide their latency), then one vector, then
// one sample: the same sums whether the lanes are SSE2 or AVX2 ones (AVX2
// without FMA: no product is fused into its sum).
template <class V>
inline __attribute__((always_inline)) void addTermsBody(const double *start, const DrawTerm *terms, int count, int n,
                                                        double *out)
{
    constexpr int L = int(sizeof(V) / sizeof(double));
    int i = 0;
    for (; i + 16 <= n; i += 16)
        addTermsStep<V, 16 / L>(start, terms, count, n, i, out);
    for (; i + L <= n; i += L)
        addTermsStep<V, 1>(start, terms, count, n, i, out);
    for (; i < n; ++i) {
        double v = start[i];
        for (int t = 0; t < count; ++t) {
            const DrawTerm &term = terms[t];
            switch (term.kind) {
            case DrawTerm::PerSample:
                v += term.values[i] * term.z[i];
                break;
            case DrawTerm::Common:
                v += term.values[i] * term.z[0];
                break;
            case DrawTerm::Columns:
                for (int k = 0; k < term.rank; ++k)
                    v += term.z[k] * term.values[std::size_t(k) * n + i];
                break;
            }
        }
        out[i] = v;
    }
}

void addTermsBaseline(const double *start, const DrawTerm *terms, int count, int n, double *out)
{
    addTermsBody<Pair>(start, terms, count, n, out);
}

#ifdef LUMETRA_GUM_AVX2
__attribute__((target("avx2"))) void addTermsAvx2(const double *start, const DrawTerm *terms, int count, int n,
                                                  double *out)
{
    addTermsBody<Lanes>(start, terms, count, n, out);
}
#endif

void addTerms(const double *start, const DrawTerm *terms, int count, int n, double *out)
{
#ifdef LUMETRA_GUM_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        addTermsAvx2(start, terms, count, n, out);
        return;
    }
#endif
    addTermsBaseline(start, terms, count, n, out);
}

} // namespace

void PreparedUncertainty::draw(TrialNormals &normals, std::vector<double> &out, std::vector<double> &scratch) const
{
    const int n = m_n;
    // The trial's deviates in the order the components take them, then the
    // series of the exponential kernels, then room for the resampling.
    std::size_t deviates = 0, series = 0;
    for (const Part &p : m_parts) {
        switch (p.structure) {
        case Diagonal:
            deviates += std::size_t(n);
            break;
        case Exponential:
            deviates += std::size_t(n);
            series += std::size_t(n);
            break;
        case Factor:
            deviates += std::size_t(p.rank);
            break;
        case Column:
        case Shift:
            deviates += 1;
            break;
        }
    }
    scratch.resize(deviates + series + std::size_t(n));
    double *z = scratch.data();
    double *x = z + deviates;
    normals.fill(z, int(deviates));

    // Every component's term of the drawn spectrum, added in one pass over
    // the samples (terms of at most kDrawTerms components at a time).
    DrawTerm terms[kDrawTerms];
    int count = 0;
    bool first = true;
    double shift = 0.0;
    const auto flush = [&]() {
        if (count == 0)
            return;
        addTerms(first ? m_a.data() : out.data(), terms, count, n, out.data());
        first = false;
        count = 0;
    };
    out.resize(std::size_t(n));
    for (const Part &p : m_parts) {
        DrawTerm t;
        switch (p.structure) {
        case Diagonal:
            t = {DrawTerm::PerSample, p.u.data(), z, 0};
            z += n;
            break;
        case Column:
            t = {DrawTerm::Common, p.u.data(), z, 0};
            z += 1;
            break;
        case Factor:
            t = {DrawTerm::Columns, p.factor.data(), z, p.rank};
            z += p.rank;
            break;
        case Exponential: {
            // The stationary first-order autoregression with correlation ρ per step.
            const double innovation = std::sqrt(1.0 - p.rho * p.rho);
            double value = 0.0;
            for (int i = 0; i < n; ++i) {
                value = i == 0 ? z[i] : p.rho * value + innovation * z[i];
                x[i] = value;
            }
            t = {DrawTerm::PerSample, p.u.data(), x, 0};
            z += n;
            x += n;
            break;
        }
        case Shift:
            shift += p.shift * *z++;
            continue;
        }
        terms[count++] = t;
        if (count == kDrawTerms)
            flush();
    }
    flush();
    if (first)
        std::copy(m_a.begin(), m_a.end(), out.begin());
    if (shift != 0.0 && n > 1) {
        // The amplitude at λᵢ − δ, linear between samples, the end values held.
        double *held = x;
        std::copy(out.begin(), out.end(), held);
        const double offset = shift / m_delta;
        for (int i = 0; i < n; ++i) {
            const double position = i - offset;
            if (position <= 0.0) {
                out[i] = held[0];
            } else if (position >= n - 1) {
                out[i] = held[n - 1];
            } else {
                const int k = int(position);
                const double f = position - k;
                out[i] = held[k] + f * (held[k + 1] - held[k]);
            }
        }
    }
}


} // namespace UncertaintyDetail
} // namespace Lumetra
