#ifndef LUMETRA_UNCERTAINTY_PIVOTEDCHOLESKY_P_H
#define LUMETRA_UNCERTAINTY_PIVOTEDCHOLESKY_P_H

// Private to Lumetra1: not installed.

#include <vector>

namespace Lumetra {
namespace UncertaintyDetail {

// The Cholesky factorisation with complete (diagonal) pivoting of a
// symmetric positive semidefinite n × n matrix, stopped once every remaining
// pivot is at most relativeTolerance times the largest diagonal entry
// (Higham, "Analysis of the Cholesky decomposition of a semi-definite
// matrix", 1990; Accuracy and Stability of Numerical Algorithms, 10.3). It
// gives a factor F of n × rank with F Fᵀ = A to that tolerance at n·rank²
// cost, so smooth correlations factor into a few columns.
//
// semidefinite is false when the remainder left after stopping is not
// negligible (a negative pivot or a large off-diagonal entry): A is then not
// positive semidefinite within the tolerance.
struct PivotedCholesky {
    int rank = 0;
    std::vector<int> pivots;    // the rows in pivot order (first rank of them pivoted)
    std::vector<double> factor; // n × rank, row-major, rows in the matrix's own order
    bool semidefinite = true;
};

// Only the upper triangle of a (row-major) is read.
PivotedCholesky pivotedCholesky(const std::vector<double> &a, int n, double relativeTolerance);

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_PIVOTEDCHOLESKY_P_H
