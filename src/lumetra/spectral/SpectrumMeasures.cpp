#include <lumetra/spectral/Spectrum.h>

#include "Spectrum_p.h"
#include "lumetra/internal/HalfArea_p.h"
#include "lumetra/internal/SpectralSums_p.h"
#include "lumetra/internal/StandardMismatch_p.h"

#include <lumetra/spectral/StandardTables.h>

#include <QPointF>

#include <algorithm>
#include <cmath>

// Spectrum: the measures (sums, integrals, peak, centroid, bandwidth, f1′,
// energies, plotted points) and resampling.

namespace Lumetra {

// ---------------------------------------------------------------------------
// Measures

namespace {

// Band index of a wavelength, kept inside the stored vector.
int bandIndex(const Spectrum &s, double wavelength, int size)
{
    return std::clamp(s.toIndex(wavelength), 0, size - 1);
}

template <typename Term>
double bandSum(const Spectrum &s, double from, double to, Term term)
{
    const QVector<double> values = s.data();
    const int size = values.size();
    if (size == 0)
        return 0.0;
    const int first = bandIndex(s, from, size);
    const int last = bandIndex(s, to, size);
    double total = 0.0;
    for (int i = first; i <= last; ++i)
        total += term(values.at(i));
    return total;
}

} // namespace

double Spectrum::sum(double from, double to) const
{
    return bandSum(*this, from, to, [](double a) { return a; });
}

double Spectrum::sum() const
{
    return sum(d->start, d->end);
}

double Spectrum::absSum(double from, double to) const
{
    return bandSum(*this, from, to, [](double a) { return std::fabs(a); });
}

double Spectrum::absSum() const
{
    return absSum(d->start, d->end);
}

double Spectrum::integral(const Spectrum &spectrum)
{
    if (!spectrum.isValid())
        return 0.0;
    const double *a = spectrum.d->amplitudes.constData();
    double total = 0.0;
    for (int i = 0, n = spectrum.length(); i < n; ++i)
        total += a[i];
    return spectrum.d->delta * total;
}

double Spectrum::integral() const
{
    return integral(*this);
}

double Spectrum::integral(const Spectrum &spectrum, double from, double to)
{
    if (!spectrum.isValid())
        return 0.0;
    const double *a = spectrum.d->amplitudes.constData();
    const double start = spectrum.d->start;
    const double delta = spectrum.d->delta;
    double total = 0.0;
    for (int i = 0, n = spectrum.length(); i < n; ++i) {
        const double wavelength = start + i * delta;
        if (from <= wavelength && wavelength <= to)
            total += a[i];
    }
    return delta * total;
}

double Spectrum::peak(const Spectrum &spectrum, int &index)
{
    if (!spectrum.isValid() || spectrum.length() == 0)
        return 0.0;
    const double *a = spectrum.d->amplitudes.constData();
    double best = a[0];
    int bestIndex = 0;
    for (int i = 1, n = spectrum.length(); i < n; ++i) {
        if (a[i] > best) {
            best = a[i];
            bestIndex = i;
        }
    }
    index = bestIndex;
    return best;
}

double Spectrum::peak(int &index) const
{
    return peak(*this, index);
}

double Spectrum::centroid(const QVector<double> &values, int first, int last, int halfWidth)
{
    return Internal::halfAreaPosition(values.constData(), values.size(), first, last, halfWidth,
                                      Internal::HalfAreaTenth::SampleOverThousand);
}

double Spectrum::bandwidth(const QVector<double> &values, int first, int last, int halfWidth)
{
    const int size = values.size();
    // Bounds that would take the walks outside the vector find no width.
    if (size == 0 || first < 0 || last >= size || first > last || halfWidth < 0)
        return -1.0;

    int p = first;
    double best = -1.7976931348623157e308;
    for (int i = first; i <= last; ++i) {
        if (values.at(i) > best) {
            best = values.at(i);
            p = i;
        }
    }
    const double half = 0.5 * values.at(p);

    double left = 0.0;
    bool found = false;
    for (int i = std::max(p - halfWidth, 0); i < p; ++i) {
        if (values.at(i) <= half && half < values.at(i + 1)) {
            left = 1.0 - (half - values.at(i)) / (values.at(i + 1) - values.at(i)) + (i + 1 < p ? p - (i + 1) : 0);
            found = true;
            break;
        }
    }
    if (!found)
        return -1.0;

    const qint64 rightLimit = static_cast<qint64>(p) + halfWidth;
    for (qint64 i = p; i <= rightLimit && i + 1 < size; ++i) {
        const int at = static_cast<int>(i);
        if (values.at(at) >= half && half > values.at(at + 1)) {
            if (i == rightLimit)
                return -1.0;
            const double right = 1.0 - (half - values.at(at + 1)) / (values.at(at) - values.at(at + 1))
                + (at > p ? at - p : 0);
            return left + right;
        }
    }
    return -1.0;
}

double Spectrum::f1prime(const Spectrum &target, const Spectrum &actual, double from, double to)
{
    const double r = target.sum(from, to);
    const double c = actual.sum(from, to);
    const double k = c == 0.0 ? 1.0 : r / c;
    const Spectrum difference = (actual * k) - target;
    return 100.0 * difference.absSum(from, to) / r;
}

double Spectrum::f1prime(const Spectrum &actual, double from, double to) const
{
    return f1prime(*this, actual, from, to);
}

double Spectrum::f1PrimeISO19476(const Spectrum &responsivity)
{
    return Internal::standardMismatch(responsivity, StandardTables::yBar(CIE1931), nullptr);
}

double Spectrum::f1PrimeISO19476(const Spectrum &responsivity, const Spectrum &calibrationSource)
{
    return Internal::standardMismatch(responsivity, StandardTables::yBar(CIE1931), &calibrationSource);
}

double Spectrum::f1PrimeISO19476() const
{
    return f1PrimeISO19476(*this);
}

bool Spectrum::radiometricEnergy(const Spectrum &spectrum, double &energy, double &photons)
{
    if (!spectrum.isValid())
        return false;
    const Internal::SpectralSums sums = Internal::spectralSums(spectrum.d->amplitudes.constData(), spectrum.length(),
                                                               spectrum.d->start, spectrum.d->delta);
    energy = sums.energy;
    photons = sums.photons();
    return true;
}

bool Spectrum::radiometricEnergy(double &energy, double &photons) const
{
    return radiometricEnergy(*this, energy, photons);
}

double Spectrum::integratedRadiometricEnergy(const Spectrum &spectrum)
{
    double energy = 0.0;
    double photons = 0.0;
    radiometricEnergy(spectrum, energy, photons);
    return energy;
}

double Spectrum::photonRadiometricEnergy(const Spectrum &spectrum)
{
    double energy = 0.0;
    double photons = 0.0;
    radiometricEnergy(spectrum, energy, photons);
    return photons;
}

QVector<QPointF> Spectrum::spectralPoints(const Spectrum &spectrum, double xOffset, double yOffset)
{
    const QVector<double> &a = spectrum.d->amplitudes;
    const int n = std::min(spectrum.length(), a.size());
    QVector<QPointF> points;
    try {
        points.reserve(n);
    } catch (...) {
        return QVector<QPointF>(); // no memory for the points (std::bad_alloc)
    }
    for (int i = 0; i < n; ++i)
        points.append(QPointF(spectrum.d->start + i * spectrum.d->delta + xOffset, a.at(i) + yOffset));
    return points;
}


// ---------------------------------------------------------------------------
// Resampling

Spectrum Spectrum::interpolate(const Spectrum &grid, InterpolationFunction function) const
{
    if (!function)
        return Spectrum();
    return function(*this, grid.start(), grid.end(), grid.delta());
}

Spectrum Spectrum::interpolate(double start, double end, double delta, InterpolationFunction function) const
{
    if (!function)
        return Spectrum();
    return function(*this, start, end, delta);
}

Spectrum Spectrum::interpolate(double start, double end, double delta, const Spectrum &source,
                               InterpolationFunction function)
{
    if (!function)
        return Spectrum();
    return function(source, start, end, delta);
}

} // namespace Lumetra
