#include <lumetra/spectral/Spectrum.h>

#include "LinearResampler_p.h"
#include "Spectrum_p.h"
#include "lumetra/internal/Constants_p.h"

#include <algorithm>
#include <cmath>

// Spectrum: arithmetic between spectra and with numbers.

namespace Lumetra {

namespace {

// Two-operand division treats divisors of at most this magnitude as zero.
constexpr double kDivisionGuard = Internal::kZeroGuard;

// The samples of the second operand of an arithmetic operation on the grid
// of the first: its own on the same grid, else resampled linearly. Only the
// grid points the first operand stores are resampled, so an invalid first
// operand with an absurd grid costs no more than what it holds.
QVector<double> operandSamples(const Spectrum &a, const Spectrum &b)
{
    if (a.isSimilar(b))
        return b.data();
    if (!b.isValid())
        return QVector<double>();
    const int count = std::min(a.length(), a.data().size());
    return LinearResampler::resample(b, a.start(), a.delta(), count);
}

// Sample i of a stored vector, zero past its end: a resampled operand has no
// samples beyond its grid, which is the same as lying outside its range.
inline double sampleOrZero(const QVector<double> &values, int i)
{
    return i < values.size() ? values.at(i) : 0.0;
}

// The result of an operation that allocates (the resampled operand, the
// result's or a detached copy's samples), or Spectrum() when the memory
// cannot be had: std::bad_alloc does not leave the library.
template <typename Operation>
Spectrum orEmpty(Operation operation)
{
    try {
        return operation();
    } catch (...) {
        return Spectrum();
    }
}

// The same for the assignments: a spectrum whose operation cannot have its
// memory becomes Spectrum() (its amplitudes are untouched until then), so
// that the failure shows instead of an unchanged spectrum passing for the
// result. Moving from it leaves it a default value without allocating.
template <typename Operation>
Spectrum &inPlaceOrEmpty(Spectrum &spectrum, Operation operation)
{
    try {
        operation();
    } catch (...) {
        const Spectrum discarded(std::move(spectrum));
    }
    return spectrum;
}

enum class SampleOperation { Add, Subtract, Multiply };

Spectrum combine(const Spectrum &a, const Spectrum &b, SampleOperation operation)
{
    const QVector<double> left = a.data();
    const QVector<double> right = operandSamples(a, b);
    // Walk the grid, but never past what the first operand stores.
    const int n = std::min(a.length(), left.size());
    // Samples the second operand holds; past them it counts as zero.
    const int common = std::min(n, right.size());
    QVector<double> values(n);
    double *out = values.data();
    const double *x = left.constData();
    const double *y = right.constData();
    switch (operation) {
    case SampleOperation::Add:
        for (int i = 0; i < common; ++i)
            out[i] = x[i] + y[i];
        for (int i = common; i < n; ++i)
            out[i] = x[i];
        break;
    case SampleOperation::Subtract:
        for (int i = 0; i < common; ++i)
            out[i] = x[i] - y[i];
        for (int i = common; i < n; ++i)
            out[i] = x[i];
        break;
    case SampleOperation::Multiply:
        for (int i = 0; i < common; ++i)
            out[i] = x[i] * y[i];
        for (int i = common; i < n; ++i)
            out[i] = x[i] * 0.0;
        break;
    }
    return Spectrum(a.start(), a.end(), a.delta(), values);
}


} // namespace

// ---------------------------------------------------------------------------
// Arithmetic

Spectrum operator+(const Spectrum &a, const Spectrum &b)
{
    return orEmpty([&] { return combine(a, b, SampleOperation::Add); });
}

Spectrum operator-(const Spectrum &a, const Spectrum &b)
{
    return orEmpty([&] { return combine(a, b, SampleOperation::Subtract); });
}

Spectrum operator*(const Spectrum &a, const Spectrum &b)
{
    return orEmpty([&] { return combine(a, b, SampleOperation::Multiply); });
}

namespace {

Spectrum quotient(const Spectrum &a, const Spectrum &b)
{
    // The quotient starts from the divisor on the first operand's grid (its
    // stored vector) and overwrites the grid samples the first operand
    // holds; a divisor sample that is missing counts as zero, like one
    // outside its range, and gives 0. Spectra the library builds all carry
    // RadiometricTypeNone, so the tag is implied.
    QVector<double> values = operandSamples(a, b);
    const QVector<double> numerator = a.data();
    const int n = std::min(a.length(), numerator.size());
    if (values.size() < n)
        values.resize(n); // zero-filled
    double *out = values.data();
    for (int i = 0; i < n; ++i)
        out[i] = std::fabs(out[i]) <= kDivisionGuard ? 0.0 : numerator.at(i) / out[i];
    return Spectrum(a.start(), a.end(), a.delta(), values);
}

Spectrum scaled(const Spectrum &spectrum, double value)
{
    QVector<double> values = spectrum.data();
    const int n = std::min(spectrum.length(), values.size());
    double *out = values.data();
    for (int i = 0; i < n; ++i)
        out[i] *= value;
    return Spectrum(spectrum.start(), spectrum.end(), spectrum.delta(), values);
}

Spectrum raised(const Spectrum &spectrum, double exponent)
{
    QVector<double> values = spectrum.data();
    const int n = std::min(spectrum.length(), values.size());
    double *out = values.data();
    for (int i = 0; i < n; ++i)
        out[i] = std::pow(out[i], exponent);
    return Spectrum(spectrum.start(), spectrum.end(), spectrum.delta(), values);
}

} // namespace

Spectrum operator/(const Spectrum &a, const Spectrum &b)
{
    return orEmpty([&] { return quotient(a, b); });
}

Spectrum operator*(const Spectrum &spectrum, double value)
{
    return orEmpty([&] { return scaled(spectrum, value); });
}

Spectrum operator/(const Spectrum &spectrum, double value)
{
    return spectrum * (value == 0.0 ? 0.0 : 1.0 / value);
}

Spectrum pow(const Spectrum &spectrum, double exponent)
{
    return orEmpty([&] { return raised(spectrum, exponent); });
}

Spectrum &Spectrum::operator+=(const Spectrum &other)
{
    return inPlaceOrEmpty(*this, [&] {
        const QVector<double> right = operandSamples(*this, other);
        double *a = d->amplitudes.data();
        for (int i = 0, n = d->amplitudes.size(); i < n; ++i)
            a[i] += sampleOrZero(right, i);
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator-=(const Spectrum &other)
{
    return inPlaceOrEmpty(*this, [&] {
        const QVector<double> right = operandSamples(*this, other);
        double *a = d->amplitudes.data();
        for (int i = 0, n = d->amplitudes.size(); i < n; ++i)
            a[i] -= sampleOrZero(right, i);
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator*=(const Spectrum &other)
{
    return inPlaceOrEmpty(*this, [&] {
        const QVector<double> right = operandSamples(*this, other);
        double *a = d->amplitudes.data();
        for (int i = 0, n = d->amplitudes.size(); i < n; ++i)
            a[i] *= sampleOrZero(right, i);
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator/=(const Spectrum &other)
{
    return inPlaceOrEmpty(*this, [&] {
        const QVector<double> right = operandSamples(*this, other);
        double *a = d->amplitudes.data();
        for (int i = 0, n = d->amplitudes.size(); i < n; ++i) {
            const double y = sampleOrZero(right, i);
            a[i] = y == 0.0 ? 0.0 : a[i] / y;
        }
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator+=(double value)
{
    // Writing detaches the amplitudes a copy shares: that may allocate.
    return inPlaceOrEmpty(*this, [&] {
        for (double &a : d->amplitudes)
            a += value;
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator-=(double value)
{
    // Writing detaches the amplitudes a copy shares: that may allocate.
    return inPlaceOrEmpty(*this, [&] {
        for (double &a : d->amplitudes)
            a -= value;
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator*=(double value)
{
    // Writing detaches the amplitudes a copy shares: that may allocate.
    return inPlaceOrEmpty(*this, [&] {
        for (double &a : d->amplitudes)
            a *= value;
        refreshStatistics();
    });
}

Spectrum &Spectrum::operator/=(double value)
{
    // Dividing by zero zeroes the spectrum.
    return *this *= (value == 0.0 ? 0.0 : 1.0 / value);
}

Spectrum &Spectrum::pow(double exponent)
{
    return inPlaceOrEmpty(*this, [&] {
        for (double &a : d->amplitudes)
            a = std::pow(a, exponent);
        refreshStatistics();
    });
}

Spectrum Spectrum::filter(const Spectrum &other) const
{
    return *this * other;
}

} // namespace Lumetra
