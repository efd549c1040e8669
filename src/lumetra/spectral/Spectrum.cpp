#include <lumetra/spectral/Spectrum.h>

#include "Spectrum_p.h"
#include "lumetra/internal/SpectralSums_p.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>

// Spectrum: the record, construction, element access, the cached statistics and
// comparison. The other roles are in SpectrumArithmetic.cpp, SpectrumMeasures.cpp,
// SpectrumGenerators.cpp and SpectrumPersistence.cpp; the colorimetry entry
// points are in colorimetry/SpectrumColorimetry.cpp.

namespace Lumetra {

namespace {

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int gridLength(double start, double end, double delta)
{
    if (!(start < end))
        return 0;
    const int n = truncateToInt((end - start) / delta + 1.0);
    return n > 0 ? n : 0;
}

} // namespace

namespace {

// Statistics refresh: minimum and maximum (the first of equal values) and
// the two radiometric sums over the grid; all 0 for an invalid spectrum or a
// grid without points.
SpectrumStatistics computeStatistics(const Spectrum &spectrum, const SpectrumPrivate &p)
{
    SpectrumStatistics result;
    const int n = spectrum.length();
    if (!spectrum.isValid() || n == 0)
        return result;

    const double *a = p.amplitudes.constData();
    const double start = p.start;
    const double delta = p.delta;
    double minimum = a[0];
    double maximum = a[0];
    int minimumIndex = 0;
    int maximumIndex = 0;
    Internal::SpectralSums sums;
    for (int i = 0; i < n; ++i) {
        const double value = a[i];
        if (value > maximum) {
            maximum = value;
            maximumIndex = i;
        }
        if (value < minimum) {
            minimum = value;
            minimumIndex = i;
        }
        sums.add(value, i, start, delta);
    }
    result.minimum = minimum;
    result.minimumIndex = minimumIndex;
    result.maximum = maximum;
    result.maximumIndex = maximumIndex;
    result.integratedRadiometricEnergy = sums.energy;
    result.photonRadiometricEnergy = sums.photons();
    return result;
}

// The current statistics, computed and published when they are stale.
SpectrumStatistics statisticsOf(const Spectrum &spectrum, const SpectrumPrivate &p)
{
    if (p.statisticsState.load(std::memory_order_acquire) == SpectrumPrivate::Current)
        return p.statistics;
    const SpectrumStatistics computed = computeStatistics(spectrum, p);
    int expected = SpectrumPrivate::Stale;
    if (p.statisticsState.compare_exchange_strong(expected, SpectrumPrivate::Publishing, std::memory_order_acquire,
                                                  std::memory_order_relaxed)) {
        p.statistics = computed;
        p.statisticsState.store(SpectrumPrivate::Current, std::memory_order_release);
    }
    return computed;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and access

Spectrum::Spectrum()
    : d()
{
}

Spectrum::Spectrum(double start, double end, double delta, const QVector<double> &amplitudes)
    : d()
{
    d->start = start;
    d->end = end;
    d->delta = delta;
    d->amplitudes = amplitudes;
    refreshStatistics();
}

Spectrum::Spectrum(double start, double end, double delta, double value)
    : d()
{
    d->start = start;
    d->end = end;
    d->delta = delta;
    const int n = length(start, end, delta);
    try {
        if (n > 0 && n <= maximumSampleCount)
            d->amplitudes.fill(value, n);
    } catch (...) {
        // No memory for the samples (std::bad_alloc): no samples, invalid,
        // as for a grid of more than maximumSampleCount points.
        d->amplitudes = QVector<double>();
    }
    refreshStatistics();
}

Spectrum::Spectrum(const Spectrum &other) = default;

Spectrum::Spectrum(Spectrum &&other) noexcept = default;

Spectrum &Spectrum::operator=(const Spectrum &other) = default;

// Moves take the record; the source is left an empty spectrum (ValueRecord).
Spectrum &Spectrum::operator=(Spectrum &&other) noexcept = default;

Spectrum::~Spectrum() = default;

double Spectrum::start() const
{
    return d->start;
}

double Spectrum::end() const
{
    return d->end;
}

double Spectrum::delta() const
{
    return d->delta;
}

RadiometricType Spectrum::radiometricType() const
{
    return d->radiometricType;
}

QVector<double> Spectrum::data() const
{
    return d->amplitudes;
}

int Spectrum::length() const
{
    return gridLength(d->start, d->end, d->delta);
}

int Spectrum::length(double start, double end, double delta)
{
    // Unlike the member form, a negative count (a negative step) is passed on.
    if (!(start < end))
        return 0;
    return truncateToInt((end - start) / delta + 1.0);
}

int Spectrum::toIndex(double wavelength) const
{
    if (wavelength < d->start)
        return 0;
    if (wavelength > d->end)
        return d->amplitudes.size() - 1;
    return truncateToInt((wavelength - d->start) / d->delta);
}

namespace {

// What element access outside the stored amplitudes refers to: 0 to read.
// The writable form hands out a scratch value of the calling thread, reset
// to 0 on every such access, so that a write there changes nothing.
const double kOutsideSample = 0.0;

double &outsideSample()
{
    thread_local double scratch = 0.0;
    scratch = 0.0;
    return scratch;
}

} // namespace

const double &Spectrum::at(int index) const
{
    const QVector<double> &a = d->amplitudes;
    return index >= 0 && index < a.size() ? a.constData()[index] : kOutsideSample;
}

const double &Spectrum::operator[](int index) const
{
    return at(index);
}

double &Spectrum::operator[](int index)
{
    if (index < 0 || index >= d->amplitudes.size())
        return outsideSample();
    // A write through the reference must not show in the statistics.
    updateStatistics();
    return d->amplitudes[index];
}

double Spectrum::minimum() const
{
    return statisticsOf(*this, *d).minimum;
}

int Spectrum::minimumIndex() const
{
    return statisticsOf(*this, *d).minimumIndex;
}

double Spectrum::maximum() const
{
    return statisticsOf(*this, *d).maximum;
}

int Spectrum::maximumIndex() const
{
    return statisticsOf(*this, *d).maximumIndex;
}

double Spectrum::integratedRadiometricEnergy() const
{
    return statisticsOf(*this, *d).integratedRadiometricEnergy;
}

double Spectrum::photonRadiometricEnergy() const
{
    return statisticsOf(*this, *d).photonRadiometricEnergy;
}

bool Spectrum::isValid() const
{
    // A step that is not a number or infinite has no grid points: its
    // integral and energies would be NaN or infinite.
    return d->start < d->end && std::isfinite(d->delta) && d->amplitudes.size() >= length();
}

bool Spectrum::isEmpty() const
{
    return d->start == 0.0 && d->end == 0.0 && d->delta == 0.0 && d->amplitudes.isEmpty();
}

bool Spectrum::isSimilar(const Spectrum &other) const
{
    return isSimilar(other.d->start, other.d->end, other.d->delta);
}

bool Spectrum::isSimilar(double start, double end, double delta) const
{
    return d->start == start && d->end == end && d->delta == delta;
}

bool Spectrum::operator==(const Spectrum &other) const
{
    if (!(d->start == other.d->start && d->end == other.d->end && d->delta == other.d->delta
          && d->radiometricType == other.d->radiometricType))
        return false;
    // Element by element: QVector would call two copies sharing one buffer
    // equal even when they hold NaN.
    const QVector<double> &a = d->amplitudes;
    const QVector<double> &b = other.d->amplitudes;
    return a.size() == b.size() && std::equal(a.constBegin(), a.constEnd(), b.constBegin());
}

bool Spectrum::operator!=(const Spectrum &other) const
{
    return !(*this == other);
}

void Spectrum::refreshStatistics()
{
    d->statisticsState.store(SpectrumPrivate::Stale, std::memory_order_relaxed);
}

void Spectrum::updateStatistics() const
{
    statisticsOf(*this, *d);
}

} // namespace Lumetra
