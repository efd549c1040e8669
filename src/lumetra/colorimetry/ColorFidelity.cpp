#include <lumetra/colorimetry/ColorFidelity.h>

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/StandardTables.h>

#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/DaylightLocus_p.h"

#include "Cam02Ucs_p.h"
#include "ColorFidelityStages_p.h"

#include <array>
#include <cmath>
#include <vector>

namespace Lumetra {

class ColorFidelityPrivate
{
public:
    MeasureStatus error = MeasureNotComputed;
    double Rf = 0.0;
    double Rg = 0.0;
    double cct = 0.0;
    double duv = 0.0;
    QVector<double> samples;
    QVector<double> binFidelity;
    QVector<double> binChroma;
    QVector<double> binHue;
    QVector<QPointF> binReference;
    QVector<QPointF> binTest;
    Spectrum reference;
};

namespace {

using Internal::kPi;

// CIE 224:2017: the evaluation grid, 380-780 nm at 1 nm (kStart, kEnd,
// kPoints of the stages).
using ColorFidelityDetail::kEnd;
using ColorFidelityDetail::kPoints;
using ColorFidelityDetail::kStart;
using ColorFidelityDetail::onGrid;

// Reference illuminant: Planckian below, daylight above, mixed between.
constexpr double kMixStart = 4000.0;
constexpr double kMixEnd = 5000.0;
constexpr double kDaylightMaximum = 25000.0; // CIE 15: the D series is defined up to here

// One special index per colour evaluation sample of the standard tables.
static_assert(ColorFidelity::sampleCount == StandardTables::colorEvaluationSampleCount,
              "the fidelity index needs one special index per colour evaluation sample");

// Scale of the fidelity index (CIE 224:2017, equation 6).
constexpr double kFidelityScale = 6.73;

constexpr double kWhiteY = ColorFidelityDetail::kWhiteScale;

double fidelity(double deltaE)
{
    return 10.0 * std::log(std::exp((100.0 - kFidelityScale * deltaE) / 10.0) + 1.0);
}

double sumY1931(const std::vector<double> &s)
{
    const double *y = onGrid(StandardTables::yBar(CIE1931));
    double sum = 0.0;
    for (int i = 0; i < kPoints; ++i)
        sum += s[i] * y[i];
    return sum;
}

std::vector<double> values(const Spectrum &s)
{
    std::vector<double> v(kPoints);
    for (int i = 0; i < kPoints; ++i)
        v[i] = s.at(i);
    return v;
}

// The figures of source into d; the stages' values into keep when given.
MeasureStatus calculate(ColorFidelityPrivate &d, const Spectrum &source, ColorFidelityDetail::Evaluation *keep)
{
    if (!source.isValid() || source.isEmpty() || source.length() < 2)
        return MeasureInvalidSpectrum;
    // Half a step's worth of tolerance for grids written in rounded decimals.
    if (source.start() > kStart + 1e-9 || source.end() < kEnd - 1e-9)
        return MeasureRangeNotCovered;
    const int first = std::max(0, int(std::floor((kStart - source.start()) / source.delta())));
    const int last = std::min(source.length() - 1, int(std::ceil((kEnd - source.start()) / source.delta())));
    for (int i = first; i <= last; ++i) {
        if (!std::isfinite(source.at(i)))
            return MeasureNonFiniteValue;
        if (source.at(i) < 0.0)
            return MeasureNegativeValue;
    }
    const Spectrum grid = source.isSimilar(kStart, kEnd, 1.0)
        ? source
        : (source.delta() > 1.0 ? Interpolation::sprague(source, kStart, kEnd, 1.0)
                                : Interpolation::linear(source, kStart, kEnd, 1.0));
    // A valid source that covers 380-780 nm has a step the resampling can
    // use: the one empty result it gives here is its memory failure (the
    // working copy of a long source).
    if (grid.isEmpty())
        return MeasureNoMemory;
    if (grid.length() != kPoints)
        return MeasureInvalidSpectrum;
    const std::vector<double> test = values(grid);

    // CCT on the CIE 1931 2° chromaticity.
    const double *x2 = onGrid(StandardTables::xBar(CIE1931));
    const double *y2 = onGrid(StandardTables::yBar(CIE1931));
    const double *z2 = onGrid(StandardTables::zBar(CIE1931));
    double X = 0.0, Y = 0.0, Z = 0.0;
    for (int i = 0; i < kPoints; ++i) {
        X += test[i] * x2[i];
        Y += test[i] * y2[i];
        Z += test[i] * z2[i];
    }
    if (!(Y > 0.0))
        return MeasureNoLight;
    const double D = X + 15.0 * Y + 3.0 * Z;
    double cct = 0.0, duv = 0.0;
    if (AccurateCCT::uv_to_CCT(4.0 * X / D, 6.0 * Y / D, AccurateCCT::Ohno2014, cct, duv) == CCT::OutOfRange
        || cct > kDaylightMaximum)
        return MeasureTemperatureOutOfRange;

    const std::vector<double> reference = ColorFidelityDetail::referenceIlluminant(cct);
    if (reference.empty())
        return MeasureTemperatureOutOfRange;

    ColorFidelityDetail::IlluminantSums testSums, referenceSums;
    ColorFidelityDetail::illuminantSums(test, testSums);
    ColorFidelityDetail::illuminantSums(reference, referenceSums);
    std::vector<Vector3D> t, r;
    if (!ColorFidelityDetail::sampleCoordinates(testSums, t)
        || !ColorFidelityDetail::sampleCoordinates(referenceSums, r))
        return MeasureNoLight;
    if (keep) {
        keep->cct = cct;
        keep->sums1931 = Vector3D(X, Y, Z);
        keep->test = test;
        keep->testSums = testSums;
        keep->t = t;
        keep->r = r;
    }

    ColorFidelityDetail::Figures f;
    const MeasureStatus error = ColorFidelityDetail::figuresFromCoordinates(t, r, f);
    if (error == MeasureNonFiniteValue)
        return error;
    d.cct = cct;
    d.duv = duv;
    d.Rf = f.Rf;
    d.samples = f.samples;
    d.reference = Spectrum(kStart, kEnd, 1.0, QVector<double>(reference.begin(), reference.end()));
    if (error != MeasureOk)
        return error;
    d.Rg = f.Rg;
    d.binFidelity = f.binFidelity;
    d.binChroma = f.binChroma;
    d.binHue = f.binHue;
    d.binTest = f.binTest;
    d.binReference = f.binReference;
    return MeasureOk;
}

} // namespace

namespace ColorFidelityDetail {

// Values of a table on the evaluation grid (the observers start at 360 nm).
const double *onGrid(const Spectrum &table)
{
    return &table.at(table.toIndex(kStart));
}

void illuminantSums(const std::vector<double> &s, IlluminantSums &out)
{
    const double *xb = onGrid(StandardTables::xBar(CIE1964));
    const double *yb = onGrid(StandardTables::yBar(CIE1964));
    const double *zb = onGrid(StandardTables::zBar(CIE1964));
    std::vector<double> wx(kPoints), wy(kPoints), wz(kPoints);
    double whiteX = 0.0, whiteY = 0.0, whiteZ = 0.0;
    for (int i = 0; i < kPoints; ++i) {
        wx[i] = s[i] * xb[i];
        wy[i] = s[i] * yb[i];
        wz[i] = s[i] * zb[i];
        whiteX += wx[i];
        whiteY += wy[i];
        whiteZ += wz[i];
    }
    out.white = Vector3D(whiteX, whiteY, whiteZ);
    for (int j = 0; j < kSamples; ++j) {
        const double *r = &StandardTables::colorEvaluationSample(j).at(0);
        double x = 0.0, y = 0.0, z = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            x += r[i] * wx[i];
            y += r[i] * wy[i];
            z += r[i] * wz[i];
        }
        out.samples[std::size_t(j)] = Vector3D(x, y, z);
    }
}

bool sampleCoordinates(const IlluminantSums &sums, std::vector<Vector3D> &out)
{
    const double whiteY = sums.white.y();
    if (!(whiteY > 0.0 && std::isfinite(whiteY)))
        return false;
    const double k = kWhiteY / whiteY;
    const Cam02Ucs model(Vector3D(sums.white.x() * k, kWhiteY, sums.white.z() * k));
    out.resize(kSamples);
    for (int j = 0; j < kSamples; ++j) {
        const Vector3D &xyz = sums.samples[std::size_t(j)];
        out[std::size_t(j)] = model.ucs(Vector3D(xyz.x() * k, xyz.y() * k, xyz.z() * k));
    }
    return true;
}

std::vector<double> referenceIlluminant(double cct)
{
    std::vector<double> reference(kPoints, 0.0);
    if (cct < kMixEnd) {
        const std::vector<double> planck = values(Spectrum::blackbody(kStart, kEnd, 1.0, cct));
        const double weight = cct < kMixStart ? 1.0 : 1.0 - (cct - kMixStart) / (kMixEnd - kMixStart);
        const double norm = weight / sumY1931(planck);
        for (int i = 0; i < kPoints; ++i)
            reference[i] += norm * planck[i];
    }
    if (cct >= kMixStart) {
        const Spectrum daylight = Interpolation::linear(DaylightLocus::spectrum(cct), kStart, kEnd, 1.0);
        if (daylight.length() != kPoints)
            return {};
        const std::vector<double> day = values(daylight);
        const double weight = cct > kMixEnd ? 1.0 : (cct - kMixStart) / (kMixEnd - kMixStart);
        const double norm = weight / sumY1931(day);
        for (int i = 0; i < kPoints; ++i)
            reference[i] += norm * day[i];
    }
    return reference;
}

MeasureStatus figuresFromCoordinates(const std::vector<Vector3D> &t, const std::vector<Vector3D> &r, Figures &out)
{
    QVector<double> samples(ColorFidelity::sampleCount);
    std::array<double, ColorFidelity::binCount> binDeltaE{};
    std::array<int, ColorFidelity::binCount> binSize{};
    // Sums of a' and b' per bin.
    std::array<QPointF, ColorFidelity::binCount> sumTest{}, sumReference{};
    double totalDeltaE = 0.0;
    for (int j = 0; j < ColorFidelity::sampleCount; ++j) {
        const double dJ = t[j].x() - r[j].x(), da = t[j].y() - r[j].y(), db = t[j].z() - r[j].z();
        const double dE = std::sqrt(dJ * dJ + da * da + db * db);
        if (!std::isfinite(dE))
            return MeasureNonFiniteValue;
        samples[j] = fidelity(dE);
        totalDeltaE += dE;
        const int bin = hueBin(r[j]);
        binDeltaE[bin] += dE;
        ++binSize[bin];
        sumTest[bin] += QPointF(t[j].y(), t[j].z());
        sumReference[bin] += QPointF(r[j].y(), r[j].z());
    }

    out.Rf = fidelity(totalDeltaE / ColorFidelity::sampleCount);
    out.samples = samples;
    for (int bin = 0; bin < ColorFidelity::binCount; ++bin)
        if (binSize[bin] == 0)
            return MeasureEmptyHueBin;

    QVector<QPointF> testAverage(ColorFidelity::binCount), referenceAverage(ColorFidelity::binCount);
    QVector<double> binFidelity(ColorFidelity::binCount), chroma(ColorFidelity::binCount), hue(ColorFidelity::binCount);
    for (int bin = 0; bin < ColorFidelity::binCount; ++bin) {
        const double count = binSize[bin];
        testAverage[bin] = QPointF(sumTest[bin].x() / count, sumTest[bin].y() / count);
        referenceAverage[bin] = QPointF(sumReference[bin].x() / count, sumReference[bin].y() / count);
        binFidelity[bin] = fidelity(binDeltaE[bin] / count);
        const double da = testAverage[bin].x() - referenceAverage[bin].x();
        const double db = testAverage[bin].y() - referenceAverage[bin].y();
        const double Cr = std::hypot(referenceAverage[bin].x(), referenceAverage[bin].y());
        const double theta = std::atan2(referenceAverage[bin].y(), referenceAverage[bin].x());
        chroma[bin] = (da * std::cos(theta) + db * std::sin(theta)) / Cr;
        hue[bin] = (-da * std::sin(theta) + db * std::cos(theta)) / Cr;
    }
    out.Rg = 100.0 * polygonArea(testAverage) / polygonArea(referenceAverage);
    out.binFidelity = binFidelity;
    out.binChroma = chroma;
    out.binHue = hue;
    out.binTest = testAverage;
    out.binReference = referenceAverage;
    return MeasureOk;
}

void indices(const std::vector<Vector3D> &t, const std::vector<Vector3D> &r, double &Rf, double &Rg)
{
    std::array<int, ColorFidelity::binCount> binSize{};
    std::array<QPointF, ColorFidelity::binCount> sumTest{}, sumReference{};
    double totalDeltaE = 0.0;
    for (int j = 0; j < ColorFidelity::sampleCount; ++j) {
        const double dJ = t[j].x() - r[j].x(), da = t[j].y() - r[j].y(), db = t[j].z() - r[j].z();
        totalDeltaE += std::sqrt(dJ * dJ + da * da + db * db);
        const int bin = hueBin(r[j]);
        ++binSize[bin];
        sumTest[bin] += QPointF(t[j].y(), t[j].z());
        sumReference[bin] += QPointF(r[j].y(), r[j].z());
    }
    Rf = fidelity(totalDeltaE / ColorFidelity::sampleCount);
    QVector<QPointF> testAverage(ColorFidelity::binCount), referenceAverage(ColorFidelity::binCount);
    for (int bin = 0; bin < ColorFidelity::binCount; ++bin) {
        const double count = binSize[bin];
        testAverage[bin] = QPointF(sumTest[bin].x() / count, sumTest[bin].y() / count);
        referenceAverage[bin] = QPointF(sumReference[bin].x() / count, sumReference[bin].y() / count);
    }
    Rg = 100.0 * polygonArea(testAverage) / polygonArea(referenceAverage);
}

int hueBin(const Vector3D &reference)
{
    double hue = std::atan2(reference.z(), reference.y());
    if (hue < 0.0)
        hue += 2.0 * kPi;
    return std::min(int(hue / (2.0 * kPi / ColorFidelity::binCount)), ColorFidelity::binCount - 1);
}

double polygonArea(const QVector<QPointF> &p)
{
    // The shoelace area of a 16-gon.
    double sum = 0.0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i], &b = p[(i + 1) % p.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return 0.5 * std::fabs(sum);
}
} // namespace ColorFidelityDetail

