#include <lumetra/uncertainty/MonteCarloPropagation.h>

#include <lumetra/spectral/Spectrum.h>

#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/ObserverIntegral_p.h"
#include "lumetra/internal/SpectralSums_p.h"
#include "lumetra/uncertainty/FigureEvaluation_p.h"
#include "lumetra/uncertainty/Philox_p.h"
#include "lumetra/uncertainty/PreparedUncertainty_p.h"
#include "lumetra/uncertainty/UncertaintyResult_p.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace Lumetra {

using namespace UncertaintyDetail;

namespace {

// Trials per block of sums: the unit of work of a thread and of the
// summation order, independent of the number of threads.
constexpr int kBlock = 64;

// Sums of one block over the requested figures (nf of them), centred on the
// estimate of the spectrum itself for accuracy: counts, Σ dᶠ over the
// trials where f and g are both defined (pair-wise), Σ dᶠ dᵍ.
struct BlockSums {
    std::vector<qint64> count;   // nf × nf
    std::vector<double> first;   // nf × nf: Σ dᶠ where f and g are defined
    std::vector<double> product; // nf × nf

    void reset(int nf)
    {
        count.assign(std::size_t(nf) * nf, 0);
        first.assign(std::size_t(nf) * nf, 0.0);
        product.assign(std::size_t(nf) * nf, 0.0);
    }
    void add(const BlockSums &o)
    {
        for (std::size_t i = 0; i < count.size(); ++i) {
            count[i] += o.count[i];
            first[i] += o.first[i];
            product[i] += o.product[i];
        }
    }
};

// What one thread keeps from trial to trial, so that a trial of the
// tristimulus group allocates nothing: the drawn amplitudes, the resampling
// scratch, the figures, and the amplitudes of the Spectrum the other groups
// are computed on. Each on cache lines of its own: the figures are written
// every trial, and a neighbour's writes would take the line from the next.
struct alignas(64) TrialScratch {
    std::vector<double> amplitudes, shifted;
    QVector<double> stored;
    FigureValues out;
};

// The figures of one trial's amplitudes, as evaluateFigures gives them for
// a Spectrum of those amplitudes on the prepared grid. The tristimulus group
// is computed from the amplitudes themselves by the same arithmetic, bit for
// bit: the observer's tables on the grid are taken once, X, Y, Z are Km Δλ
// times the sums of Spectrum::toTristimulus in its order (non-finite values
// as 0, as Tristimulus keeps them), the radiant and photon sums those of
// Spectrum::radiometricEnergy. Building a Spectrum per trial instead costs
// two allocations and, off the tables' own grid, a look-up of the shared
// grid tables, whose lock and reference count every thread contends for. The other groups (α-opic,
// rendering, fidelity) are computed on a Spectrum of the amplitudes, their
// own work far outweighing it.
class TrialFigures
{
public:
    TrialFigures(const PreparedUncertainty &prepared, int groups, const std::vector<int> &wanted,
                 const UncertaintyOptions &options)
        : m_prepared(prepared)
        , m_options(options)
        , m_groups(groups)
        , m_radiometric(std::find(wanted.begin(), wanted.end(), int(FigureRadiantEnergy)) != wanted.end()
                        || std::find(wanted.begin(), wanted.end(), int(FigurePhotonRate)) != wanted.end())
    {
        if (groups & GroupTristimulus)
            m_direct = Internal::observerTablesOnGrid(options.observer(), prepared.start(), prepared.end(),
                                                      prepared.delta(), prepared.size(), m_tables);
    }

