/*
 * Describes one source of spectral uncertainty by a kind plus the numbers that kind uses, and
 * turns it into absolute values per sample on request. The factories and setters store what they
 * are given without testing it, so a component may be incomplete until check(n) has passed for the
 * spectrum's length. checkMatrix() does the matrix part of that test and also tells repaired()
 * whether there is anything to repair. absoluteUncertainties() tests sizes itself but not sign or
 * finiteness, for which it relies on check().
 */
#include <lumetra/uncertainty/SpectralUncertaintyComponent.h>

#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/SpectrumReader.h>

#include "lumetra/uncertainty/PivotedCholesky_p.h"
#include "lumetra/uncertainty/SymmetricEigen_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Lumetra {

namespace {

// Highest order of smooth deviations: more terms than that are noise, not a
// smooth deviation, on any spectrum the library handles.
constexpr int kMaximumOrder = 100;
// Symmetry and unit-diagonal tolerance of a correlation matrix, and the
// pivot (relative to the largest diagonal entry) below which a matrix counts
// as factorised: a remainder beyond it means not semidefinite.
constexpr double kSymmetryTolerance = 1e-12;
constexpr double kSemidefiniteTolerance = 1e-10;

// The first failure decides the status: size, finiteness, then row by row the diagonal, symmetry
// and range, and last the costly factorisation. m is n × n, row-major; correlation adds the unit
// diagonal and the bound of 1 on the other entries.
MeasureStatus checkMatrix(const QVector<double> &m, int n, bool correlation)
{
    if (m.size() != n * n)
        return MeasureSizeMismatch;
    // Must precede the comparisons below: with a NaN each of them is false, so the entry would
    // pass them.
    for (double x : m)
        if (!std::isfinite(x))
            return MeasureNonFiniteValue;
    for (int i = 0; i < n; ++i) {
        const double dii = m[i * n + i];
        if (dii < 0.0)
            return MeasureNegativeValue;
        // Reported as not semidefinite, a status repaired() acts on, so a diagonal entry of 0.98
        // can still be repaired.
        if (correlation && std::fabs(dii - 1.0) > kSymmetryTolerance)
            return MeasureNotSemidefinite;
        for (int j = i + 1; j < n; ++j) {
            const double a = m[i * n + j];
            const double b = m[j * n + i];
            // The tolerance is absolute for entries up to 1 and relative above: two entries near
            // 1000 may differ by about 1e-9.
            if (std::fabs(a - b) > kSymmetryTolerance * std::max({1.0, std::fabs(a), std::fabs(b)}))
                return MeasureNotSymmetric;
            // A correlation r beyond 1 makes the 2 × 2 minor 1 − r² negative, so the matrix cannot
            // be semidefinite and needs no factorisation.
            if (correlation && std::fabs(a) > 1.0 + kSymmetryTolerance)
                return MeasureNotSemidefinite;
        }
    }
    // Catches what no single pair shows: correlations 0.9, 0.9 and −0.9 among three samples pass
    // the tests above, yet their determinant is 1 − 1.458 − 2.43 = −2.888.
    const UncertaintyDetail::PivotedCholesky f = UncertaintyDetail::pivotedCholesky(
        std::vector<double>(m.begin(), m.end()), n, kSemidefiniteTolerance);
    return f.semidefinite ? MeasureOk : MeasureNotSemidefinite;
}

} // namespace

class SpectralUncertaintyComponentPrivate
{
public:
    SpectralUncertaintyComponent::Kind kind = SpectralUncertaintyComponent::Independent;
    SpectralUncertaintyComponent::Kernel kernel = SpectralUncertaintyComponent::Exponential;
    // A single value holds for every sample, so a default component is an independent one of zero
    // uncertainty and passes check() at any length.
    QVector<double> uncertainties{0.0};
    // Row-major n × n: correlations for CorrelationMatrix, covariances for Covariance; check()
    // ignores it for the other kinds.
    QVector<double> matrix;
    double length = 0.0;
    double wavelength = 0.0;
    int order = 1;
    bool relative = false;
    QString name;

    bool operator==(const SpectralUncertaintyComponentPrivate &o) const
    {
        // Settings the kind does not use count too: two independent components that differ only in
        // order are unequal.
        return kind == o.kind && kernel == o.kernel && uncertainties == o.uncertainties && matrix == o.matrix
            && length == o.length && wavelength == o.wavelength && order == o.order && relative == o.relative
            && name == o.name;
    }
};

SpectralUncertaintyComponent::SpectralUncertaintyComponent() = default;
SpectralUncertaintyComponent::SpectralUncertaintyComponent(const SpectralUncertaintyComponent &other) = default;
SpectralUncertaintyComponent::SpectralUncertaintyComponent(SpectralUncertaintyComponent &&other) noexcept = default;
SpectralUncertaintyComponent &SpectralUncertaintyComponent::operator=(
    const SpectralUncertaintyComponent &other) = default;
SpectralUncertaintyComponent &SpectralUncertaintyComponent::operator=(
    SpectralUncertaintyComponent &&other) noexcept = default;
SpectralUncertaintyComponent::~SpectralUncertaintyComponent() = default;

