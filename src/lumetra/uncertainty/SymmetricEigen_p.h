#ifndef LUMETRA_UNCERTAINTY_SYMMETRICEIGEN_P_H
#define LUMETRA_UNCERTAINTY_SYMMETRICEIGEN_P_H

// Private to Lumetra1: not installed.

#include <vector>

namespace Lumetra {
namespace UncertaintyDetail {

// Eigenvalues and eigenvectors of a real symmetric n × n matrix held row by
// row, by the cyclic Jacobi method (Golub & Van Loan, Matrix Computations,
// 4th ed., 8.5): slow for large n (n³ per sweep) but accurate to the last
// digits for the small and medium matrices of the uncertainty models (the
// figures' intermediate covariances, correlation matrices of a few hundred
// wavelengths). vectors holds eigenvector k in column k (row-major), the
// values in descending order. Only the upper triangle of a is read.
struct SymmetricEigen {
    std::vector<double> values;
    std::vector<double> vectors;
};

SymmetricEigen symmetricEigen(const std::vector<double> &a, int n);

// The nearest symmetric positive semidefinite matrix in the Frobenius norm
// of the symmetric part of a (Higham, Linear Algebra Appl. 103 (1988) 103):
// its negative eigenvalues set to zero.
std::vector<double> nearestSemidefinite(const std::vector<double> &a, int n);

// The nearest correlation matrix (symmetric, semidefinite, unit diagonal) by
// Higham's alternating projections with Dykstra's correction (IMA J. Numer.
// Anal. 22 (2002) 329), stopped after maximumIterations or when an iteration
// moves less than 1e-10; the result is clipped to semidefinite and its
// diagonal scaled to one at the end, so it is valid even when stopped early.
std::vector<double> nearestCorrelation(const std::vector<double> &a, int n, int maximumIterations = 100);

// Frobenius norm of a - b.
double frobeniusDistance(const std::vector<double> &a, const std::vector<double> &b);

} // namespace UncertaintyDetail
} // namespace Lumetra

#endif // LUMETRA_UNCERTAINTY_SYMMETRICEIGEN_P_H