    void evaluate(TrialScratch &s) const
    {
        const int n = m_prepared.size();
        int rest = m_groups;
        if (m_direct) {
            const double *a = s.amplitudes.data();
            const double *xt = m_tables.data();
            const double *yt = xt + n;
            const double *zt = yt + n;
            double sx = 0.0, sy = 0.0, sz = 0.0;
            for (int i = 0; i < n; ++i) {
                sx += a[i] * xt[i];
                sy += a[i] * yt[i];
                sz += a[i] * zt[i];
            }
            const double delta = m_prepared.delta();
            const double km = Internal::kMaximumLuminousEfficacy;
            // Tristimulus(X, Y, Z).X() is Xr + Xb with Xb = 0.
            const double X = finiteOrZero(km * (delta * sx)) + 0.0;
            const double Y = finiteOrZero(km * (delta * sy));
            const double Z = finiteOrZero(km * (delta * sz));
            figuresFromTristimulus(X, Y, Z, m_options, (m_groups & GroupDominant) != 0, (m_groups & GroupOhno) != 0,
                                   s.out);
            // The radiometric sums only when asked for: they cost as much as
            // one more tristimulus sum.
            if (m_radiometric) {
                const Internal::SpectralSums sums = Internal::spectralSums(a, n, m_prepared.start(), delta);
                setFigure(s.out, FigureRadiantEnergy, sums.energy);
                setFigure(s.out, FigurePhotonRate, sums.photons());
            }
            rest &= ~(GroupTristimulus | GroupDominant | GroupOhno);
        }
        // The centroid from the amplitudes themselves, as evaluateFigures
        // computes it on a Spectrum of them.
        if (rest & GroupCentroid) {
            centroidOf(s.amplitudes.data(), n, m_prepared.start(), m_prepared.delta(), s.out);
            rest &= ~GroupCentroid;
        }
        if (rest == 0)
            return;
        s.stored.resize(n);
        std::copy(s.amplitudes.begin(), s.amplitudes.begin() + n, s.stored.begin());
        evaluateFigures(Spectrum(m_prepared.start(), m_prepared.end(), m_prepared.delta(), s.stored), rest, m_options,
                        s.out);
    }

private:
    static double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }
    // As evaluateFigures sets a figure of a valid spectrum.
    static void setFigure(FigureValues &out, int f, double value)
    {
        out.value[f] = value;
        out.defined[f] = std::isfinite(value);
        out.flag[f] = 0;
    }

    const PreparedUncertainty &m_prepared;
    const UncertaintyOptions &m_options;
    int m_groups;
    bool m_radiometric;
    bool m_direct = false;
    std::vector<double> m_tables; // x̄, ȳ, z̄ on the grid, n each
};

struct Interval {
    double symmetricLow, symmetricHigh, shortestLow, shortestHigh;
};

// Sorts finite values in increasing order, as std::sort does (−0 before +0
// where both occur, which compare equal), by a least-significant-digit radix
// sort of their order-preserving 64-bit keys: the sign bit set for values
// ≥ +0, every bit flipped for negative ones. Eleven bits per pass; a pass in
// which every key has the same digit (the high bits of values of one
// magnitude) is skipped. A batch of 10⁴ draws sorts in a few passes over
// the data instead of the 10⁵ or so comparisons of std::sort.
void sortFinite(std::vector<double> &v)
{
    constexpr int kBits = 11;
    constexpr int kBuckets = 1 << kBits;
    const std::size_t n = v.size();
    if (n < 256) {
        std::sort(v.begin(), v.end());
        return;
    }
    std::vector<std::uint64_t> keys(n), other(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t u;
        std::memcpy(&u, &v[i], sizeof u);
        keys[i] = (u >> 63) ? ~u : (u | (std::uint64_t(1) << 63));
    }
    std::vector<std::size_t> count(kBuckets);
    for (int shift = 0; shift < 64; shift += kBits) {
        std::fill(count.begin(), count.end(), 0);
        for (std::uint64_t k : keys)
            ++count[(k >> shift) & (kBuckets - 1)];
        if (count[(keys[0] >> shift) & (kBuckets - 1)] == n)
            continue;
        std::size_t sum = 0;
        for (std::size_t &c : count) {
            const std::size_t here = c;
            c = sum;
            sum += here;
        }
        for (std::uint64_t k : keys)
            other[count[(k >> shift) & (kBuckets - 1)]++] = k;
        keys.swap(other);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = keys[i];
        const std::uint64_t u = (k >> 63) ? (k & ~(std::uint64_t(1) << 63)) : ~k;
        std::memcpy(&v[i], &u, sizeof u);
    }
}