namespace ColorFidelityDetail {

void evaluate(const Spectrum &source, Evaluation &out)
{
    ColorFidelityPrivate result;
    out.error = MeasureNoMemory;
    try {
        out.error = calculate(result, source, &out);
    } catch (...) {
        // std::bad_alloc for the working buffers: no figures.
    }
    // As the class keeps them: no figure after a failure.
    out.Rf = out.error == MeasureOk ? result.Rf : 0.0;
    out.Rg = out.error == MeasureOk ? result.Rg : 0.0;
}

} // namespace ColorFidelityDetail

ColorFidelity::ColorFidelity() = default;

ColorFidelity::ColorFidelity(const Spectrum &source)
{
    ColorFidelityPrivate result;
    MeasureStatus error = MeasureNoMemory;
    try {
        error = calculate(result, source, nullptr);
    } catch (...) {
        // std::bad_alloc for the working buffers: no figures.
    }
    // After a failure no partial figure stays; only the reason does.
    if (error != MeasureOk)
        result = ColorFidelityPrivate{};
    result.error = error;
    *d = result;
}

ColorFidelity::ColorFidelity(const ColorFidelity &other)
    : d(*other.d)
{
}

ColorFidelity::ColorFidelity(ColorFidelity &&other) noexcept = default;

ColorFidelity &ColorFidelity::operator=(const ColorFidelity &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

ColorFidelity &ColorFidelity::operator=(ColorFidelity &&other) noexcept = default;

ColorFidelity::~ColorFidelity() = default;

MeasureStatus ColorFidelity::error() const
{
    return d->error;
}

bool ColorFidelity::isValid() const
{
    return d->error == MeasureOk;
}

double ColorFidelity::Rf() const
{
    return d->Rf;
}

QVector<double> ColorFidelity::sampleFidelity() const
{
    return d->samples;
}

double ColorFidelity::Rg() const
{
    return d->Rg;
}

double ColorFidelity::cct() const
{
    return d->cct;
}

double ColorFidelity::duv() const
{
    return d->duv;
}

QVector<double> ColorFidelity::binFidelity() const
{
    return d->binFidelity;
}

QVector<double> ColorFidelity::binChromaShift() const
{
    return d->binChroma;
}

QVector<double> ColorFidelity::binHueShift() const
{
    return d->binHue;
}

QVector<QPointF> ColorFidelity::binReferenceAverage() const
{
    return d->binReference;
}

QVector<QPointF> ColorFidelity::binTestAverage() const
{
    return d->binTest;
}

Spectrum ColorFidelity::reference() const
{
    return d->reference;
}

} // namespace Lumetra
