#include "lumetra/internal/ObserverIntegral_p.h"

#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/GridTableCache_p.h"

#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/StandardTables.h>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <new>
#include <cstdint>

namespace Lumetra {
namespace Internal {

namespace {

// Integrals of a spectrum against x̄, ȳ, z̄ of one observer, each as
// Spectrum::integral(spectrum * table) gives it.
//
// The product of two spectra brings the table onto the spectrum's grid with
// Interpolation::linear (zero outside the table's range) and multiplies
// sample by sample; the integral is delta times the sum. Done literally that
// builds three resampled tables and three products. This walks the grid
// once instead and repeats the resampler's arithmetic in the same order, so
// the results are bit for bit those of the literal products (the tests
// compare them):
//   - the target wavelength w advances by repeated addition of delta;
//   - the lower table node f advances by repeated addition of the table
//     step, and a target on a node takes the lower segment (weight 1);
//   - the value is s[l] + (w - f) / step * (s[l + 1] - s[l]).
// The three tables of an observer share one grid, so the node search and
// the weight serve all three. The standard tables' grids have integral
// start and step (in nm), so every running sum f is an exact integer: a
// spectrum on whole nanometres that are nodes of the table (1 nm or 5 nm
// steps) lands on nodes, where the interpolation gives the node value
// exactly, and a step that is a power of two (the
// 1 nm tables) divides exactly as a multiplication.

constexpr double kExactIntegerLimit = 4503599627370496.0; // 2^52

bool isWhole(double value)
{
    return std::floor(value) == value && std::fabs(value) < kExactIntegerLimit;
}

// The common grid of an observer's three tables, with what the walk needs.
class TableGrid
{
public:
    TableGrid() = default;
    explicit TableGrid(const Spectrum &table)
        : m_start(table.start())
        , m_end(table.end())
        , m_step(table.delta())
        , m_lastNode(table.length() - 1)
    {
        // Each running sum start + step + … + step is then exactly start + l * step.
        m_integral = m_step > 0.0 && isWhole(m_start) && isWhole(m_step) && isWhole(m_end + m_step);
        int exponent = 0;
        m_powerOfTwo = std::frexp(m_step, &exponent) == 0.5;
        m_inverseStep = 1.0 / m_step;
    }

    double start() const { return m_start; }
    double end() const { return m_end; }
    double step() const { return m_step; }
    int lastNode() const { return m_lastNode; }
    bool integral() const { return m_integral; }

    // (w - f) / step, exactly as divided.
    double weight(double offset) const { return m_powerOfTwo ? offset * m_inverseStep : offset / m_step; }

    // Moves node l (with its wavelength f) up to the segment of target w as
    // the resampler's walk does: while w lies beyond f + step, and a further
    // segment exists, step on.
    void advance(double w, int &l, double &f) const
    {
        // A target at most two segments on (the usual case): walk.
        for (int k = 0; k < 2; ++k) {
            if (!(w > f + m_step && l + 1 < m_lastNode))
                return;
            ++l;
            f += m_step;
        }
        if (m_integral) {
            // Jump close below the final node; the guess lies at most one
            // node short of it (w >= start here, so truncation is floor).
            const int guess = static_cast<int>((w - m_start) * m_inverseStep) - 1;
            if (guess > l) {
                l = std::min(guess, m_lastNode - 1);
                f = m_start + l * m_step;
            }
        }
        while (w > f + m_step && l + 1 < m_lastNode) {
            ++l;
            f += m_step;
        }
    }

private:
    double m_start = 0.0;
    double m_end = 0.0;
    double m_step = 0.0;
    int m_lastNode = -1;
    bool m_integral = false;
    bool m_powerOfTwo = false;
    double m_inverseStep = 0.0;
};

// An observer's tables as the integration reads them. The standard tables
// are immutable for the life of the library, so this is worked out once.
struct ObserverTables {
    const Spectrum *x = nullptr;
    const Spectrum *y = nullptr;
    const Spectrum *z = nullptr;
    // All three valid on one grid with at least two nodes (always so for the
    // standard tables); otherwise the literal products are used.
    bool shared = false;
    TableGrid grid;
    const double *xs = nullptr;
    const double *ys = nullptr;
    const double *zs = nullptr;