// GUM S1 7.7: q = pM rounded, the symmetric interval from the r-th of the
// sorted values, r = (M − q) / 2 rounded up; the shortest the narrowest run
// of q + 1 of them.
Interval coverage(std::vector<double> &v, double p)
{
    sortFinite(v);
    const int m = int(v.size());
    Interval out{v.front(), v.back(), v.front(), v.back()};
    int q = int(std::floor(p * m + 0.5));
    q = std::min(std::max(q, 1), m - 1);
    const int r = (m - q + 1) / 2; // 1-based index of the low end
    out.symmetricLow = v[std::max(r - 1, 0)];
    out.symmetricHigh = v[std::min(r - 1 + q, m - 1)];
    int best = 0;
    for (int s = 1; s + q < m; ++s)
        if (v[s + q] - v[s] < v[best + q] - v[best])
            best = s;
    out.shortestLow = v[best];
    out.shortestHigh = v[best + q];
    return out;
}

struct BatchSummary {
    std::vector<double> mean, u, low, high;
};

// The tolerance δ of GUM S1 7.9.2 for ndig significant digits of u.
double tolerance(double u, int digits)
{
    if (!(u > 0.0))
        return 0.0;
    const double l = std::floor(std::log10(u)) - digits + 1;
    return 0.5 * std::pow(10.0, l);
}

// Runs job(0) ... job(workers - 1): job 0 on the calling thread, the others
// on threads of their own (or here, when a thread cannot be started: each
// job's output is its own, so the results are the same). A job that throws
// is caught in its thread; then this throws std::bad_alloc once all joined.
template <typename Job>
void runWorkers(int workers, const Job &job)
{
    std::vector<char> failed(workers, 0);
    auto guarded = [&](int worker) {
        try {
            job(worker);
        } catch (...) {
            failed[worker] = 1;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers);
    int started = 1;
    for (; started < workers; ++started) {
        try {
            pool.emplace_back(guarded, started);
        } catch (const std::system_error &) {
            break;
        }
    }
    guarded(0);
    for (int t = started; t < workers; ++t)
        guarded(t);
    for (std::thread &t : pool)
        t.join();
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        throw std::bad_alloc();
}

} // namespace

MonteCarloPropagation::MonteCarloPropagation() = default;
MonteCarloPropagation::MonteCarloPropagation(const MonteCarloPropagation &) = default;
MonteCarloPropagation &MonteCarloPropagation::operator=(const MonteCarloPropagation &) = default;

UncertaintyResult MonteCarloPropagation::propagate(const Spectrum &spectrum, const SpectralUncertainty &model,
                                                   const QVector<UncertaintyFigure> &figures,
                                                   const UncertaintyOptions &options)
{
    // Nothing leaves the library as an exception: a model or batch too large
    // for the memory gives a status.
    try {
        return propagateChecked(spectrum, model, figures, options);
    } catch (...) {
        UncertaintyResult failed;
        failed.d->status = MeasureNoMemory;
        failed.d->method = UncertaintyResult::MonteCarlo;
        return failed;
    }
}

