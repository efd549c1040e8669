#include <lumetra/colorimetry/CRI.h>

#include "lumetra/colorimetry/CRIStages_p.h"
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

namespace CRIDetail {

bool CriGrid::load(double start, double end, double delta, int n)
{
    m_n = n;
    m_delta = delta;
    m_tables = Internal::gridTables(Internal::GridKey{kCriTablesKind, start, end, delta, n},
                                    sizeof(double) * kCriTableCount * static_cast<size_t>(n), makeCriTables, m_hold,
                                    true);
    return m_tables != nullptr;
}

const double *CriGrid::row(int r) const
{
    return m_tables->values.data() + static_cast<size_t>(r) * static_cast<size_t>(m_n);
}

Internal::ObserverOnGrid CriGrid::observer() const
{
    return Internal::ObserverOnGrid(row(0), row(1), row(2), m_delta, m_n);
}

void illuminantSums(const CriGrid &grid, std::vector<double> &a, IlluminantSums &out)
{
    const Internal::ObserverOnGrid observer = grid.observer();
    // Scaled to Y = 1; one whose Y is not positive stays as it is
    // (Spectrum::normalize).
    const double Y = observer.of(a).Y;
    if (Y > 0.0) {
        const double k = 1.0 / Y;
        for (double &value : a)
            value *= k;
    }
    out.white = observer.of(a);
    for (int i = 0; i < kSampleCount; ++i)
        out.samples[static_cast<size_t>(i)] = observer.of(grid.row(3 + i), a);
}

Spectrum referenceIlluminant(double start, double end, double delta, double cct, double referenceTemperature)
{
    return cct < referenceTemperature ? Spectrum::blackbody(start, end, delta, cct)
                                      : daylightReference(start, end, delta, cct);
}

bool whitesOf(const Xyz &source, const Xyz &reference, Whites &whites, double &distance)
{
    const QPointF uvS = uvOf(source);
    const QPointF uvR = uvOf(reference);
    if (!usable(uvS.y()) || !usable(uvR.y()))
        return false;
    distance = std::hypot(uvS.x() - uvR.x(), uvS.y() - uvR.y());
    const double cS = adaptationC(uvS.x(), uvS.y());
    const double dS = adaptationD(uvS.x(), uvS.y());
    const double cR = adaptationC(uvR.x(), uvR.y());
    const double dR = adaptationD(uvR.x(), uvR.y());
    if (!usable(cS) || !usable(dS) || !std::isfinite(cR) || !std::isfinite(dR))
        return false;
    whites.uvR = uvR;
    whites.cRatio = cR / cS;
    whites.dRatio = dR / dS;
    return true;
}

double sampleIndex(const Whites &whites, const Xyz &underSource, const Xyz &underReference)
{
    const QPointF &uvR = whites.uvR;
    // The sample under the test source, adapted to the reference white.
    const QPointF uvSi = uvOf(underSource);
    const double ci = adaptationC(uvSi.x(), uvSi.y());
    const double di = adaptationD(uvSi.x(), uvSi.y());
    const double D = 16.518 + 1.481 * whites.cRatio * ci - whites.dRatio * di;
    const double uAdapted = (10.872 + 0.404 * whites.cRatio * ci - 4.0 * whites.dRatio * di) / D;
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
    return 100.0 - kIndexScale * std::sqrt(dU * dU + dV * dV + dW * dW);
}

CRI::ErrorFlag indicesFromSums(const IlluminantSums &source, const IlluminantSums &reference, double &distance,
                               std::array<double, kSampleCount> &indices, double &average)
{
    Whites whites;
    if (!whitesOf(source.white, reference.white, whites, distance))
        return CRI::DegenerateChromaticity;
    for (size_t i = 0; i < kSampleCount; ++i) {
        // A sample seen with negative luminance (a source measured below its
        // dark level) has no W*.
        if (!(source.samples[i].Y >= 0.0) || !(reference.samples[i].Y >= 0.0))
            return CRI::DegenerateChromaticity;
        indices[i] = sampleIndex(whites, source.samples[i], reference.samples[i]);
        // A sample that vanishes under the source (no light where it
        // reflects) has no chromaticity to adapt: the index is undefined.
        if (!std::isfinite(indices[i]))
            return CRI::DegenerateChromaticity;
    }
    double sum = 0.0;
    for (size_t i = 0; i < kAverageIndices; ++i)
        sum += indices[i];
    average = sum * 0.125;
    return CRI::Success;
}

void evaluate(const Spectrum &S, double referenceTemperature, Evaluation &e)
{
    e.distance = std::numeric_limits<double>::quiet_NaN();
    e.average = 0.0;
    const double start = S.start();
    const double end = S.end();
    const double delta = S.delta();
    // The internal integral, not Spectrum::toTristimulus: a memory shortage
    // there is this calculation's NoMemory, not a black source.
    const Internal::ObserverXYZ xyz = Internal::observerTristimulus(S, CIE1931);
    e.cct = Tristimulus(xyz.X, xyz.Y, xyz.Z).CCT();
    if (!(e.cct > 0.0)) {
        e.error = CRI::InvalidTemperature;
        return;
    }
    if (start > kLatestStart) {
        e.error = CRI::StartTooHigh;
        return;
    }
    if (end < kEarliestEnd) {
        e.error = CRI::EndTooLow;
        return;
    }
    const Spectrum R = referenceIlluminant(start, end, delta, e.cct, referenceTemperature);
    if (R.isEmpty()) {
        // The generators give Spectrum() both for a grid or temperature
        // they refuse and when the memory for the samples cannot be had:
        // the same reference on two points of the grid tells which.
        const bool refused = S.length() > Spectrum::maximumSampleCount
            || referenceIlluminant(start, start + delta, delta, e.cct, referenceTemperature).isEmpty();
        e.error = refused ? CRI::ReferenceUnavailable : CRI::NoMemory;
        return;
    }
    // Every product below runs over the measurement's grid: a grid longer
    // than Spectrum::maximumSampleCount has ended above (no CCT, the
    // observer cannot be resampled onto it, or no synthesized reference).
    const int n = S.isValid() ? S.length() : 0;
    if (!e.grid.load(start, end, delta, n)) {
        e.error = CRI::DegenerateChromaticity;
        return;
    }
    std::vector<double> source = Internal::storedValues(S, n);
    std::vector<double> reference = Internal::storedValues(R, n);
    illuminantSums(e.grid, source, e.source);
    illuminantSums(e.grid, reference, e.reference);
    e.error = indicesFromSums(e.source, e.reference, e.distance, e.indices, e.average);
}

} // namespace CRIDetail

