#ifndef LUMETRA_INSTRUMENT_DENSESOLVER_P_H
#define LUMETRA_INSTRUMENT_DENSESOLVER_P_H

// Dense linear algebra of the instrument chain: small least-squares fits and
// the inversion of the stray-light system. Not installed.

#include <functional>
#include <vector>

namespace Lumetra {
namespace DenseSolver {

/// Solves min |A x - b| for A of m rows and n columns (row-major, m >= n) by
/// Householder QR. Returns false, x untouched, when A has a zero column or
/// its R factor has a diagonal ratio (smallest / largest) below
/// minimumDiagonalRatio; conditionRatio receives that ratio either way.
bool leastSquares(std::vector<double> a, std::vector<double> b, int m, int n, std::vector<double> &x,
                  double &conditionRatio, double minimumDiagonalRatio = 1e-12);

/// Inverts the n x n row-major matrix a in place by LU decomposition with
/// partial pivoting (blocked, the trailing updates and the solves spread over
/// up to `threads` worker threads; 1 runs on the caller's thread). Returns
/// false, a unspecified, when a pivot is zero or not finite.
bool invert(std::vector<double> &a, int n, int threads);

/// The number of worker threads worth using for a job of the given size
/// (1 below a few hundred thousand operations per thread).
int workerThreads(double operations);

/// Calls body(begin, end) over [first, last) split into at most `threads`
/// contiguous ranges, on worker threads joined before return; runs serially
/// when a thread cannot be started.
void parallelFor(int first, int last, int threads, const std::function<void(int, int)> &body);

} // namespace DenseSolver
} // namespace Lumetra

#endif // LUMETRA_INSTRUMENT_DENSESOLVER_P_H
