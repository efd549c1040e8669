#include <lumetra/colorimetry/ColorFidelity.h>

#include <lumetra/colorimetry/AccurateCCT.h>
#include <lumetra/spectral/Interpolation.h>
#include <lumetra/spectral/StandardTables.h>

#include "lumetra/internal/Constants_p.h"
#include "lumetra/internal/DaylightLocus_p.h"

#include <array>
#include <cmath>
#include <vector>

namespace Lumetra {

class ColorFidelityPrivate
{
public:
    ColorFidelity::ErrorFlag error = ColorFidelity::NotCalculated;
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

// CIE 224:2017: the evaluation grid, 380-780 nm at 1 nm.
constexpr double kStart = 380.0;
constexpr double kEnd = 780.0;
constexpr int kPoints = 401;

// Reference illuminant: Planckian below, daylight above, mixed between.
constexpr double kMixStart = 4000.0;
constexpr double kMixEnd = 5000.0;
constexpr double kDaylightMaximum = 25000.0; // CIE 15: the D series is defined up to here

// Scale of the fidelity index (CIE 224:2017, equation 6).
constexpr double kFidelityScale = 6.73;

// CIECAM02 viewing conditions of CIE 224:2017: adapting luminance, relative
// background luminance, average surround (c, Nc; its F = 1 would only set the
// degree of adaptation, which is complete here: D = 1).
namespace cam {
constexpr double kLA = 100.0;
constexpr double kYb = 20.0;
constexpr double kC = 0.69;
constexpr double kNc = 1.0;
constexpr double kWhiteY = 100.0;
// CAT02 and Hunt-Pointer-Estévez matrices (CIE 159:2004).
constexpr double kCat02[3][3] = {{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};
constexpr double kHpe[3][3] = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0.0, 0.0, 1.0}};
// CAM02-UCS (Luo, Cui, Li 2006): J' = 1.7 J / (1 + 0.007 J), M' = ln(1 + 0.0228 M) / 0.0228.
constexpr double kUcsC1 = 0.007;
constexpr double kUcsC2 = 0.0228;
} // namespace cam

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 multiply(const double m[3][3], const Vec3 &v)
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Hunt-Pointer-Estévez times the inverse of CAT02, formed once.
struct CamMatrices {
    double hpeFromCat[3][3];
    CamMatrices()
    {
        const auto &m = cam::kCat02;
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        double inv[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Cofactor of (c, r) over the determinant.
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                double s = 0.0;
                for (int k = 0; k < 3; ++k)
                    s += cam::kHpe[r][k] * inv[k][c];
                hpeFromCat[r][c] = s;
            }
    }
};

const CamMatrices &camMatrices()
{
    static const CamMatrices instance;
    return instance;
}

// CIECAM02 of samples seen under one illuminant whose white is XYZw
// (Y = 100), to CAM02-UCS J', a', b'.
class Cam02Ucs
{
public:
    explicit Cam02Ucs(const Vec3 &white)
    {
        const double k = 1.0 / (5.0 * cam::kLA + 1.0);
        const double k4 = k * k * k * k;
        FL = 0.2 * k4 * (5.0 * cam::kLA) + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * cam::kLA);
        n = cam::kYb / white.y;
        Nbb = 0.725 * std::pow(1.0 / n, 0.2);
        z = 1.48 + std::sqrt(n);
        const Vec3 rgbW = multiply(cam::kCat02, white);
        // D = 1: each cone signal scaled by Yw over the white's.
        gain = {white.y / rgbW.x, white.y / rgbW.y, white.y / rgbW.z};
        const Vec3 w = adapted(white);
        Aw = achromatic(w);
        chromaFactor = std::pow(1.64 - std::pow(0.29, n), 0.73);
    }

    Vec3 ucs(const Vec3 &xyz) const
    {
        const Vec3 p = adapted(xyz);
        const double a = p.x - 12.0 * p.y / 11.0 + p.z / 11.0;
        const double b = (p.x + p.y - 2.0 * p.z) / 9.0;
        const double h = std::atan2(b, a);
        const double A = achromatic(p);
        const double J = 100.0 * std::pow(std::max(A / Aw, 0.0), cam::kC * z);
        const double et = 0.25 * (std::cos(h + 2.0) + 3.8);
        const double t = (50000.0 / 13.0) * cam::kNc * Nbb * et * std::hypot(a, b) / (p.x + p.y + 21.0 * p.z / 20.0);
        const double C = std::pow(t, 0.9) * std::sqrt(J / 100.0) * chromaFactor;
        const double M = C * std::pow(FL, 0.25);
        const double Jp = (1.0 + 100.0 * cam::kUcsC1) * J / (1.0 + cam::kUcsC1 * J);
        const double Mp = std::log(1.0 + cam::kUcsC2 * M) / cam::kUcsC2;
        return {Jp, Mp * std::cos(h), Mp * std::sin(h)};
    }

private:
    // Post-adaptation cone responses R'a, G'a, B'a.
    Vec3 adapted(const Vec3 &xyz) const
    {
        Vec3 rgb = multiply(cam::kCat02, xyz);
        rgb = {rgb.x * gain.x, rgb.y * gain.y, rgb.z * gain.z};
        const Vec3 hpe = multiply(camMatrices().hpeFromCat, rgb);
        return {response(hpe.x), response(hpe.y), response(hpe.z)};
    }

