#include <lumetra/rgb/RMatrix.h>

#include <lumetra/colorimetry/Tristimulus.h>
#include "lumetra/internal/VariantStreamReader_p.h"

#include <QDataStream>
#include <QPointF>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace Lumetra {

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

class RMatrixPrivate
{
public:
    QString name;
    unsigned short version = 0;
};

RMatrix::RMatrix() = default;

RMatrix::RMatrix(const float (&m)[3][3])
    : Matrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2])
{
}

RMatrix::RMatrix(double e0, double e1, double e2, double e3, double e4, double e5, double e6, double e7, double e8)
    : Matrix3x3(e0, e1, e2, e3, e4, e5, e6, e7, e8)
{
}

RMatrix::RMatrix(const Matrix3x3 &m)
    : Matrix3x3(m)
{
}

RMatrix::RMatrix(const RMatrix &other) = default;

RMatrix::RMatrix(RMatrix &&other) noexcept
    : Matrix3x3(other)
    , d(std::move(other.d))
{
    other.setToIdentity();
}

RMatrix::RMatrix(const QString &name, unsigned short version, const float (&m)[3][3])
    : RMatrix(m)
{
    d->name = name;
    d->version = version;
}

RMatrix::RMatrix(const QString &name, unsigned short version, double e0, double e1, double e2, double e3, double e4,
                 double e5, double e6, double e7, double e8)
    : RMatrix(e0, e1, e2, e3, e4, e5, e6, e7, e8)
{
    d->name = name;
    d->version = version;
}

RMatrix::RMatrix(const QString &name, unsigned short version, const Matrix3x3 &m)
    : Matrix3x3(m)
{
    d->name = name;
    d->version = version;
}

RMatrix &RMatrix::operator=(const RMatrix &other) = default;

RMatrix &RMatrix::operator=(RMatrix &&other) noexcept
{
    if (this != &other) {
        Matrix3x3::operator=(other);
        d = std::move(other.d);
        other.setToIdentity();
    }
    return *this;
}

RMatrix::~RMatrix() = default;

RMatrix *RMatrix::clone() const
{
    return new RMatrix(*this);
}

QString RMatrix::name() const
{
    return d->name;
}

void RMatrix::setName(const QString &name)
{
    d->name = name;
}

unsigned short RMatrix::version() const
{
    return d->version;
}

void RMatrix::setVersion(unsigned short version)
{
    d->version = version;
}

Tristimulus RMatrix::correct(const Tristimulus &tristimulus) const
{
    return correct(*this, tristimulus);
}

Tristimulus RMatrix::correct(const RMatrix &m, const Tristimulus &t)
{
    // The luminance the matrix gives to the reading itself; taking it from
    // the corrected chromaticity instead would scale Y by the chromaticity
    // shift and miss the luminance the matrix was built for.
    const double Y = m(1, 0) * t.X() + m(1, 1) * t.Y() + m(1, 2) * t.Z();
    const double sum = t.X() + t.Y() + t.Z();
    if (sum != 0.0) {
        const QPointF xy = t.CIExy();
        const Vector3D v(xy.x(), xy.y(), 1.0 - xy.x() - xy.y());
        const Vector3D c = m * v;
        const double s = c.x() + c.y() + c.z();
        const double x = c.x() / s;
        const double y = c.y() / s;
        if (std::isfinite(x) && std::isfinite(y) && y != 0.0)
            return Tristimulus::fromYxy(Y, x, y);
    }
    // A reading without a chromaticity (X + Y + Z = 0, as a quantised dark
    // reading (1, 0, -1)), or one that the matrix takes to a sum of 0 or a
    // corrected y of 0: the matrix applied to the reading directly.
    return Tristimulus(m(0, 0) * t.X() + m(0, 1) * t.Y() + m(0, 2) * t.Z(), Y,
                       m(2, 0) * t.X() + m(2, 1) * t.Y() + m(2, 2) * t.Z());
}

QVariant &operator<<(QVariant &variant, const RMatrix &matrix)
{
    QVariantMap map;
    map.insert(key("Name"), matrix.name());
    map.insert(key("Version"), QVariant::fromValue<ushort>(matrix.version()));
    QVariantList elements;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            elements.append(matrix(i, j));
    map.insert(key("Elements"), elements);
    variant = map;
    return variant;
}

const QVariant &operator>>(const QVariant &variant, RMatrix &matrix)
{
    const QVariantMap map = variant.toMap();
    const auto name = map.constFind(key("Name"));
    if (name != map.constEnd() && name->canConvert<QString>())
        matrix.setName(name->toString());
    const auto version = map.constFind(key("Version"));
    if (version != map.constEnd()) {
        bool ok = false;
        const uint value = version->toUInt(&ok);
        if (ok && value <= 0xffff)
            matrix.setVersion(static_cast<unsigned short>(value));
    }
    const auto elements = map.constFind(key("Elements"));
    if (elements != map.constEnd() && elements->canConvert<QVariantList>()) {
        const QVariantList list = elements->toList();
        double values[9];
        bool ok = list.size() == 9;
        for (int k = 0; ok && k < 9; ++k)
            values[k] = list.at(k).toDouble(&ok);
        if (ok)
            for (unsigned k = 0; k < 9; ++k)
                matrix(k / 3, k % 3) = values[k];
    }
    return variant;
}

QDataStream &operator<<(QDataStream &stream, const RMatrix &matrix)
{
    return VariantStreamReader::writeFrom(stream, matrix);
}

QDataStream &operator>>(QDataStream &stream, RMatrix &matrix)
{
    // A truncated or corrupt stream leaves the value as it was.
    return VariantStreamReader::readInto(stream, matrix);
}

} // namespace Lumetra