    explicit ObserverTables(ColorMatchingFunctionType type)
        : x(&StandardTables::xBar(type))
        , y(&StandardTables::yBar(type))
        , z(&StandardTables::zBar(type))
    {
        shared = x->isValid() && y->isValid() && z->isValid() && x->isSimilar(*y) && x->isSimilar(*z)
            && x->length() >= 2;
        if (!shared)
            return;
        grid = TableGrid(*x);
        // A valid table stores at least every grid point.
        xs = &x->at(0);
        ys = &y->at(0);
        zs = &z->at(0);
    }
};

const ObserverTables &observerTables(ColorMatchingFunctionType type)
{
    static const ObserverTables cie1931(CIE1931);
    static const ObserverTables cie1964(CIE1964);
    static const ObserverTables juddVos(JuddVos);
    switch (type) {
    case CIE1964:
        return cie1964;
    case JuddVos:
        return juddVos;
    default:
        return cie1931;
    }
}

// A spectrum grid whose every point is a node of the table grid, all of them
// exact integers (the usual 1 nm and 5 nm grids on the standard tables):
// samples first … last lie inside the table, the first of them on node
// firstNode and each next one stride nodes on. Not valid for other grids.
struct AlignedGrid {
    bool valid = false;
    int first = 0;
    int last = -1;
    std::int64_t firstNode = 0;
    std::int64_t stride = 0;