// An index out of range or an empty column gives the default component, with zero uncertainty and
// no error, so a caller that must notice this has to test the index itself.
SpectralUncertaintyComponent SpectralUncertaintyComponent::fromReader(const SpectrumReader &reader, int index,
                                                                      Kind kind)
{
    SpectralUncertaintyComponent c;
    const QVector<QVector<double>> all = reader.uncertainties();
    if (index < 0 || index >= all.size() || all.at(index).isEmpty())
        return c;
    // A column holds uncertainties per sample, which these two kinds do not use, so they become
    // Independent. CorrelationMatrix and CorrelationLength are kept, but still need their matrix
    // or length before check() can pass.
    c.setKind(kind == WavelengthShift || kind == Covariance ? Independent : kind);
    c.setUncertainties(all.at(index));
    c.setRelative(reader.uncertaintiesRelative().value(index));
    c.setName(reader.uncertaintyNames().value(index));
    return c;
}

bool SpectralUncertaintyComponent::operator==(const SpectralUncertaintyComponent &other) const
{
    return *d == *other.d;
}

bool SpectralUncertaintyComponent::operator!=(const SpectralUncertaintyComponent &other) const
{
    return !(*this == other);
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::independent(const QVector<double> &u, bool relative)
{
    SpectralUncertaintyComponent c;
    c.setUncertainties(u);
    c.setRelative(relative);
    return c;
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::fullyCorrelated(const QVector<double> &u, bool relative)
{
    SpectralUncertaintyComponent c = independent(u, relative);
    c.setKind(FullyCorrelated);
    return c;
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::correlated(const QVector<double> &u,
                                                                      const QVector<double> &correlation, bool relative)
{
    SpectralUncertaintyComponent c = independent(u, relative);
    c.setKind(CorrelationMatrix);
    c.setMatrix(correlation);
    return c;
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::correlationLength(const QVector<double> &u, double length,
                                                                             Kernel kernel, bool relative)
{
    SpectralUncertaintyComponent c = independent(u, relative);
    c.setKind(CorrelationLength);
    c.setCorrelationLength(length);
    c.setKernel(kernel);
    return c;
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::smoothDeviation(const QVector<double> &u, int order,
                                                                           bool relative)
{
    SpectralUncertaintyComponent c = independent(u, relative);
    c.setKind(SmoothDeviation);
    c.setOrder(order);
    return c;
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::wavelengthShift(double uncertainty)
{
    SpectralUncertaintyComponent c;
    c.setKind(WavelengthShift);
    c.setWavelengthUncertainty(uncertainty);
    return c;
}

SpectralUncertaintyComponent SpectralUncertaintyComponent::covariance(const QVector<double> &matrix)
{
    SpectralUncertaintyComponent c;
    c.setKind(Covariance);
    c.setMatrix(matrix);
    return c;
}

SpectralUncertaintyComponent::Kind SpectralUncertaintyComponent::kind() const
{
    return d->kind;
}
void SpectralUncertaintyComponent::setKind(Kind kind)
{
    d->kind = kind;
}
QVector<double> SpectralUncertaintyComponent::uncertainties() const
{
    return d->uncertainties;
}
void SpectralUncertaintyComponent::setUncertainties(const QVector<double> &u)
{
    d->uncertainties = u;
}
bool SpectralUncertaintyComponent::isRelative() const
{
    return d->relative;
}
void SpectralUncertaintyComponent::setRelative(bool relative)
{
    d->relative = relative;
}
QVector<double> SpectralUncertaintyComponent::matrix() const
{
    return d->matrix;
}
void SpectralUncertaintyComponent::setMatrix(const QVector<double> &matrix)
{
    d->matrix = matrix;
}
double SpectralUncertaintyComponent::correlationLength() const
{
    return d->length;
}
void SpectralUncertaintyComponent::setCorrelationLength(double length)
{
    d->length = length;
}
SpectralUncertaintyComponent::Kernel SpectralUncertaintyComponent::kernel() const
{
    return d->kernel;
}
void SpectralUncertaintyComponent::setKernel(Kernel kernel)
{
    d->kernel = kernel;
}
int SpectralUncertaintyComponent::order() const
{
    return d->order;
}
void SpectralUncertaintyComponent::setOrder(int order)
{
    d->order = order;
}
double SpectralUncertaintyComponent::wavelengthUncertainty() const
{
    return d->wavelength;
}
void SpectralUncertaintyComponent::setWavelengthUncertainty(double u)
{
    d->wavelength = u;
}
QString SpectralUncertaintyComponent::name() const
{
    return d->name;
}
void SpectralUncertaintyComponent::setName(const QString &name)
{
    d->name = name;
}

MeasureStatus SpectralUncertaintyComponent::check(int n) const
{
    // Kinds that bring or need a full n × n matrix; the exponential kernel is left out and has no
    // size limit here.
    const bool dense = d->kind == CorrelationMatrix || d->kind == Covariance
        || (d->kind == CorrelationLength && d->kernel == Gaussian);
    if (dense && n > maximumMatrixSize)
        return MeasureTooManySamples;
    switch (d->kind) {
    case WavelengthShift:
        // Tested first because NaN < 0 is false and would pass as valid.
        if (!std::isfinite(d->wavelength))
            return MeasureNonFiniteValue;
        return d->wavelength < 0.0 ? MeasureNegativeValue : MeasureOk;
    case Covariance:
        // Returns here because a covariance carries its own magnitudes; the uncertainties below
        // are not looked at.
        return checkMatrix(d->matrix, n, false);
    case Independent:
    case FullyCorrelated:
    case CorrelationMatrix:
    case CorrelationLength:
    case SmoothDeviation:
        break;
    default:
        return MeasureInvalidParameter;
    }
    const QVector<double> &u = d->uncertainties;
    if (u.size() != 1 && u.size() != n)
        return MeasureSizeMismatch;
    for (double x : u) {
        if (!std::isfinite(x))
            return MeasureNonFiniteValue;
        if (x < 0.0)
            return MeasureNegativeValue;
    }
    if (d->kind == CorrelationLength) {
        // Written as a negation so that a NaN length is refused as well; isfinite() then catches
        // infinity.
        if (!(d->length > 0.0) || !std::isfinite(d->length) || (d->kernel != Exponential && d->kernel != Gaussian))
            return MeasureInvalidParameter;
    }
    if (d->kind == SmoothDeviation && (d->order < 1 || d->order > kMaximumOrder))
        return MeasureInvalidParameter;
    if (d->kind == CorrelationMatrix)
        return checkMatrix(d->matrix, n, true);
    return MeasureOk;
}

QVector<double> SpectralUncertaintyComponent::absoluteUncertainties(const Spectrum &spectrum) const
{
    const int n = spectrum.length();
    const QVector<double> &u = d->uncertainties;
    // An empty result means there are no values per sample: the kind works from other data, or the
    // sizes do not fit.
    if (d->kind == WavelengthShift || d->kind == Covariance || n <= 0 || (u.size() != 1 && u.size() != n))
        return {};
    const bool relative = d->relative;
    const QVector<double> a = relative ? spectrum.data() : QVector<double>();
    QVector<double> out(n);
    // Raw pointers: the loop runs on every propagation, and QVector's
    // element access checks for sharing at each step.
    double *o = out.data();
    const double *ua = u.constData();
    const double *aa = a.constData();
    // Zero when the values are absolute, since a stays empty; otherwise samples beyond the stored
    // data count as amplitude 0.
    const int stored = std::min(n, int(a.size()));
    const bool single = u.size() == 1;
    // One plain loop per case, which the compiler vectorises.
    if (!relative) {
        for (int i = 0; i < n; ++i)
            o[i] = single ? ua[0] : ua[i];
    } else if (single) {
        const double u0 = ua[0];
        // The magnitude is taken, so a negative amplitude does not flip the sign: 0.02 on −5 gives
        // 0.1.
        for (int i = 0; i < stored; ++i)
            o[i] = u0 * std::fabs(aa[i]);
        for (int i = stored; i < n; ++i)
            o[i] = u0 * std::fabs(0.0);
    } else {
        for (int i = 0; i < stored; ++i)
            o[i] = ua[i] * std::fabs(aa[i]);
        for (int i = stored; i < n; ++i)
            o[i] = ua[i] * std::fabs(0.0);
    }
    return out;
}

// Returns an unchanged copy with distance 0 when no repair applies: another kind, an entry count
// that is not a square, a matrix that is too large or not finite, or one already valid. The result
// does not tell these apart, so a caller needs check() to learn whether it is usable.
SpectralUncertaintyComponent SpectralUncertaintyComponent::repaired(double *distance) const
{
    SpectralUncertaintyComponent copy(*this);
    if (distance)
        *distance = 0.0;
    if (d->kind != CorrelationMatrix && d->kind != Covariance)
        return copy;
    const QVector<double> &m = d->matrix;
    // The side is recovered from the entry count and verified by squaring: 9 entries give 3, while
    // 10 also round to 3 and are turned away because 9 ≠ 10.
    const int n = int(std::lround(std::sqrt(double(m.size()))));
    if (n * n != m.size() || n == 0 || n > maximumRepairSize)
        return copy;
    for (double x : m)
        if (!std::isfinite(x))
            return copy;
    const MeasureStatus status = checkMatrix(m, n, d->kind == CorrelationMatrix);
    // A matrix that already passes keeps its exact values instead of going through the projection.
    if (status != MeasureNotSemidefinite && status != MeasureNotSymmetric && status != MeasureNegativeValue)
        return copy;
    const std::vector<double> a(m.begin(), m.end());
    const std::vector<double> fixed = d->kind == CorrelationMatrix ? UncertaintyDetail::nearestCorrelation(a, n)
                                                                   : UncertaintyDetail::nearestSemidefinite(a, n);
    // Measured from the matrix as given, so what was changed to restore symmetry counts too.
    if (distance)
        *distance = UncertaintyDetail::frobeniusDistance(a, fixed);
    copy.setMatrix(QVector<double>(fixed.begin(), fixed.end()));
    return copy;
}

} // namespace Lumetra