namespace {

QVector<double> indexVector(const std::array<double, CRIDetail::kSampleCount> &indices)
{
    return QVector<double>(indices.begin(), indices.end());
}

// The indices of p's spectra into p; the outcome of the calculation.
CRI::ErrorFlag computeIndices(CRIPrivate *d)
{
    d->average = 0.0;
    d->indices.clear();
    d->chromaticityDistance = std::numeric_limits<double>::quiet_NaN();

    const Spectrum &S = d->measurement;
    if (d->reference.isEmpty()) {
        CRIDetail::Evaluation e;
        CRIDetail::evaluate(S, d->referenceColorTemperature, e);
        d->chromaticityDistance = e.distance;
        if (e.error == CRI::Success) {
            d->indices = indexVector(e.indices);
            d->average = e.average;
        }
        return e.error;
    }

    // The library resamples onto no grid longer than this: the observer,
    // the reference and the samples would all be zero there, the
    // chromaticities undefined. Say so before six buffers of that length
    // are allocated.
    if (S.isValid() && S.length() > Spectrum::maximumSampleCount)
        return CRI::DegenerateChromaticity;
    const double start = S.start();
    const double end = S.end();
    const double delta = S.delta();
    const Spectrum R = Interpolation::linear(d->reference, start, end, delta);
    const int n = S.isValid() ? S.length() : 0;
    // The observer and the test-colour samples on this grid, made once for
    // it and shared (the grid of a measurement rarely changes).
    CRIDetail::CriGrid grid;
    if (!grid.load(start, end, delta, n))
        return CRI::DegenerateChromaticity;
    std::vector<double> source = Internal::storedValues(S, n);
    std::vector<double> reference = Internal::storedValues(R, n);
    CRIDetail::IlluminantSums sourceSums, referenceSums;
    CRIDetail::illuminantSums(grid, source, sourceSums);
    CRIDetail::illuminantSums(grid, reference, referenceSums);
    std::array<double, CRIDetail::kSampleCount> indices{};
    double average = 0.0;
    const CRI::ErrorFlag error = CRIDetail::indicesFromSums(sourceSums, referenceSums, d->chromaticityDistance, indices,
                                                            average);
    if (error == CRI::Success) {
        d->indices = indexVector(indices);
        d->average = average;
    }
    return error;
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
