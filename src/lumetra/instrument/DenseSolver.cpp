#include "DenseSolver_p.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace Lumetra {
namespace DenseSolver {

namespace {

// Panel width of the blocked decomposition: the panel rows of U stay in the
// second-level cache while the rows below stream past them.
constexpr int kPanelWidth = 64;
// Columns of the inverse one worker solves at a time.
constexpr int kSolveBlock = 128;

} // namespace

int workerThreads(double operations)
{
    constexpr double kOperationsPerThread = 2e6;
    unsigned hardware = std::thread::hardware_concurrency();
    if (hardware == 0)
        hardware = 1;
    double wanted = std::floor(operations / kOperationsPerThread);
    if (!(wanted >= 1.0))
        return 1;
    return int(std::min<double>(hardware, wanted));
}

void parallelFor(int first, int last, int threads, const std::function<void(int, int)> &body)
{
    const int count = last - first;
    if (count <= 0)
        return;
    threads = std::max(1, std::min(threads, count));
    if (threads == 1) {
        body(first, last);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    int begin = first;
    int started = 0;
    for (int t = 0; t < threads - 1; ++t) {
        const int end = first + int((long long)count * (t + 1) / threads);
        try {
            workers.emplace_back(body, begin, end);
        } catch (const std::system_error &) {
            break; // no thread to be had: the caller's thread does the rest
        }
        begin = end;
        ++started;
    }
    body(begin, last);
    for (std::thread &worker : workers)
        worker.join();
    (void)started;
}

bool leastSquares(std::vector<double> a, std::vector<double> b, int m, int n, std::vector<double> &x,
                  double &conditionRatio, double minimumDiagonalRatio)
{
    conditionRatio = 0.0;
    if (m < n || n <= 0 || int(a.size()) != m * n || int(b.size()) != m)
        return false;
    std::vector<double> diagonal(size_t(n), 0.0);
    for (int k = 0; k < n; ++k) {
        double norm = 0.0;
        for (int i = k; i < m; ++i)
            norm = std::hypot(norm, a[size_t(i) * n + k]);
        if (!(norm > 0.0) || !std::isfinite(norm))
            return false;
        const double alpha = a[size_t(k) * n + k] > 0 ? -norm : norm;
        // v = column k below the diagonal minus alpha e_k, stored in place.
        a[size_t(k) * n + k] -= alpha;
        double vnorm2 = 0.0;
        for (int i = k; i < m; ++i)
            vnorm2 += a[size_t(i) * n + k] * a[size_t(i) * n + k];
        if (vnorm2 > 0.0) {
            for (int j = k + 1; j < n; ++j) {
                double dot = 0.0;
                for (int i = k; i < m; ++i)
                    dot += a[size_t(i) * n + k] * a[size_t(i) * n + j];
                const double f = 2.0 * dot / vnorm2;
                for (int i = k; i < m; ++i)
                    a[size_t(i) * n + j] -= f * a[size_t(i) * n + k];
            }
            double dot = 0.0;
            for (int i = k; i < m; ++i)
                dot += a[size_t(i) * n + k] * b[size_t(i)];
            const double f = 2.0 * dot / vnorm2;
            for (int i = k; i < m; ++i)
                b[size_t(i)] -= f * a[size_t(i) * n + k];
        }
        diagonal[size_t(k)] = alpha;
    }
    double largest = 0.0, smallest = INFINITY;
    for (double d : diagonal) {
        largest = std::max(largest, std::fabs(d));
        smallest = std::min(smallest, std::fabs(d));
    }
    conditionRatio = largest > 0.0 ? smallest / largest : 0.0;
    if (!(conditionRatio >= minimumDiagonalRatio))
        return false;
    std::vector<double> solution(size_t(n), 0.0);
    for (int k = n - 1; k >= 0; --k) {
        double s = b[size_t(k)];
        for (int j = k + 1; j < n; ++j)
            s -= a[size_t(k) * n + j] * solution[size_t(j)];
        solution[size_t(k)] = s / diagonal[size_t(k)];
    }
    for (double v : solution)
        if (!std::isfinite(v))
            return false;
    x = std::move(solution);
    return true;
}

bool invert(std::vector<double> &a, int n, int threads)
{
    if (n <= 0 || a.size() != size_t(n) * size_t(n))
        return false;
    const size_t N = size_t(n);
    std::vector<int> permutation(N);
    for (int i = 0; i < n; ++i)
        permutation[size_t(i)] = i;

    for (int k0 = 0; k0 < n; k0 += kPanelWidth) {
        const int k1 = std::min(n, k0 + kPanelWidth);
        // Panel: columns k0..k1-1 factorised with row pivoting; the swaps
        // move whole rows, so the permutation is applied once here.
        for (int k = k0; k < k1; ++k) {
            int pivot = k;
            double best = std::fabs(a[N * k + k]);
            for (int i = k + 1; i < n; ++i) {
                const double v = std::fabs(a[N * i + k]);
                if (v > best) {
                    best = v;
                    pivot = i;
                }
            }
            if (!(best > 0.0) || !std::isfinite(best))
                return false;
            if (pivot != k) {
                std::swap_ranges(a.begin() + long(N * k), a.begin() + long(N * k + N), a.begin() + long(N * pivot));
                std::swap(permutation[size_t(k)], permutation[size_t(pivot)]);
            }
            const double inverse = 1.0 / a[N * k + k];
            for (int i = k + 1; i < n; ++i) {
                double &l = a[N * i + k];
                l *= inverse;
                if (l != 0.0) {
                    double *row = &a[N * i];
                    const double *pivotRow = &a[N * k];
                    for (int j = k + 1; j < k1; ++j)
                        row[j] -= l * pivotRow[j];
                }
            }
        }
        if (k1 == n)
            break;
        // U12 = L11^-1 A12.
        for (int k = k0; k < k1; ++k)
            for (int r = k + 1; r < k1; ++r) {
                const double l = a[N * r + k];
                if (l == 0.0)
                    continue;
                double *row = &a[N * r];
                const double *pivotRow = &a[N * k];
                for (int j = k1; j < n; ++j)
                    row[j] -= l * pivotRow[j];
            }
        // A22 -= L21 U12, rows spread over the workers.
        parallelFor(k1, n, threads, [&a, N, n, k0, k1](int first, int last) {
            for (int i = first; i < last; ++i) {
                double *row = &a[N * i];
                for (int k = k0; k < k1; ++k) {
                    const double l = row[k];
                    if (l == 0.0)
                        continue;
                    const double *pivotRow = &a[N * k];
                    for (int j = k1; j < n; ++j)
                        row[j] -= l * pivotRow[j];
                }
            }
        });
    }

    // X = U^-1 L^-1 P, solved for blocks of columns on the workers; each
    // worker writes only its own columns of the result.
    std::vector<double> inverse(N * N, 0.0);
    const int blocks = (n + kSolveBlock - 1) / kSolveBlock;
    bool finite = true;
    std::vector<char> blockFinite(size_t(blocks), 1);
    parallelFor(0, blocks, threads, [&](int firstBlock, int lastBlock) {
        std::vector<double> b;
        for (int block = firstBlock; block < lastBlock; ++block) {
            const int c0 = block * kSolveBlock;
            const int w = std::min(kSolveBlock, n - c0);
            b.assign(N * size_t(w), 0.0);
            int firstRow = n;
            for (int i = 0; i < n; ++i) {
                const int c = permutation[size_t(i)] - c0;
                if (c >= 0 && c < w) {
                    b[size_t(i) * w + c] = 1.0;
                    firstRow = std::min(firstRow, i);
                }
            }
            // Rows above the block's first unit stay zero through the
            // forward substitution (without row swaps, the block's own
            // diagonal): start there, which saves a third of the work.
            for (int i = firstRow + 1; i < n; ++i) {
                double *bi = &b[size_t(i) * w];
                const double *li = &a[N * i];
                for (int k = firstRow; k < i; ++k) {
                    const double l = li[k];
                    if (l == 0.0)
                        continue;
                    const double *bk = &b[size_t(k) * w];
                    for (int c = 0; c < w; ++c)
                        bi[c] -= l * bk[c];
                }
            }
            for (int i = n - 1; i >= 0; --i) {
                double *bi = &b[size_t(i) * w];
                const double *ui = &a[N * i];
                for (int k = i + 1; k < n; ++k) {
                    const double u = ui[k];
                    if (u == 0.0)
                        continue;
                    const double *bk = &b[size_t(k) * w];
                    for (int c = 0; c < w; ++c)
                        bi[c] -= u * bk[c];
                }
                const double d = 1.0 / ui[i];
                for (int c = 0; c < w; ++c)
                    bi[c] *= d;
            }
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < w; ++c) {
                    const double v = b[size_t(i) * w + c];
                    if (!std::isfinite(v))
                        blockFinite[size_t(block)] = 0;
                    inverse[N * i + size_t(c0 + c)] = v;
                }
        }
    });
    for (char f : blockFinite)
        finite = finite && f;
    if (!finite)
        return false;
    a = std::move(inverse);
    return true;
}

} // namespace DenseSolver
} // namespace Lumetra