UncertaintyResult MonteCarloPropagation::propagateChecked(const Spectrum &spectrum, const SpectralUncertainty &model,
                                                          const QVector<UncertaintyFigure> &figures,
                                                          const UncertaintyOptions &options)
{
    UncertaintyResult result;
    UncertaintyResultPrivate &r = *result.d;
    std::vector<int> wanted = r.begin(UncertaintyResult::MonteCarlo, options, figures);
    std::sort(wanted.begin(), wanted.end());
    r.status = options.check();
    if (r.status == MeasureOk)
        r.status = model.check(spectrum, &r.failedComponent);
    if (r.status != MeasureOk)
        return result;
    const SpectralUncertainty repaired = model.repaired(&r.repair);
    const PreparedUncertainty prepared(spectrum, repaired);
    const int groups = groupsOf(wanted);
    const int nf = int(wanted.size());

    // The figures of the spectrum itself: a figure undefined there stays
    // undefined (its own failure), and its value centres the sums.
    FigureValues base;
    evaluateFigures(spectrum, groups, options, base);
    std::vector<double> centre(nf);
    for (int q = 0; q < nf; ++q) {
        const int f = wanted[q];
        r.defined[f] = base.defined[f];
        r.flag[f] = base.flag[f];
        r.estimate[f] = base.value[f];
        centre[q] = base.defined[f] ? base.value[f] : 0.0;
    }
    if (nf == 0)
        return result;

    const bool adaptive = options.significantDigits() > 0;
    const qint64 total = adaptive ? options.maximumTrials() : options.trials();
    const int batch = adaptive ? options.batchSize() : int(std::min<qint64>(options.batchSize(), total));
    int threads = options.threads() > 0 ? options.threads() : int(std::thread::hardware_concurrency());
    threads = std::max(threads, 1);

    const TrialFigures trialFigures(prepared, groups, wanted, options);
    // One scratch per worker, kept across the batches.
    std::vector<TrialScratch> scratches(std::size_t(std::max(1, threads)));
    std::vector<double> values(std::size_t(batch) * nf);
    std::vector<char> ok(std::size_t(batch) * nf);
    BlockSums sums;
    sums.reset(nf);
    std::vector<BatchSummary> summaries;
    if (options.keepsDraws())
        r.draws.assign(FigureCount, {});
    qint64 done = 0;
    bool converged = !adaptive;

    while (done < total) {
        const int size = int(std::min<qint64>(batch, total - done));
        const int blocks = (size + kBlock - 1) / kBlock;
        std::vector<BlockSums> blockSums(blocks);
        const int workers = std::min(threads, blocks);
        // Each worker takes the next block not yet taken: on a machine
        // shared with other work a thread that is held up takes fewer
        // blocks instead of holding up the batch. Which worker runs a block
        // changes nothing in its sums, and the blocks are added in order.
        std::atomic<int> nextBlock{0};
        auto fill = [&](int worker) {
            TrialScratch &scratch = scratches[worker];
            const FigureValues &out = scratch.out;
            for (int b = nextBlock.fetch_add(1, std::memory_order_relaxed); b < blocks;
                 b = nextBlock.fetch_add(1, std::memory_order_relaxed)) {
                BlockSums &bs = blockSums[b];
                bs.reset(nf);
                const int first = b * kBlock;
                const int last = std::min(size, first + kBlock);
                for (int i = first; i < last; ++i) {
                    TrialNormals normals(options.seed(), std::uint64_t(done + i));
                    prepared.draw(normals, scratch.amplitudes, scratch.shifted);
                    trialFigures.evaluate(scratch);
                    double *v = values.data() + std::size_t(i) * nf;
                    char *o = ok.data() + std::size_t(i) * nf;
                    for (int q = 0; q < nf; ++q) {
                        v[q] = out.value[wanted[q]] - centre[q];
                        o[q] = out.defined[wanted[q]];
                    }
                    for (int p = 0; p < nf; ++p) {
                        if (!o[p])
                            continue;
                        for (int q = 0; q < nf; ++q) {
                            if (!o[q])
                                continue;
                            const std::size_t pq = std::size_t(p) * nf + q;
                            ++bs.count[pq];
                            bs.first[pq] += v[p];
                            bs.product[pq] += v[p] * v[q];
                        }
                    }
                }
            }
        };
        runWorkers(workers, fill);
        BlockSums batchSums;
        batchSums.reset(nf);
        for (const BlockSums &bs : blockSums)
            batchSums.add(bs);
        sums.add(batchSums);

        BatchSummary summary;
        summary.mean.resize(nf);
        summary.u.resize(nf);
        summary.low.resize(nf);
        summary.high.resize(nf);
        // Each figure's sort and intervals on the worker of its index: every
        // figure writes only its own entries.
        auto summarise = [&](int q) {
            const std::size_t qq = std::size_t(q) * nf + q;
            const double n = double(batchSums.count[qq]);
            const double mean = n > 0 ? batchSums.first[qq] / n : 0.0;
            summary.mean[q] = centre[q] + mean;
            summary.u[q] = n > 1 ? std::sqrt(std::max(0.0, (batchSums.product[qq] - n * mean * mean) / (n - 1))) : 0.0;
            std::vector<double> column;
            column.reserve(size);
            for (int i = 0; i < size; ++i)
                if (ok[std::size_t(i) * nf + q])
                    column.push_back(centre[q] + values[std::size_t(i) * nf + q]);
            const int f = wanted[q];
            r.undefined[f] += size - qint64(column.size());
            if (options.keepsDraws())
                r.draws[f].insert(r.draws[f].end(), column.begin(), column.end());
            if (column.size() >= 2) {
                const Interval in = coverage(column, r.p);
                summary.low[q] = in.symmetricLow;
                summary.high[q] = in.symmetricHigh;
                r.symmetricLow[f] += in.symmetricLow;
                r.symmetricHigh[f] += in.symmetricHigh;
                r.shortestLow[f] += in.shortestLow;
                r.shortestHigh[f] += in.shortestHigh;
            } else {
                summary.low[q] = summary.high[q] = summary.mean[q];
            }
        };
        const int sorters = std::min(threads, nf);
        runWorkers(sorters, [&](int worker) {
            for (int q = worker; q < nf; q += sorters)
                summarise(q);
        });
        summaries.push_back(std::move(summary));
        done += size;

        if (adaptive && summaries.size() >= 2) {
            // GUM S1 7.9.4: stable when twice the standard deviation of the
            // batch means of y, u(y), y_low and y_high is within δ.
            const double h = double(summaries.size());
            bool stable = true;
            for (int q = 0; q < nf && stable; ++q) {
                if (!r.defined[wanted[q]])
                    continue;
                const std::size_t qq = std::size_t(q) * nf + q;
                const double n = double(sums.count[qq]);
                const double mean = n > 0 ? sums.first[qq] / n : 0.0;
                const double u = n > 1 ? std::sqrt(std::max(0.0, (sums.product[qq] - n * mean * mean) / (n - 1))) : 0.0;
                // A figure the model leaves unmoved (to rounding) is stable.
                if (u <= 1e-12 * std::max(1.0, std::fabs(centre[q])))
                    continue;
                const double delta = tolerance(u, options.significantDigits());
                auto spread = [&](std::vector<double> BatchSummary::*member) {
                    double m1 = 0.0, m2 = 0.0;
                    for (const BatchSummary &s : summaries)
                        m1 += (s.*member)[q];
                    m1 /= h;
                    for (const BatchSummary &s : summaries)
                        m2 += ((s.*member)[q] - m1) * ((s.*member)[q] - m1);
                    return std::sqrt(m2 / (h * (h - 1.0)));
                };
                for (auto member : {&BatchSummary::mean, &BatchSummary::u, &BatchSummary::low, &BatchSummary::high})
                    if (2.0 * spread(member) > delta)
                        stable = false;
            }
            if (stable) {
                converged = true;
                break;
            }
        }
    }

    r.trials = done;
    const double h = double(summaries.size());
    for (int p = 0; p < nf; ++p) {
        const int f = wanted[p];
        r.symmetricLow[f] /= h;
        r.symmetricHigh[f] /= h;
        r.shortestLow[f] /= h;
        r.shortestHigh[f] /= h;
        const std::size_t pp = std::size_t(p) * nf + p;
        if (sums.count[pp] < 2)
            r.defined[f] = false;
        if (r.defined[f])
            r.estimate[f] = centre[p] + sums.first[pp] / double(sums.count[pp]);
        for (int q = 0; q < nf; ++q) {
            const std::size_t pq = std::size_t(p) * nf + q;
            const std::size_t qp = std::size_t(q) * nf + p;
            const double n = double(sums.count[pq]);
            r.cov(f, wanted[q]) = n > 1 ? (sums.product[pq] - sums.first[pq] * sums.first[qp] / n) / (n - 1)
                                        : UncertaintyResultPrivate::nan();
        }
    }
    if (!converged)
        r.status = MeasureNotConverged;
    return result;
}

} // namespace Lumetra