    AlignedGrid(double start, double delta, int n, const TableGrid &table)
    {
        constexpr double kIndexLimit = 1073741824.0; // 2^30: far inside int, exact in double
        const double step = table.step();
        if (!table.integral() || table.end() != table.start() + table.lastNode() * step)
            return;
        if (!(delta > 0.0) || !isWhole(start) || !isWhole(delta) || n <= 0)
            return;
        const double offset = (start - table.start()) / step;
        const double ratio = delta / step;
        if (!isWhole(offset) || !isWhole(ratio) || std::fabs(offset) > kIndexLimit || ratio > kIndexLimit)
            return;
        const std::int64_t j0 = static_cast<std::int64_t>(offset);
        stride = static_cast<std::int64_t>(ratio);
        const std::int64_t lastNode = table.lastNode();
        // First sample at or after node 0, last one at or before the last node.
        const std::int64_t lo = j0 >= 0 ? 0 : (-j0 + stride - 1) / stride;
        const std::int64_t hi = lastNode >= j0 ? (lastNode - j0) / stride : -1;
        first = static_cast<int>(std::min<std::int64_t>(lo, n));
        last = static_cast<int>(std::min<std::int64_t>(hi, n - 1));
        firstNode = j0 + first * stride;
        valid = true;
    }
};

// The observer's x̄, ȳ, z̄ on the grid (start, delta, n), n values each one
// after the other, as the walk of the product path gives them: 0 outside
// the tables.
void resampleObserver(const ObserverTables &tables, double start, double delta, int n, double *out)
{
    const size_t stride = static_cast<size_t>(n);
    const TableGrid &grid = tables.grid;
    const double *xs = tables.xs;
    const double *ys = tables.ys;
    const double *zs = tables.zs;
    std::fill(out, out + 3 * stride, 0.0);
    double *xo = out;
    double *yo = out + stride;
    double *zo = out + 2 * stride;
    if (const AlignedGrid aligned(start, delta, n, grid); aligned.valid) {
        // Every target lies on a table node j: the walk stops one node below
        // it with the weight (w - f) / step exactly 1, or at node 0 with 0.
        int i = aligned.first;
        std::int64_t j = aligned.firstNode;
        if (i <= aligned.last && j == 0) {
            xo[i] = xs[0] + 0.0 * (xs[1] - xs[0]);
            yo[i] = ys[0] + 0.0 * (ys[1] - ys[0]);
            zo[i] = zs[0] + 0.0 * (zs[1] - zs[0]);
            ++i;
            j += aligned.stride;
        }
        for (; i <= aligned.last; ++i, j += aligned.stride) {
            xo[i] = xs[j - 1] + 1.0 * (xs[j] - xs[j - 1]);
            yo[i] = ys[j - 1] + 1.0 * (ys[j] - ys[j - 1]);
            zo[i] = zs[j - 1] + 1.0 * (zs[j] - zs[j - 1]);
        }
        return;
    }
    const double tableStart = grid.start();
    const double tableEnd = grid.end();
    double w = start;
    double f = tableStart;
    int l = 0;
    for (int i = 0; i < n; ++i, w += delta) {
        if (!(w < tableStart || w > tableEnd)) {
            grid.advance(w, l, f);
            const double t = grid.weight(w - f);
            xo[i] = xs[l] + t * (xs[l + 1] - xs[l]);
            yo[i] = ys[l] + t * (ys[l + 1] - ys[l]);
            zo[i] = zs[l] + t * (zs[l + 1] - zs[l]);
        }
    }
}

// Grid table kinds of the observers: kObserverKind + the observer type.
constexpr int kObserverKind = 100;

std::shared_ptr<const GridTables> makeObserverOnGrid(const GridKey &key)
{
    const auto type = static_cast<ColorMatchingFunctionType>(key.kind - kObserverKind);
    auto tables = std::make_shared<GridTables>();
    tables->values.resize(3 * static_cast<size_t>(key.n));
    resampleObserver(observerTables(type), key.start, key.delta, key.n, tables->values.data());
    return tables;
}

ObserverSums integrateAgainstObserver(const Spectrum &spectrum, ColorMatchingFunctionType type)
{
    const ObserverTables &tables = observerTables(type);
    ObserverSums result;
    // An invalid spectrum gives an invalid product, whose integral is 0.
    if (!spectrum.isValid())
        return result;
    if (!tables.shared) {
        result.x = Spectrum::integral(spectrum * *tables.x);
        result.y = Spectrum::integral(spectrum * *tables.y);
        result.z = Spectrum::integral(spectrum * *tables.z);
        return result;
    }

    const TableGrid &grid = tables.grid;
    const double start = spectrum.start();
    const double delta = spectrum.delta();
    // A valid spectrum stores at least length() amplitudes.
    const int n = spectrum.length();
    if (n <= 0) {
        // A grid without points: the product has no samples.
        result.x = result.y = result.z = delta * 0.0;
        return result;
    }
    const double *a = &spectrum.at(0);

    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;

    if (start == grid.start() && spectrum.end() == grid.end() && delta == grid.step()) {
        // The tables' own grid: their stored values are used as they are.
        const double *xs = tables.xs;
        const double *ys = tables.ys;
        const double *zs = tables.zs;
        for (int i = 0; i < n; ++i) {
            sx += a[i] * xs[i];
            sy += a[i] * ys[i];
            sz += a[i] * zs[i];
        }
    } else if (n > Spectrum::maximumSampleCount) {
        // The resampler refuses such a grid: the product is the spectrum times 0.
        for (int i = 0; i < n; ++i) {
            sx += a[i] * 0.0;
            sy += a[i] * 0.0;
            sz += a[i] * 0.0;
        }
    } else {
        // The tables on this grid, made once for it and shared (0 outside
        // the tables, where the product path multiplies by 0 too): three dot
        // products in index order, the sums of the product path.
        const GridKey key{kObserverKind + static_cast<int>(type), start, spectrum.end(), delta, n};
        std::shared_ptr<const GridTables> hold;
        const GridTables *onGrid = nullptr;
        try {
            onGrid = gridTables(key, 3 * sizeof(double) * static_cast<size_t>(n), makeObserverOnGrid, hold);
        } catch (...) {
            // No memory for the tables (or the cache's lock failed).
        }
        if (!onGrid) {
            // The literal products. The spectrum arithmetic gives Spectrum()
            // when their memory cannot be had either: that is a memory
            // failure for the caller to report, not a black spectrum.
            const Spectrum px = spectrum * *tables.x;
            const Spectrum py = spectrum * *tables.y;
            const Spectrum pz = spectrum * *tables.z;
            if (px.isEmpty() || py.isEmpty() || pz.isEmpty())
                throw std::bad_alloc();
            result.x = Spectrum::integral(px);
            result.y = Spectrum::integral(py);
            result.z = Spectrum::integral(pz);
            return result;
        }
        const double *xt = onGrid->values.data();
        const double *yt = xt + n;
        const double *zt = yt + n;
        for (int i = 0; i < n; ++i) {
            sx += a[i] * xt[i];
            sy += a[i] * yt[i];
            sz += a[i] * zt[i];
        }
    }
    result.x = delta * sx;
    result.y = delta * sy;
    result.z = delta * sz;
    return result;
}

} // namespace

ObserverSums observerIntegral(const Spectrum &spectrum, ColorMatchingFunctionType type)
{
    return integrateAgainstObserver(spectrum, type);
}

ObserverXYZ observerTristimulus(const Spectrum &spectrum, ColorMatchingFunctionType type)
{
    const ObserverSums sums = observerIntegral(spectrum, type);
    return ObserverXYZ{kMaximumLuminousEfficacy * sums.x, kMaximumLuminousEfficacy * sums.y,
                       kMaximumLuminousEfficacy * sums.z};
}

bool observerTablesOnGrid(ColorMatchingFunctionType type, double start, double end, double delta, int n,
                          std::vector<double> &out)
{
    switch (type) {
    case CIE1931:
    case CIE1964:
    case JuddVos:
        break;
    default:
        return false;
    }
    const ObserverTables &tables = observerTables(type);
    if (!tables.shared || n <= 0)
        return false;
    const size_t stride = static_cast<size_t>(n);
    // The cases of integrateAgainstObserver, in its order.
    const TableGrid &grid = tables.grid;
    if (start == grid.start() && end == grid.end() && delta == grid.step()) {
        out.resize(3 * stride);
        std::copy_n(tables.xs, n, out.begin());
        std::copy_n(tables.ys, n, out.begin() + stride);
        std::copy_n(tables.zs, n, out.begin() + 2 * stride);
    } else if (n > Spectrum::maximumSampleCount) {
        out.assign(3 * stride, 0.0);
    } else {
        out.resize(3 * stride);
        resampleObserver(tables, start, delta, n, out.data());
    }
    return true;
}

std::vector<double> storedValues(const Spectrum &s, int n)
{
    std::vector<double> values(static_cast<size_t>(n), 0.0);
    if (!s.isValid())
        return values;
    const QVector<double> data = s.data();
    std::copy_n(data.constData(), std::min(n, data.size()), values.begin());
    return values;
}

ObserverOnGrid::ObserverOnGrid(const double *x, const double *y, const double *z, double delta, int n)
    : m_n(n)
    , m_delta(delta)
    , m_x(x)
    , m_y(y)
    , m_z(z)
{
}

void ObserverOnGrid::resample(double start, double end, double delta, int n, double *x, double *y, double *z)
{
    const auto onGrid = [=](const Spectrum &table, double *out) {
        const std::vector<double> values = storedValues(Interpolation::linear(table, start, end, delta), n);
        std::copy(values.begin(), values.end(), out);
    };
    onGrid(StandardTables::xBar(CIE1931), x);
    onGrid(StandardTables::yBar(CIE1931), y);
    onGrid(StandardTables::zBar(CIE1931), z);
}

ObserverXYZ ObserverOnGrid::of(const std::vector<double> &a) const
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    for (int i = 0; i < m_n; ++i) {
        x += a[i] * m_x[i];
        y += a[i] * m_y[i];
        z += a[i] * m_z[i];
    }
    return scaled(x, y, z);
}

ObserverXYZ ObserverOnGrid::of(const double *s, const std::vector<double> &a) const
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    for (int i = 0; i < m_n; ++i) {
        const double p = s[i] * a[i];
        x += p * m_x[i];
        y += p * m_y[i];
        z += p * m_z[i];
    }
    return scaled(x, y, z);
}

// Km Δλ Σ, as Spectrum::toTristimulus scales the integral Δλ Σ.
ObserverXYZ ObserverOnGrid::scaled(double x, double y, double z) const
{
    return ObserverXYZ{kMaximumLuminousEfficacy * (m_delta * x), kMaximumLuminousEfficacy * (m_delta * y),
                       kMaximumLuminousEfficacy * (m_delta * z)};
}

} // namespace Internal
} // namespace Lumetra
