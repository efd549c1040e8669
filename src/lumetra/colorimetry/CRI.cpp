#include <lumetra/colorimetry/CRI.h>

#include "lumetra/internal/ObserverIntegral_p.h"

#include "lumetra/internal/DaylightLocus_p.h"
#include "lumetra/internal/GridTableCache_p.h"

#include <lumetra/colorimetry/CIE.h>
#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/StandardTables.h>

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Lumetra {

namespace {

// CIE 13.3-1995, 5.2: Planckian reference below 5000 K, daylight from there on.
constexpr double kDefaultReferenceColorTemperature = 5000.0;

} // namespace

class CRIPrivate
{
public:
    Spectrum measurement;
    Spectrum reference;
    double average = 0.0;
    QVector<double> indices;
    double referenceColorTemperature = kDefaultReferenceColorTemperature;
    // CIE 13.3 DC of the last calculation, NaN until both chromaticities
    // are known.
    double chromaticityDistance = std::numeric_limits<double>::quiet_NaN();
    // Outcome of the last calculation; a CRI that has calculated nothing has
    // the one of its empty spectra.
    CRI::ErrorFlag error = CRI::InvalidTemperature;
};

namespace {

// CIE 13.3-1995, 5.3: the test-colour-sample method holds while the source
// is within this distance of its reference in the CIE 1960 uv diagram.
constexpr double kChromaticityLimit = 5.4e-3;

constexpr int kAverageIndices = 8;  // R1 ... R8 make Ra
constexpr int kMaximumIndices = 14; // TCS01 ... TCS14

// A reference can only be synthesized for a measurement that covers the
// visible range where the test colour samples differ.
constexpr double kLatestStart = 420.0;
constexpr double kEarliestEnd = 700.0;

using Xyz = Internal::ObserverXYZ;

// The tables of the index on a measurement's grid, n values each in this
// order: x̄, ȳ, z̄ of the CIE 1931 observer, then the test-colour samples
// 1 ... 14, each resampled with Interpolation::linear.
constexpr int kCriTablesKind = 200;
constexpr size_t kCriTableCount = 3 + kMaximumIndices;

std::shared_ptr<const Internal::GridTables> makeCriTables(const Internal::GridKey &key)
{
    const size_t n = static_cast<size_t>(key.n);
    auto tables = std::make_shared<Internal::GridTables>();
    tables->values.resize(kCriTableCount * n);
    double *out = tables->values.data();
    Internal::ObserverOnGrid::resample(key.start, key.end, key.delta, key.n, out, out + n, out + 2 * n);
    for (size_t i = 0; i + 3 < kCriTableCount; ++i) {
        const std::vector<double> sample = Internal::storedValues(
            Interpolation::linear(StandardTables::testColorSample(static_cast<int>(i)), key.start, key.end, key.delta),
            key.n);
        std::copy(sample.begin(), sample.end(), out + (3 + i) * n);
    }
    return tables;
}

// von Kries adaptation and U*V*W* of CIE 13.3-1995, equations 6-8 and 9-10.
constexpr double kWScale = 25.0;
constexpr double kWOffset = 17.0;
constexpr double kUVScale = 13.0;
// Ri = 100 - 4.6 dE (CIE 13.3-1995, equation 12).
constexpr double kIndexScale = 4.6;

// CIE daylight of correlated colour temperature T, exactly at T, resampled
// linearly from the 10 nm daylight components onto the grid; empty outside
// 4000-25000 K. Spectrum::daylight scales T by 1.02-1.04 before this
// formula; a colour rendering reference must sit at the source's own CCT
// (CIE 13.3-1995, 5.2), or CIE D65 measured alone would not score 100.
Spectrum daylightReference(double start, double end, double delta, double T)
{
    const Spectrum daylight = DaylightLocus::spectrum(T);
    if (!daylight.isValid())
        return Spectrum();
    return Interpolation::linear(daylight, start, end, delta);
}

// CIE 13.3 adaptation coefficients c and d of a chromaticity (u, v).
double adaptationC(double u, double v)
{
    return (4.0 - u - 10.0 * v) / v;
}

double adaptationD(double u, double v)
{
    return (1.708 * v + 0.404 - 1.481 * u) / v;
}

bool usable(double value)
{
    return value != 0.0 && std::isfinite(value);
}

QPointF uvOf(const Xyz &t)
{
    return CIE::XYZ_to_uv(t.X, t.Y, t.Z);
}

} // namespace

CRI::CRI()
    : d()
{
}

CRI::CRI(const Spectrum &measurement, const Spectrum &reference)
    : CRI(measurement, reference, kDefaultReferenceColorTemperature)
{
}

CRI::CRI(const Spectrum &measurement, const Spectrum &reference, double referenceColorTemperature)
    : d()
{
    d->measurement = measurement;
    d->reference = reference;
    d->referenceColorTemperature = referenceColorTemperature;
    calculate();
}

CRI::CRI(const CRI &other) = default;

CRI::CRI(CRI &&other) noexcept = default;

CRI &CRI::operator=(const CRI &other) = default;

CRI &CRI::operator=(CRI &&other) noexcept = default;

CRI::~CRI() = default;

bool CRI::operator==(const CRI &other) const
{
    return d->measurement == other.d->measurement && d->reference == other.d->reference
        && d->referenceColorTemperature == other.d->referenceColorTemperature;
}

bool CRI::operator!=(const CRI &other) const
{
    return !(*this == other);
}

namespace {

// The indices of p's spectra into p; the outcome of the calculation.
CRI::ErrorFlag computeIndices(CRIPrivate *d)
{
    d->average = 0.0;
    d->indices.clear();
    d->chromaticityDistance = std::numeric_limits<double>::quiet_NaN();

    const Spectrum &S = d->measurement;
    const double start = S.start();
    const double end = S.end();
    const double delta = S.delta();

    Spectrum R;
    if (d->reference.isEmpty()) {
        // The internal integral, not Spectrum::toTristimulus: a memory
        // shortage there is this calculation's NoMemory, not a black source.
        const Internal::ObserverXYZ xyz = Internal::observerTristimulus(S, CIE1931);
        const double cct = Tristimulus(xyz.X, xyz.Y, xyz.Z).CCT();
        if (!(cct > 0.0))
            return CRI::InvalidTemperature;
        if (start > kLatestStart)
            return CRI::StartTooHigh;
        if (end < kEarliestEnd)
            return CRI::EndTooLow;
        if (cct < d->referenceColorTemperature)
            R = Spectrum::blackbody(start, end, delta, cct);
        else
            R = daylightReference(start, end, delta, cct);
        if (R.isEmpty()) {
            // The generators give Spectrum() both for a grid or temperature
            // they refuse and when the memory for the samples cannot be had:
            // the same reference on two points of the grid tells which.
            const bool refused = S.length() > Spectrum::maximumSampleCount
                || (cct < d->referenceColorTemperature ? Spectrum::blackbody(start, start + delta, delta, cct)
                                                       : daylightReference(start, start + delta, delta, cct))
                       .isEmpty();
            return refused ? CRI::ReferenceUnavailable : CRI::NoMemory;
        }
    } else {
        // The library resamples onto no grid longer than this: the
        // observer, the reference and the samples would all be zero there,
        // the chromaticities undefined. Say so before six buffers of that
        // length are allocated.
        if (S.isValid() && S.length() > Spectrum::maximumSampleCount)
            return CRI::DegenerateChromaticity;
        R = Interpolation::linear(d->reference, start, end, delta);
    }

    // Every product below runs over the measurement's grid. Without a given
    // reference a grid longer than Spectrum::maximumSampleCount has ended
    // above: no CCT (the observer cannot be resampled onto it) or no
    // synthesized reference.
    const int n = S.isValid() ? S.length() : 0;
    // The observer and the test-colour samples on this grid, made once for
    // it and shared (the grid of a measurement rarely changes).
    std::shared_ptr<const Internal::GridTables> hold;
    const Internal::GridTables *tables =
        Internal::gridTables(Internal::GridKey{kCriTablesKind, start, end, delta, n},
                             sizeof(double) * kCriTableCount * static_cast<size_t>(n), makeCriTables, hold, true);
    if (!tables)
        return CRI::DegenerateChromaticity;
    const double *onGrid = tables->values.data();
    const size_t stride = static_cast<size_t>(n);
    const Internal::ObserverOnGrid observer(onGrid, onGrid + stride, onGrid + 2 * stride, delta, n);
    std::vector<double> source = Internal::storedValues(S, n);
    std::vector<double> reference = Internal::storedValues(R, n);

    // Both illuminants scaled to Y = 1; one whose Y is not positive stays as
    // it is (Spectrum::normalize).
    for (std::vector<double> *spectrum : {&source, &reference}) {
        const double Y = observer.of(*spectrum).Y;
        if (Y > 0.0) {
            const double k = 1.0 / Y;
            for (double &value : *spectrum)
                value *= k;
        }
    }

    const QPointF uvS = uvOf(observer.of(source));
    const QPointF uvR = uvOf(observer.of(reference));
    if (!usable(uvS.y()) || !usable(uvR.y()))
        return CRI::DegenerateChromaticity;
    d->chromaticityDistance = std::hypot(uvS.x() - uvR.x(), uvS.y() - uvR.y());
    const double cS = adaptationC(uvS.x(), uvS.y());
    const double dS = adaptationD(uvS.x(), uvS.y());
    const double cR = adaptationC(uvR.x(), uvR.y());
    const double dR = adaptationD(uvR.x(), uvR.y());
    if (!usable(cS) || !usable(dS) || !std::isfinite(cR) || !std::isfinite(dR))
        return CRI::DegenerateChromaticity;
    const double cRatio = cR / cS;
    const double dRatio = dR / dS;

    QVector<double> indices(kMaximumIndices);
    for (int i = 0; i < kMaximumIndices; ++i) {
        const double *sample = onGrid + (3 + static_cast<size_t>(i)) * stride;
        Xyz underSource;
        Xyz underReference;
        observer.of(sample, source, reference, underSource, underReference);
        // A sample seen with negative luminance (a source measured below its
        // dark level) has no W*.
        if (!(underSource.Y >= 0.0) || !(underReference.Y >= 0.0))
            return CRI::DegenerateChromaticity;

        // The sample under the test source, adapted to the reference white.
        const QPointF uvSi = uvOf(underSource);
        const double ci = adaptationC(uvSi.x(), uvSi.y());
        const double di = adaptationD(uvSi.x(), uvSi.y());
        const double D = 16.518 + 1.481 * cRatio * ci - dRatio * di;
        const double uAdapted = (10.872 + 0.404 * cRatio * ci - 4.0 * dRatio * di) / D;
        const double vAdapted = 5.52 / D;

        const double WS = kWScale * std::cbrt(100.0 * underSource.Y) - kWOffset;
        const double US = kUVScale * WS * (uAdapted - uvR.x());
        const double VS = kUVScale * WS * (vAdapted - uvR.y());

        const QPointF uvRi = uvOf(underReference);
        const double WR = kWScale * std::cbrt(100.0 * underReference.Y) - kWOffset;
        const double UR = kUVScale * WR * (uvRi.x() - uvR.x());
        const double VR = kUVScale * WR * (uvRi.y() - uvR.y());

        const double dU = UR - US;
        const double dV = VR - VS;
        const double dW = WR - WS;
        indices[i] = 100.0 - kIndexScale * std::sqrt(dU * dU + dV * dV + dW * dW);
        // A sample that vanishes under the source (no light where it
        // reflects) has no chromaticity to adapt: the index is undefined.
        if (!std::isfinite(indices[i]))
            return CRI::DegenerateChromaticity;
    }

    double sum = 0.0;
    for (int i = 0; i < kAverageIndices; ++i)
        sum += indices[i];
    d->indices = indices;
    d->average = sum * 0.125;
    return CRI::Success;
}

} // namespace

CRI::ErrorFlag CRI::calculate()
{
    CRIPrivate &p = *d;
    try {
        p.error = computeIndices(&p);
    } catch (...) {
        // std::bad_alloc for the observer, the spectra or the samples on the
        // measurement's grid (ten buffers of its length): no indices.
        p.average = 0.0;
        p.indices = QVector<double>();
        p.chromaticityDistance = std::numeric_limits<double>::quiet_NaN();
        p.error = NoMemory;
    }
    return p.error;
}

CRI::ErrorFlag CRI::errorFlag() const
{
    return d->error;
}

double CRI::chromaticityDistance() const
{
    return d->chromaticityDistance;
}

bool CRI::isWithinChromaticityLimit() const
{
    return d->chromaticityDistance < kChromaticityLimit;
}

double CRI::chromaticityLimit()
{
    return kChromaticityLimit;
}

CRI CRI::calculate(const Spectrum &measurement, const Spectrum &reference, double referenceColorTemperature)
{
    return CRI(measurement, reference, referenceColorTemperature);
}

double CRI::average() const
{
    return d->average;
}

QVector<double> CRI::data() const
{
    return d->indices;
}

int CRI::length() const
{
    return d->indices.size();
}

double &CRI::operator[](int i)
{
    return d->indices[i];
}

const double &CRI::operator[](int i) const
{
    return d->indices.at(i);
}

const double &CRI::at(int i) const
{
    return d->indices.at(i);
}

Spectrum CRI::measurement() const
{
    return d->measurement;
}

Spectrum CRI::reference() const
{
    return d->reference;
}

double CRI::referenceColorTemperature() const
{
    return d->referenceColorTemperature;
}

void CRI::setReferenceColorTemperature(double temperature)
{
    if (temperature == d->referenceColorTemperature)
        return;
    d->referenceColorTemperature = temperature;
    calculate();
}

double CRI::defaultReferenceColorTemperature()
{
    return kDefaultReferenceColorTemperature;
}

int CRI::averageIndices()
{
    return kAverageIndices;
}

int CRI::maximumIndices()
{
    return kMaximumIndices;
}

bool CRI::isEmpty() const
{
    return d->measurement.isEmpty() && d->reference.isEmpty();
}

bool CRI::isValid() const
{
    return length() > 0 && !isEmpty();
}

bool CRI::checkTolerances(const Spectrum &a, const Spectrum &b, double uvTolerance, double cctTolerance)
{
    if (!a.isSimilar(b))
        return false;
    const Tristimulus ta = a.tristimulus(CIE1931);
    const Tristimulus tb = b.tristimulus(CIE1931);
    if (std::fabs(ta.CCT() - tb.CCT()) > cctTolerance)
        return false;
    return Tristimulus::deltaCIEuv(ta, tb) <= uvTolerance;
}

} // namespace Lumetra
