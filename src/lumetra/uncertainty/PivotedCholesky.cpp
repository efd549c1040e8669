#include "lumetra/uncertainty/PivotedCholesky_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumetra {
namespace UncertaintyDetail {

PivotedCholesky pivotedCholesky(const std::vector<double> &a, int n, double relativeTolerance)
{
    PivotedCholesky out;
    if (n <= 0)
        return out;
    auto entry = [&](int i, int j) { return i <= j ? a[std::size_t(i) * n + j] : a[std::size_t(j) * n + i]; };
    std::vector<double> diagonal(n);
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        diagonal[i] = entry(i, i);
        largest = std::max(largest, std::fabs(diagonal[i]));
    }
    std::vector<char> used(n, 0);
    // Columns of the factor, each n long, appended as they are found.
    std::vector<std::vector<double>> columns;
    const double stop = relativeTolerance * largest;
    for (int k = 0; k < n; ++k) {
        int j = -1;
        for (int i = 0; i < n; ++i)
            if (!used[i] && (j < 0 || diagonal[i] > diagonal[j]))
                j = i;
        if (j < 0 || !(diagonal[j] > stop) || diagonal[j] <= 0.0)
            break;
        used[j] = 1;
        out.pivots.push_back(j);
        std::vector<double> column(n, 0.0);
        const double pivot = std::sqrt(diagonal[j]);
        column[j] = pivot;
        for (int i = 0; i < n; ++i) {
            if (used[i])
                continue;
            double s = entry(i, j);
            for (const std::vector<double> &c : columns)
                s -= c[i] * c[j];
            column[i] = s / pivot;
            diagonal[i] -= column[i] * column[i];
        }
        columns.push_back(std::move(column));
    }
    out.rank = int(columns.size());
    for (int i = 0; i < n; ++i)
        if (!used[i])
            out.pivots.push_back(i);
    out.factor.assign(std::size_t(n) * out.rank, 0.0);
    for (int k = 0; k < out.rank; ++k)
        for (int i = 0; i < n; ++i)
            out.factor[std::size_t(i) * out.rank + k] = columns[k][i];

    // The remainder of a semidefinite matrix is as small as its pivots; allow
    // for rounding of sums of n terms.
    const double allowed = 2.0 * stop + 64.0 * n * std::numeric_limits<double>::epsilon() * largest;
    for (int i = 0; i < n && out.semidefinite; ++i) {
        if (used[i])
            continue;
        if (diagonal[i] < -allowed)
            out.semidefinite = false;
        for (int j = i + 1; j < n && out.semidefinite; ++j) {
            if (used[j])
                continue;
            double s = entry(i, j);
            for (const std::vector<double> &c : columns)
                s -= c[i] * c[j];
            if (std::fabs(s) > allowed)
                out.semidefinite = false;
        }
    }
    return out;
}

} // namespace UncertaintyDetail
} // namespace Lumetra
