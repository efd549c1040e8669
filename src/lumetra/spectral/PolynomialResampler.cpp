#include "PolynomialResampler_p.h"

#include <lumetra/spectral/Spectrum.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <cmath>
#include <vector>

namespace Lumetra {

namespace {

// A target closer than this (in steps of the source) to a node takes the
// node's value exactly.
constexpr double kOnNode = 1e-9;

// Where a target lies on the source grid, in steps from its first node.
struct Grid {
    double start;
    double end;
    double inverseDelta;
    int nodes;

    bool contains(double w) const { return w >= start && w <= end; }
    // w inside the source: at most nodes - 1 (an end off the grid).
    double position(double w) const { return std::min((w - start) * inverseDelta, double(nodes - 1)); }
};

Grid gridOf(const Spectrum &source)
{
    return Grid{source.start(), source.end(), 1.0 / source.delta(), source.length()};
}

// The node a position lies on, or -1.
int nodeAt(double pos)
{
    const int k = int(pos + 0.5);
    return std::fabs(pos - k) < kOnNode ? k : -1;
}

} // namespace

namespace {

// Targets start + i·delta with i in [begin, end) lie inside the source.
struct TargetRange {
    int begin = 0;
    int end = 0;
};

TargetRange insideTargets(const Grid &grid, double start, double delta, int count)
{
    // A guess from the quotients, then settled by the same test the linear
    // kernel applies to each target.
    const auto clampIndex = [count](double q) { return q <= 0.0 ? 0 : q >= count ? count : int(q); };
    TargetRange r;
    r.begin = clampIndex(std::ceil((grid.start - start) / delta));
    while (r.begin > 0 && grid.contains(start + (r.begin - 1) * delta))
        --r.begin;
    while (r.begin < count && !grid.contains(start + r.begin * delta))
        ++r.begin;
    r.end = std::max(r.begin, clampIndex(std::floor((grid.end - start) / delta) + 1.0));
    while (r.end > r.begin && !grid.contains(start + (r.end - 1) * delta))
        --r.end;
    while (r.end < count && grid.contains(start + r.end * delta))
        ++r.end;
    return r;
}

// The Lagrange polynomial through the values y of nodes 0 ... nodes - 1 in
// monomial form on u = t - origin (unit spacing): Newton's forward
// differences c_k = Δ^k y_0 / k!, then c0 + t (c1 + (t - 1) (c2 + ...))
// multiplied out. Only used to build the basis of the kernel below.
template <int N, typename Array>
void windowPolynomial(const double *y, int nodes, int origin, Array &newton, Array &monomial)
{
    if constexpr (N > 0)
        nodes = N;
#pragma GCC unroll 8
    for (int j = 0; j < nodes; ++j)
        newton[j] = y[j];
#pragma GCC unroll 8
    for (int k = 1; k < nodes; ++k) {
        const double inverse = 1.0 / k; // folded to a constant when unrolled
#pragma GCC unroll 8
        for (int j = nodes - 1; j >= k; --j)
            newton[j] = (newton[j] - newton[j - 1]) * inverse;
    }
#pragma GCC unroll 8
    for (int j = 0; j < nodes; ++j)
        monomial[j] = 0.0;
    monomial[0] = newton[nodes - 1];
#pragma GCC unroll 8
    for (int k = nodes - 2; k >= 0; --k) {
        // monomial · (u − (k − origin)) + c_k
        const double shift = k - origin;
#pragma GCC unroll 8
        for (int j = nodes - 1 - k; j >= 1; --j)
            monomial[j] = monomial[j - 1] - shift * monomial[j];
        monomial[0] = newton[k] - shift * monomial[0];
    }
}

template <int M>
void lagrangeKernel(const double *s, const Grid &grid, int m, double start, double delta, TargetRange range,
                    double *out)
{
    const int nodes = M > 0 ? M : m;
    using Array = typename std::conditional<(M > 0), std::array<double, (M > 0 ? M : 1)>, std::vector<double>>::type;
    Array a{}, values{};
    if constexpr (M == 0) {
        a.resize(nodes);
        values.resize(nodes);
    }
    const int lastFirst = grid.nodes - nodes;
    const double half = 0.5 * (nodes - 1) - 0.5;
    const int origin = (nodes - 1) / 2;
    // The polynomial's coefficients are linear in the window's values: the
    // matrix of that map (column k: the polynomial of the k-th unit vector)
    // is worked out once, so that each window costs one matrix product of
    // independent terms.
    using Basis =
        typename std::conditional<(M > 0), std::array<double, (M > 0 ? M * M : 1)>, std::vector<double>>::type;
    const auto makeBasis = [=] {
        Basis b{};
        Array n{}, c{};
        if constexpr (M == 0) {
            b.resize(nodes * nodes);
            n.resize(nodes);
            c.resize(nodes);
        }
        std::vector<double> unit(nodes, 0.0);
        for (int k = 0; k < nodes; ++k) {
            unit[k] = 1.0;
            windowPolynomial<M>(unit.data(), nodes, origin, n, c);
            for (int j = 0; j < nodes; ++j)
                b[j * nodes + k] = c[j];
            unit[k] = 0.0;
        }
        return b;
    };
    // For the fixed counts the matrix is built once (a static local: safe
    // under concurrent first use) and never changed.
    static const Basis fixedBasis = M > 0 ? makeBasis() : Basis{};
    const Basis basis = M > 0 ? fixedBasis : makeBasis();

    int i = range.begin;
    while (i < range.end) {
        double pos = grid.position(start + i * delta);
        // The nodes nearest to pos: for an even count those around its
        // interval, for an odd count those around its nearest node; shifted
        // inwards at the ends of the source. A target within kOnNode below a
        // window's edge belongs to the next window, as the limit below says.
        const double firstPosition = pos - half + kOnNode;
        const int first = std::min(firstPosition > 0.0 ? int(firstPosition) : 0, lastFirst);
        // Inside a window that is not shifted at an end, the one node a
        // target can fall on is its centre, first + (nodes - 1) / 2: the
        // polynomial is written about it and takes the node's value there
        // exactly.
        const int centre = first + origin;
        const double *y = s + first;
#pragma GCC unroll 8
        for (int k = 0; k < nodes; ++k)
            values[k] = y[k];
#pragma GCC unroll 8
        for (int j = 0; j < nodes; ++j) {
            double sum = 0.0;
#pragma GCC unroll 8
            for (int k = 0; k < nodes; ++k)
                sum += basis[j * nodes + k] * values[k];
            a[j] = sum;
        }
        a[0] = s[centre];
        // A window shifted at an end may hold targets on its other nodes.
        const bool shifted = first == 0 || first == lastFirst;
        // The window holds until the target comes within kOnNode of its
        // upper edge (the last window to the end).
        const double limit = first == lastFirst ? double(grid.nodes) : first + half + 1.0 - kOnNode;
        const auto horner = [&](double u) {
            if constexpr (M == 6) {
                // Estrin's scheme: three independent pairs, a shorter chain.
                const double u2 = u * u;
                return (a[0] + a[1] * u) + u2 * ((a[2] + a[3] * u) + u2 * (a[4] + a[5] * u));
            }
            double r = a[nodes - 1];
#pragma GCC unroll 8
            for (int k = nodes - 2; k >= 0; --k)
                r = r * u + a[k];
            return r;
        };
        if (shifted) {
            do {
                const int node = nodeAt(pos - first);
                out[i] = node >= 0 ? s[first + node] : horner(pos - centre);
                if (++i >= range.end)
                    break;
                pos = grid.position(start + i * delta);
            } while (pos < limit);
        } else {
            do {
                const double u = pos - centre;
                out[i] = horner(std::fabs(u) < kOnNode ? 0.0 : u);
                if (++i >= range.end)
                    break;
                pos = grid.position(start + i * delta);
            } while (pos < limit);
        }
    }
}

} // namespace

QVector<double> PolynomialResampler::lagrange(int order, const Spectrum &source, double start, double delta, int count)
{
    QVector<double> values(count > 0 ? count : 0);
    const Grid grid = gridOf(source);
    if (count <= 0 || grid.nodes <= 0 || order < 1)
        return values;
    const double *s = &source.at(0);
    // Nodes per target; order + 1 would overflow for INT_MAX.
    const int m = order >= grid.nodes ? grid.nodes : order + 1;
    const TargetRange range = insideTargets(grid, start, delta, count);
    double *out = values.data();
    switch (m) {
    case 3:
        lagrangeKernel<3>(s, grid, m, start, delta, range, out);
        break;
    case 4:
        lagrangeKernel<4>(s, grid, m, start, delta, range, out);
        break;
    case 6:
        lagrangeKernel<6>(s, grid, m, start, delta, range, out);
        break;
    default:
        lagrangeKernel<0>(s, grid, m, start, delta, range, out);
        break;
    }
    return values;
}

QVector<double> PolynomialResampler::sprague(const Spectrum &source, double start, double delta, int count)
{
    const Grid grid = gridOf(source);
    constexpr int kNodes = 6;
    if (grid.nodes < kNodes)
        return lagrange(std::max(grid.nodes - 1, 1), source, start, delta, count);
    QVector<double> values(count > 0 ? count : 0);
    if (count <= 0)
        return values;

    // The source with two nodes extrapolated at each end by the boundary
    // coefficients of CIE 167:2005, Table V (each row sums to 209); they
    // reproduce straight lines, not higher polynomials.
    const int n = grid.nodes;
    std::vector<double> p(n + 4);
    const double *s = &source.at(0);
    std::copy(s, s + n, p.begin() + 2);
    p[0] = (884 * s[0] - 1960 * s[1] + 3033 * s[2] - 2648 * s[3] + 1080 * s[4] - 180 * s[5]) / 209.0;
    p[1] = (508 * s[0] - 540 * s[1] + 488 * s[2] - 367 * s[3] + 144 * s[4] - 24 * s[5]) / 209.0;
    const double *e = s + n - 6; // the last six nodes
    p[n + 2] = (-24 * e[0] + 144 * e[1] - 367 * e[2] + 488 * e[3] - 540 * e[4] + 508 * e[5]) / 209.0;
    p[n + 3] = (-180 * e[0] + 1080 * e[1] - 2648 * e[2] + 3033 * e[3] - 1960 * e[4] + 884 * e[5]) / 209.0;

    constexpr double kTwentyFourth = 1.0 / 24.0;
    double *out = values.data();
    const TargetRange range = insideTargets(grid, start, delta, count);
    // Targets within kOnNode of a node start the interval above it, where
    // x = 0 gives the node's value a0 exactly; those at the last node take
    // it after the loop.
    const double lastInterval = n - 1 - kOnNode;
    int i = range.begin;
    while (i < range.end) {
        double pos = grid.position(start + i * delta);
        if (pos >= lastInterval)
            break;
        const int l = std::min(int(pos + kOnNode), n - 2); // interval [l, l + 1]
        // Nodes l - 2 ... l + 3 of the source are p[l] ... p[l + 5].
        // CIE 167:2005: the coefficients of Sprague's quintic
        // a0 + a1 x + ... + a5 x^5 on the interval, from its six nodes.
        const double *q = p.data() + l;
        const double a0 = q[2];
        const double a1 = (2 * q[0] - 16 * q[1] + 16 * q[3] - 2 * q[4]) * kTwentyFourth;
        const double a2 = (-q[0] + 16 * q[1] - 30 * q[2] + 16 * q[3] - q[4]) * kTwentyFourth;
        const double a3 = (-9 * q[0] + 39 * q[1] - 70 * q[2] + 66 * q[3] - 33 * q[4] + 7 * q[5]) * kTwentyFourth;
        const double a4 = (13 * q[0] - 64 * q[1] + 126 * q[2] - 124 * q[3] + 61 * q[4] - 12 * q[5]) * kTwentyFourth;
        const double a5 = (-5 * q[0] + 25 * q[1] - 50 * q[2] + 50 * q[3] - 25 * q[4] + 5 * q[5]) * kTwentyFourth;
        const double limit = std::min(l + 1.0 - kOnNode, lastInterval);
        do {
            double x = pos - l;
            x = std::fabs(x) < kOnNode ? 0.0 : x;
            out[i] = a0 + x * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5))));
            if (++i >= range.end)
                break;
            pos = grid.position(start + i * delta);
        } while (pos < limit);
    }
    for (; i < range.end; ++i)
        out[i] = s[n - 1];
    return values;
}

} // namespace Lumetra