    double response(double value) const
    {
        const double f = std::pow(FL * std::fabs(value) / 100.0, 0.42);
        return std::copysign(400.0 * f / (27.13 + f), value) + 0.1;
    }

    double achromatic(const Vec3 &p) const { return (2.0 * p.x + p.y + p.z / 20.0 - 0.305) * Nbb; }

    double FL = 0.0, n = 0.0, Nbb = 0.0, z = 0.0, Aw = 0.0, chromaFactor = 0.0;
    Vec3 gain;
};

double fidelity(double deltaE)
{
    return 10.0 * std::log(std::exp((100.0 - kFidelityScale * deltaE) / 10.0) + 1.0);
}

// Values of a table on the evaluation grid (the observers start at 360 nm).
const double *onGrid(const Spectrum &table)
{
    return &table.at(table.toIndex(kStart));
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

// CAM02-UCS coordinates of the 99 samples under illuminant s.
std::vector<Vec3> sampleCoordinates(const std::vector<double> &s, bool &light)
{
    const double *xb = onGrid(StandardTables::xBar(CIE1964));
    const double *yb = onGrid(StandardTables::yBar(CIE1964));
    const double *zb = onGrid(StandardTables::zBar(CIE1964));
    std::vector<double> wx(kPoints), wy(kPoints), wz(kPoints);
    Vec3 white;
    for (int i = 0; i < kPoints; ++i) {
        wx[i] = s[i] * xb[i];
        wy[i] = s[i] * yb[i];
        wz[i] = s[i] * zb[i];
        white.x += wx[i];
        white.y += wy[i];
        white.z += wz[i];
    }
    light = white.y > 0.0 && std::isfinite(white.y);
    if (!light)
        return {};
    const double k = cam::kWhiteY / white.y;
    white = {white.x * k, cam::kWhiteY, white.z * k};
    const Cam02Ucs model(white);
    std::vector<Vec3> result(ColorFidelity::sampleCount);
    for (int j = 0; j < ColorFidelity::sampleCount; ++j) {
        const double *r = &StandardTables::colorEvaluationSample(j).at(0);
        Vec3 xyz;
        for (int i = 0; i < kPoints; ++i) {
            xyz.x += r[i] * wx[i];
            xyz.y += r[i] * wy[i];
            xyz.z += r[i] * wz[i];
        }
        result[j] = model.ucs({xyz.x * k, xyz.y * k, xyz.z * k});
    }
    return result;
}

ColorFidelity::ErrorFlag calculate(ColorFidelityPrivate &d, const Spectrum &source)
{
    if (!source.isValid() || source.isEmpty() || source.length() < 2)
        return ColorFidelity::InvalidSpectrum;
    // Half a step's worth of tolerance for grids written in rounded decimals.
    if (source.start() > kStart + 1e-9 || source.end() < kEnd - 1e-9)
        return ColorFidelity::RangeNotCovered;
    const int first = std::max(0, int(std::floor((kStart - source.start()) / source.delta())));
    const int last = std::min(source.length() - 1, int(std::ceil((kEnd - source.start()) / source.delta())));
    for (int i = first; i <= last; ++i) {
        if (!std::isfinite(source.at(i)))
            return ColorFidelity::NonFiniteValue;
        if (source.at(i) < 0.0)
            return ColorFidelity::NegativeValue;
    }
    const Spectrum grid = source.isSimilar(kStart, kEnd, 1.0)
        ? source
        : (source.delta() > 1.0 ? Interpolation::sprague(source, kStart, kEnd, 1.0)
                                : Interpolation::linear(source, kStart, kEnd, 1.0));
    // A valid source that covers 380-780 nm has a step the resampling can
    // use: the one empty result it gives here is its memory failure (the
    // working copy of a long source).
    if (grid.isEmpty())
        return ColorFidelity::NoMemory;
    if (grid.length() != kPoints)
        return ColorFidelity::InvalidSpectrum;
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
        return ColorFidelity::NoLight;
    const double D = X + 15.0 * Y + 3.0 * Z;
    double cct = 0.0, duv = 0.0;
    if (AccurateCCT::uv_to_CCT(4.0 * X / D, 6.0 * Y / D, AccurateCCT::Ohno2014, cct, duv) == CCT::OutOfRange
        || cct > kDaylightMaximum)
        return ColorFidelity::TemperatureOutOfRange;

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
            return ColorFidelity::TemperatureOutOfRange;
        const std::vector<double> day = values(daylight);
        const double weight = cct > kMixEnd ? 1.0 : (cct - kMixStart) / (kMixEnd - kMixStart);
        const double norm = weight / sumY1931(day);
        for (int i = 0; i < kPoints; ++i)
            reference[i] += norm * day[i];
    }

    bool testLight = false, referenceLight = false;
    const std::vector<Vec3> t = sampleCoordinates(test, testLight);
    const std::vector<Vec3> r = sampleCoordinates(reference, referenceLight);
    if (!testLight || !referenceLight)
        return ColorFidelity::NoLight;

    QVector<double> samples(ColorFidelity::sampleCount);
    std::array<double, ColorFidelity::binCount> binDeltaE{};
    std::array<int, ColorFidelity::binCount> binSize{};
    std::array<Vec3, ColorFidelity::binCount> sumTest{}, sumReference{};
    double totalDeltaE = 0.0;
    for (int j = 0; j < ColorFidelity::sampleCount; ++j) {
        const double dE = std::sqrt((t[j].x - r[j].x) * (t[j].x - r[j].x) + (t[j].y - r[j].y) * (t[j].y - r[j].y)
                                    + (t[j].z - r[j].z) * (t[j].z - r[j].z));
        if (!std::isfinite(dE))
            return ColorFidelity::NonFiniteValue;
        samples[j] = fidelity(dE);
        totalDeltaE += dE;
        double hue = std::atan2(r[j].z, r[j].y);
        if (hue < 0.0)
            hue += 2.0 * kPi;
        const int bin = std::min(int(hue / (2.0 * kPi / ColorFidelity::binCount)), ColorFidelity::binCount - 1);
        binDeltaE[bin] += dE;
        ++binSize[bin];
        sumTest[bin].y += t[j].y;
        sumTest[bin].z += t[j].z;
        sumReference[bin].y += r[j].y;
        sumReference[bin].z += r[j].z;
    }

    d.cct = cct;
    d.duv = duv;
    d.Rf = fidelity(totalDeltaE / ColorFidelity::sampleCount);
    d.samples = samples;
    d.reference = Spectrum(kStart, kEnd, 1.0, QVector<double>(reference.begin(), reference.end()));
    for (int bin = 0; bin < ColorFidelity::binCount; ++bin)
        if (binSize[bin] == 0)
            return ColorFidelity::EmptyHueBin;

    QVector<QPointF> testAverage(ColorFidelity::binCount), referenceAverage(ColorFidelity::binCount);
    QVector<double> binFidelity(ColorFidelity::binCount), chroma(ColorFidelity::binCount), hue(ColorFidelity::binCount);
    for (int bin = 0; bin < ColorFidelity::binCount; ++bin) {
        const double count = binSize[bin];
        testAverage[bin] = QPointF(sumTest[bin].y / count, sumTest[bin].z / count);
        referenceAverage[bin] = QPointF(sumReference[bin].y / count, sumReference[bin].z / count);
        binFidelity[bin] = fidelity(binDeltaE[bin] / count);
        const double da = testAverage[bin].x() - referenceAverage[bin].x();
        const double db = testAverage[bin].y() - referenceAverage[bin].y();
        const double Cr = std::hypot(referenceAverage[bin].x(), referenceAverage[bin].y());
        const double theta = std::atan2(referenceAverage[bin].y(), referenceAverage[bin].x());
        chroma[bin] = (da * std::cos(theta) + db * std::sin(theta)) / Cr;
        hue[bin] = (-da * std::sin(theta) + db * std::cos(theta)) / Cr;
    }
    // Shoelace areas of the two 16-gons.
    const auto area = [](const QVector<QPointF> &p) {
        double sum = 0.0;
        for (int i = 0; i < p.size(); ++i) {
            const QPointF &a = p[i], &b = p[(i + 1) % p.size()];
            sum += a.x() * b.y() - b.x() * a.y();
        }
        return 0.5 * std::fabs(sum);
    };
    d.Rg = 100.0 * area(testAverage) / area(referenceAverage);
    d.binFidelity = binFidelity;
    d.binChroma = chroma;
    d.binHue = hue;
    d.binTest = testAverage;
    d.binReference = referenceAverage;
    return ColorFidelity::Success;
}

} // namespace

ColorFidelity::ColorFidelity() = default;

ColorFidelity::ColorFidelity(const Spectrum &source)
{
    ColorFidelityPrivate result;
    ErrorFlag error = NoMemory;
    try {
        error = calculate(result, source);
    } catch (...) {
        // std::bad_alloc for the working buffers: no figures.
    }
    // After a failure no partial figure stays; only the reason does.
    if (error != Success)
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

ColorFidelity::ErrorFlag ColorFidelity::error() const
{
    return d->error;
}

bool ColorFidelity::isValid() const
{
    return d->error == Success;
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
