#include <lumetra/colorimetry/Tristimulus.h>

#include "lumetra/internal/VariantStreamReader_p.h"

#include <lumetra/colorimetry/CCT.h>
#include <lumetra/colorimetry/CIE.h>
#include "lumetra/internal/FuzzyCompare_p.h"
#include <lumetra/spectral/Spectrum.h>
#include <lumetra/spectral/StandardTables.h>

#include <QDataStream>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace Lumetra {

namespace {

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

class TristimulusPrivate
{
public:
    double Xr = 0.0;
    double Xb = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    quint8 attributes = 0;
};

// ---------------------------------------------------------------------------
// Construction

Tristimulus::Tristimulus()
    : d()
{
}

Tristimulus::Tristimulus(double Y)
    : d()
{
    d->Y = finiteOrZero(Y);
    d->attributes = YOnly;
}

Tristimulus::Tristimulus(double X, double Y, double Z)
    : d()
{
    d->Xr = finiteOrZero(X);
    d->Y = finiteOrZero(Y);
    d->Z = finiteOrZero(Z);
}

Tristimulus::Tristimulus(double Xr, double Xb, double Y, double Z)
    : d()
{
    d->Xr = finiteOrZero(Xr);
    d->Xb = finiteOrZero(Xb);
    d->Y = finiteOrZero(Y);
    d->Z = finiteOrZero(Z);
}

Tristimulus::Tristimulus(const Tristimulus &other) = default;

Tristimulus::Tristimulus(Tristimulus &&other) noexcept = default;

Tristimulus &Tristimulus::operator=(const Tristimulus &other) = default;

Tristimulus &Tristimulus::operator=(Tristimulus &&other) noexcept = default;

Tristimulus::~Tristimulus() = default;

Tristimulus Tristimulus::fromXYZ(double X, double Y, double Z)
{
    return Tristimulus(X, Y, Z);
}

Tristimulus Tristimulus::fromXYZ(double Xr, double Xb, double Y, double Z)
{
    return Tristimulus(Xr, Xb, Y, Z);
}

Tristimulus Tristimulus::fromY(double Y)
{
    return Tristimulus(Y);
}

Tristimulus Tristimulus::fromYxy(double Y, double x, double y)
{
    return CIE::Yxy_to_XYZ(Y, x, y);
}

Tristimulus Tristimulus::fromYuv(double Y, double u, double v)
{
    return CIE::Yuv_to_XYZ(Y, u, v);
}

Tristimulus Tristimulus::fromYupvp(double Y, double up, double vp)
{
    return CIE::Yupvp_to_XYZ(Y, up, vp);
}

Tristimulus Tristimulus::fromSpectrum(const Spectrum &spectrum, ColorMatchingFunctionType type)
{
    return spectrum.tristimulus(type);
}

// ---------------------------------------------------------------------------
// Access

double Tristimulus::X() const
{
    return d->Xr + d->Xb;
}

double Tristimulus::Xr() const
{
    return d->Xr;
}

double Tristimulus::Xb() const
{
    return d->Xb;
}

double Tristimulus::Y() const
{
    return d->Y;
}

double Tristimulus::Z() const
{
    return d->Z;
}

quint8 Tristimulus::attributes() const
{
    return d->attributes;
}

// A non-negative X or Z makes a full tristimulus value of a Y-only one; a
// negative one (a placeholder such as -1) or a non-finite one does not.
void Tristimulus::setX(double X)
{
    d->Xr = finiteOrZero(X);
    d->Xb = 0.0;
    if (X >= 0.0)
        d->attributes &= quint8(~YOnly);
}

void Tristimulus::setXr(double Xr)
{
    d->Xr = finiteOrZero(Xr);
    if (Xr >= 0.0)
        d->attributes &= quint8(~YOnly);
}

void Tristimulus::setXb(double Xb)
{
    d->Xb = finiteOrZero(Xb);
    if (Xb >= 0.0)
        d->attributes &= quint8(~YOnly);
}

void Tristimulus::setY(double Y)
{
    d->Y = finiteOrZero(Y);
}

void Tristimulus::setZ(double Z)
{
    d->Z = finiteOrZero(Z);
    if (Z >= 0.0)
        d->attributes &= quint8(~YOnly);
}

bool Tristimulus::isTristimulus() const
{
    return (d->attributes & YOnly) == 0;
}

bool Tristimulus::isEmpty() const
{
    return d->Xr == 0.0 && d->Xb == 0.0 && d->Y == 0.0 && d->Z == 0.0;
}

bool Tristimulus::isValid() const
{
    return !isEmpty() && std::isfinite(d->Xr) && std::isfinite(d->Xb) && std::isfinite(d->Y) && std::isfinite(d->Z);
}

// ---------------------------------------------------------------------------
// Comparison and arithmetic

bool Tristimulus::isEqual(const Tristimulus &other) const
{
    return fuzzyCompare12(d->Xr, other.d->Xr) && fuzzyCompare12(d->Xb, other.d->Xb) && fuzzyCompare12(d->Y, other.d->Y)
        && fuzzyCompare12(d->Z, other.d->Z);
}

bool Tristimulus::operator==(const Tristimulus &other) const
{
    return isEqual(other);
}

bool Tristimulus::operator!=(const Tristimulus &other) const
{
    return !isEqual(other);
}

Tristimulus &Tristimulus::operator*=(double value)
{
    d->Xr *= value;
    d->Xb *= value;
    d->Y *= value;
    d->Z *= value;
    return *this;
}

Tristimulus &Tristimulus::operator/=(double value)
{
    d->Xr /= value;
    d->Xb /= value;
    d->Y /= value;
    d->Z /= value;
    return *this;
}

Tristimulus &Tristimulus::operator*=(const Tristimulus &other)
{
    d->Xr *= other.d->Xr;
    d->Xb *= other.d->Xb;
    d->Y *= other.d->Y;
    d->Z *= other.d->Z;
    return *this;
}

Tristimulus &Tristimulus::operator/=(const Tristimulus &other)
{
    d->Xr /= other.d->Xr;
    d->Xb /= other.d->Xb;
    d->Y /= other.d->Y;
    d->Z /= other.d->Z;
    return *this;
}

Tristimulus &Tristimulus::operator+=(const Tristimulus &other)
{
    d->Xr += other.d->Xr;
    d->Xb += other.d->Xb;
    d->Y += other.d->Y;
    d->Z += other.d->Z;
    return *this;
}

Tristimulus &Tristimulus::operator-=(const Tristimulus &other)
{
    d->Xr -= other.d->Xr;
    d->Xb -= other.d->Xb;
    d->Y -= other.d->Y;
    d->Z -= other.d->Z;
    return *this;
}

Tristimulus Tristimulus::normalize(double value)
{
    if (d->Y > 0.0) {
        // A Y so small that value / Y overflows (5e-324) would give
        // infinities and 0 * inf = NaN: such a value is left unchanged, as
        // one whose Y is not positive. So is one whose scaled components
        // would overflow.
        const double k = value / d->Y;
        const double Xr = d->Xr * k;
        const double Xb = d->Xb * k;
        const double Y = d->Y * k;
        const double Z = d->Z * k;
        if (std::isfinite(Xr) && std::isfinite(Xb) && std::isfinite(Y) && std::isfinite(Z)) {
            d->Xr = Xr;
            d->Xb = Xb;
            d->Y = Y;
            d->Z = Z;
        }
    }
    return *this;
}

Tristimulus Tristimulus::normalize()
{
    return normalize(1.0);
}

Vector3D Tristimulus::toVector3D(bool relative) const
{
    const double X = this->X();
    if (relative)
        return Vector3D(X / d->Y, 1.0, d->Z / d->Y);
    return Vector3D(X, d->Y, d->Z);
}

// ---------------------------------------------------------------------------
// Chromaticity and temperature

QPointF Tristimulus::CIExy() const
{
    return CIE::XYZ_to_xy(*this);
}

QPointF Tristimulus::CIEuv() const
{
    return CIE::XYZ_to_uv(*this);
}

QPointF Tristimulus::CIEupvp() const
{
    return CIE::XYZ_to_upvp(*this);
}

double Tristimulus::deltaCIEuv(const Tristimulus &a, const Tristimulus &b)
{
    const QPointF p = CIE::XYZ_to_uv(a);
    const QPointF q = CIE::XYZ_to_uv(b);
    const double du = p.x() - q.x();
    const double dv = p.y() - q.y();
    // Where the squares overflow although the distance does not: hypot.
    const double d = std::sqrt(du * du + dv * dv);
    return std::isfinite(d) ? d : std::hypot(du, dv);
}

double Tristimulus::CCT() const
{
    return Lumetra::CCT::from_XYZ(*this, nullptr);
}

// ---------------------------------------------------------------------------
// Variant and stream forms

QVariant &operator<<(QVariant &variant, const Tristimulus &tristimulus)
{
    QVariantMap map;
    map.insert(key("Xr"), tristimulus.Xr());
    map.insert(key("Xb"), tristimulus.Xb());
    map.insert(key("Y"), tristimulus.Y());
    map.insert(key("Z"), tristimulus.Z());
    map.insert(key("Attributes"), QVariant::fromValue<uchar>(tristimulus.attributes()));
    variant = map;
    return variant;
}

const QVariant &operator>>(const QVariant &variant, Tristimulus &tristimulus)
{
    const QVariantMap map = variant.toMap();
    // Stored as read: a project file that holds an infinity gives an invalid value.
    tristimulus.d->Xr = map.value(key("Xr")).toDouble();
    tristimulus.d->Xb = map.value(key("Xb")).toDouble();
    tristimulus.d->Y = map.value(key("Y")).toDouble();
    tristimulus.d->Z = map.value(key("Z")).toDouble();
    const auto attributes = map.constFind(key("Attributes"));
    if (attributes != map.constEnd())
        tristimulus.d->attributes = attributes->value<uchar>();
    return variant;
}

QDataStream &operator<<(QDataStream &stream, const Tristimulus &tristimulus)
{
    return VariantStreamReader::writeFrom(stream, tristimulus);
}

QDataStream &operator>>(QDataStream &stream, Tristimulus &tristimulus)
{
    // A truncated or corrupt stream leaves the value as it was.
    return VariantStreamReader::readInto(stream, tristimulus);
}

} // namespace Lumetra
