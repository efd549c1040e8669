#include <lumetra/colorimetry/CIE.h>

#include "FiniteResult_p.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/StandardTables.h>

#include <cmath>

namespace Lumetra {

namespace {

// The spectral locus listed by CIEPoints: 360, 361, …, 780 nm.
constexpr int kLocusPoints = 421;

// Krystek's rational approximation of the Planckian locus in the CIE 1960 uv
// diagram (M. Krystek, "An algorithm to calculate correlated colour
// temperature", Color Res. Appl. 10 (1985) 38-40), fitted for 1000 K to
// 15000 K.
namespace krystek {
constexpr double kU0 = 0.860117757;
constexpr double kU1 = 1.54118254e-4;
constexpr double kU2 = 1.28641212e-7;
constexpr double kUd1 = 8.42420235e-4;
constexpr double kUd2 = 7.08145163e-7;
constexpr double kV0 = 0.317398726;
constexpr double kV1 = 4.22806245e-5;
constexpr double kV2 = 4.20481691e-8;
constexpr double kVd1 = -2.89741816e-5;
constexpr double kVd2 = 1.61456053e-7;
} // namespace krystek

// v′ = 1.5 v between the CIE 1960 and CIE 1976 diagrams (CIE 15).
constexpr double kVPrimePerV = 1.5;

// x, y of a uv point; (0, 0) for a zero denominator.
QPointF uvToXy(double u, double v)
{
    const double d = 4.5 * u - 18.0 * v + 9.0;
    if (d == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(6.75 * u / d, 4.5 * v / d);
}

QPointF upvpToXy(double up, double vp)
{
    const double d = 4.5 * up - 12.0 * vp + 9.0;
    if (d == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(6.75 * up / d, 3.0 * vp / d);
}

// Tristimulus values of luminance Y at chromaticity x, y. There is no test
// for y = 0: the quotients become non-finite and Tristimulus would store
// them as 0. When either of X and Z is not finite (y = 0, or a y so small
// that Y / y overflows) both are 0, so that no half-converted value results.
Tristimulus fromYAndXy(double Y, double x, double y)
{
    const double X = Y / y * x;
    const double Z = Y / y * (1.0 - x - y);
    if (!isFinitePair(X, Z))
        return Tristimulus(0.0, Y, 0.0);
    return Tristimulus(X, Y, Z);
}

} // namespace

CIE::CIE() = default;

CIE::CIE(const CIE &) = default;

CIE &CIE::operator=(const CIE &) = default;

CIE::~CIE() = default;

// ---------------------------------------------------------------------------
// Observer tables

QVector<double> CIE::CIEXData(ColorMatchingFunctionType type)
{
    return StandardTables::xBar(type).data();
}

QVector<double> CIE::CIEYData(ColorMatchingFunctionType type)
{
    return StandardTables::yBar(type).data();
}

QVector<double> CIE::CIEZData(ColorMatchingFunctionType type)
{
    return StandardTables::zBar(type).data();
}

Spectrum CIE::CIEXSpectrum(ColorMatchingFunctionType type)
{
    return StandardTables::xBar(type);
}

Spectrum CIE::CIEYSpectrum(ColorMatchingFunctionType type)
{
    return StandardTables::yBar(type);
}

Spectrum CIE::CIEZSpectrum(ColorMatchingFunctionType type)
{
    return StandardTables::zBar(type);
}

QVector<double> CIE::CIEVData()
{
    return StandardTables::scotopicV().data();
}

Spectrum CIE::CIEVSpectrum()
{
    return StandardTables::scotopicV();
}

// ---------------------------------------------------------------------------
// Tristimulus values to chromaticity (CIE 15)

QPointF CIE::XYZ_to_xy(double X, double Y, double Z)
{
    const double s = X + Y + Z;
    if (s == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(X / s, Y / s);
}

QPointF CIE::XYZ_to_xy(const Tristimulus &tristimulus)
{
    return XYZ_to_xy(tristimulus.X(), tristimulus.Y(), tristimulus.Z());
}

QPointF CIE::XYZ_to_uv(double X, double Y, double Z)
{
    const double d = X + 15.0 * Y + 3.0 * Z;
    if (d == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(4.0 * X / d, 6.0 * Y / d);
}

QPointF CIE::XYZ_to_uv(const Tristimulus &tristimulus)
{
    return XYZ_to_uv(tristimulus.X(), tristimulus.Y(), tristimulus.Z());
}

QPointF CIE::XYZ_to_upvp(double X, double Y, double Z)
{
    const double d = X + 15.0 * Y + 3.0 * Z;
    if (d == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(4.0 * X / d, 9.0 * Y / d);
}

QPointF CIE::XYZ_to_upvp(const Tristimulus &tristimulus)
{
    return XYZ_to_upvp(tristimulus.X(), tristimulus.Y(), tristimulus.Z());
}

// ---------------------------------------------------------------------------
// Luminance and chromaticity to tristimulus values

Tristimulus CIE::Yxy_to_XYZ(double Y, double x, double y)
{
    return fromYAndXy(Y, x, y);
}

Tristimulus CIE::Yuv_to_XYZ(double Y, double u, double v)
{
    const QPointF xy = uvToXy(u, v);
    return fromYAndXy(Y, xy.x(), xy.y());
}

Tristimulus CIE::Yupvp_to_XYZ(double Y, double up, double vp)
{
    const QPointF xy = upvpToXy(up, vp);
    return fromYAndXy(Y, xy.x(), xy.y());
}

// ---------------------------------------------------------------------------
// Between diagrams

QPointF CIE::xy_to_uv(const QPointF &xy)
{
    const double d = -2.0 * xy.x() + 12.0 * xy.y() + 3.0;
    if (d == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(4.0 * xy.x() / d, 6.0 * xy.y() / d);
}

QPointF CIE::xy_to_upvp(const QPointF &xy)
{
    const double d = -2.0 * xy.x() + 12.0 * xy.y() + 3.0;
    if (d == 0.0)
        return QPointF(0.0, 0.0);
    return finitePointOrNull(4.0 * xy.x() / d, 9.0 * xy.y() / d);
}

QPointF CIE::uv_to_xy(const QPointF &uv)
{
    return uvToXy(uv.x(), uv.y());
}

QPointF CIE::uv_to_upvp(const QPointF &uv)
{
    return finitePointOrNull(uv.x(), kVPrimePerV * uv.y());
}

QPointF CIE::upvp_to_xy(const QPointF &upvp)
{
    return upvpToXy(upvp.x(), upvp.y());
}

QPointF CIE::upvp_to_uv(const QPointF &upvp)
{
    return finitePointOrNull(upvp.x(), upvp.y() / kVPrimePerV);
}

// ---------------------------------------------------------------------------
// Distances

// Where the squares overflow although the distance does not, the distance
// is taken without them (hypot).
double CIE::delta(double x1, double y1, double x2, double y2)
{
    const double d = std::sqrt(std::pow(y1 - y2, 2) + std::pow(x1 - x2, 2));
    return std::isfinite(d) ? d : std::hypot(y1 - y2, x1 - x2);
}

double CIE::delta(const QPointF &p, const QPointF &q)
{
    const double d = std::sqrt(std::pow(p.x() - q.x(), 2) + std::pow(p.y() - q.y(), 2));
    return std::isfinite(d) ? d : std::hypot(p.x() - q.x(), p.y() - q.y());
}

// ---------------------------------------------------------------------------
// Planckian locus

QPointF CIE::CCT_to_uv(double T)
{
    using namespace krystek;
    const double T2 = T * T;
    if (std::isfinite(T2)) {
        const double u = (kU0 + kU1 * T + kU2 * T2) / (1.0 + kUd1 * T + kUd2 * T2);
        const double v = (kV0 + kV1 * T + kV2 * T2) / (1.0 + kVd1 * T + kVd2 * T2);
        return QPointF(u, v);
    }
    // |T| above 1e154: T² overflows and both quotients would be inf / inf.
    // Divided through by T², they tend to kU2 / kUd2 and kV2 / kVd2.
    const double r = 1.0 / T;
    const double u = (kU0 * r * r + kU1 * r + kU2) / (r * r + kUd1 * r + kUd2);
    const double v = (kV0 * r * r + kV1 * r + kV2) / (r * r + kVd1 * r + kVd2);
    return QPointF(u, v);
}

QPointF CIE::CCT_to_upvp(double T)
{
    return uv_to_upvp(CCT_to_uv(T));
}

QPointF CIE::CCT_to_xy(double T)
{
    return upvp_to_xy(CCT_to_upvp(T));
}

// ---------------------------------------------------------------------------
// Spectral locus

QVector<QPointF> CIE::CIEPoints(CIESpace space)
{
    ColorMatchingFunctionType type = CIE1931;
    switch (space) {
    case CIE1931xy:
    case CIE1960uv:
    case CIE1976upvp:
        break;
    case CIE1964xy:
        type = CIE1964;
        break;
    default:
        return QVector<QPointF>(kLocusPoints, QPointF(0.0, 0.0));
    }

    const QVector<double> xBar = CIEXData(type);
    const QVector<double> yBar = CIEYData(type);
    const QVector<double> zBar = CIEZData(type);
    QVector<QPointF> points;
    points.reserve(kLocusPoints);
    for (int i = 0; i < kLocusPoints; ++i) {
        // The tables store at least 421 values from 360 nm; a shorter array
        // reads as zeros rather than past its end.
        const double X = i < xBar.size() ? xBar.at(i) : 0.0;
        const double Y = i < yBar.size() ? yBar.at(i) : 0.0;
        const double Z = i < zBar.size() ? zBar.at(i) : 0.0;
        switch (space) {
        case CIE1960uv:
            points.append(XYZ_to_uv(X, Y, Z));
            break;
        case CIE1976upvp:
            points.append(XYZ_to_upvp(X, Y, Z));
            break;
        default:
            points.append(XYZ_to_xy(X, Y, Z));
            break;
        }
    }
    return points;
}

} // namespace Lumetra
