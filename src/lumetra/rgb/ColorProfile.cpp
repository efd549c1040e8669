#include <lumetra/rgb/ColorProfile.h>

#include "lumetra/internal/FuzzyCompare_p.h"
#include "lumetra/internal/VariantStreamReader_p.h"

#include <QDataStream>
#include <QVariant>
#include <QVariantMap>

namespace Lumetra {

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

class ColorProfilePrivate
{
public:
    QString name;
    QString description;
    Tristimulus red;
    Tristimulus green;
    Tristimulus blue;
    Tristimulus white;
    double gamma = 1.0;
    ColorProfile::Companding companding = ColorProfile::NoCompanding;
};

ColorProfile::ColorProfile() = default;

ColorProfile::ColorProfile(const ColorProfile &other) = default;

ColorProfile::ColorProfile(ColorProfile &&other) noexcept
    : d(std::move(other.d))
{
}

ColorProfile::ColorProfile(const QString &name, const ColorProfile &other)
    : d(*other.d)
{
    d->name = name;
}

ColorProfile::ColorProfile(const QString &name, const Tristimulus &red, const Tristimulus &green,
                           const Tristimulus &blue, const Tristimulus &white)
{
    d->name = name;
    d->red = red;
    d->green = green;
    d->blue = blue;
    d->white = white;
}

ColorProfile::ColorProfile(const QString &name, const Tristimulus &red, const Tristimulus &green,
                           const Tristimulus &blue, const Tristimulus &white, double gamma, Companding companding)
    : ColorProfile(name, red, green, blue, white)
{
    d->gamma = gamma;
    d->companding = companding;
}

ColorProfile::ColorProfile(const QString &name, double xr, double yr, double xg, double yg, double xb, double yb,
                           double xw, double yw)
    : ColorProfile(name, xr, yr, 1.0, xg, yg, 1.0, xb, yb, 1.0, xw, yw, 1.0)
{
}

ColorProfile::ColorProfile(const QString &name, double xr, double yr, double xg, double yg, double xb, double yb,
                           double xw, double yw, double gamma, Companding companding)
    : ColorProfile(name, xr, yr, 1.0, xg, yg, 1.0, xb, yb, 1.0, xw, yw, 1.0, gamma, companding)
{
}

ColorProfile::ColorProfile(const QString &name, double xr, double yr, double Yr, double xg, double yg, double Yg,
                           double xb, double yb, double Yb, double xw, double yw, double Yw)
    : ColorProfile(name, Tristimulus::fromYxy(Yr, xr, yr), Tristimulus::fromYxy(Yg, xg, yg),
                   Tristimulus::fromYxy(Yb, xb, yb), Tristimulus::fromYxy(Yw, xw, yw))
{
}

ColorProfile::ColorProfile(const QString &name, double xr, double yr, double Yr, double xg, double yg, double Yg,
                           double xb, double yb, double Yb, double xw, double yw, double Yw, double gamma,
                           Companding companding)
    : ColorProfile(name, xr, yr, Yr, xg, yg, Yg, xb, yb, Yb, xw, yw, Yw)
{
    d->gamma = gamma;
    d->companding = companding;
}

ColorProfile &ColorProfile::operator=(const ColorProfile &other) = default;

ColorProfile &ColorProfile::operator=(ColorProfile &&other) noexcept
{
    d = std::move(other.d);
    return *this;
}

ColorProfile::~ColorProfile() = default;

QString ColorProfile::name() const
{
    return d->name;
}

void ColorProfile::setName(const QString &name)
{
    d->name = name;
}

QString ColorProfile::description() const
{
    return d->description;
}

void ColorProfile::setDescription(const QString &description)
{
    d->description = description;
}

Tristimulus ColorProfile::red() const
{
    return d->red;
}

void ColorProfile::setRed(const Tristimulus &red)
{
    d->red = red;
}

Tristimulus ColorProfile::green() const
{
    return d->green;
}

void ColorProfile::setGreen(const Tristimulus &green)
{
    d->green = green;
}

Tristimulus ColorProfile::blue() const
{
    return d->blue;
}

void ColorProfile::setBlue(const Tristimulus &blue)
{
    d->blue = blue;
}

Tristimulus ColorProfile::white() const
{
    return d->white;
}

void ColorProfile::setWhite(const Tristimulus &white)
{
    d->white = white;
}

double ColorProfile::gamma() const
{
    return d->gamma;
}

void ColorProfile::setGamma(double gamma)
{
    d->gamma = gamma;
}

ColorProfile::Companding ColorProfile::companding() const
{
    return d->companding;
}

void ColorProfile::setCompanding(Companding companding)
{
    d->companding = companding;
}

bool ColorProfile::isEmpty() const
{
    const ColorProfilePrivate &p = *d;
    return p.name.isEmpty() && p.description.isEmpty() && p.red.isEmpty() && p.green.isEmpty() && p.blue.isEmpty()
        && p.white.isEmpty();
}

bool ColorProfile::isGamutEmpty() const
{
    const ColorProfilePrivate &p = *d;
    return p.red.isEmpty() && p.green.isEmpty() && p.blue.isEmpty();
}

bool ColorProfile::isGamutValid() const
{
    const ColorProfilePrivate &p = *d;
    return !p.red.isEmpty() && !p.green.isEmpty() && !p.blue.isEmpty() && p.red.isTristimulus()
        && p.green.isTristimulus() && p.blue.isTristimulus();
}

bool ColorProfile::isValid() const
{
    const ColorProfilePrivate &p = *d;
    return !p.name.isEmpty() && !p.red.isEmpty() && !p.green.isEmpty() && !p.blue.isEmpty() && !p.white.isEmpty()
        && p.red.isTristimulus() && p.green.isTristimulus() && p.blue.isTristimulus() && p.white.isTristimulus();
}

bool ColorProfile::isSimilar(const ColorProfile &other) const
{
    const ColorProfilePrivate &p = *d;
    const ColorProfilePrivate &q = *other.d;
    return p.red == q.red && p.green == q.green && p.blue == q.blue && p.white == q.white
        && fuzzyCompare12(p.gamma, q.gamma) && p.companding == q.companding;
}

bool ColorProfile::operator==(const ColorProfile &other) const
{
    const ColorProfilePrivate &p = *d;
    const ColorProfilePrivate &q = *other.d;
    return p.name == q.name && p.description == q.description && isSimilar(other);
}

bool ColorProfile::operator!=(const ColorProfile &other) const
{
    return !(*this == other);
}

QVariant &operator<<(QVariant &variant, const ColorProfile &profile)
{
    QVariantMap map;
    map.insert(key("Name"), profile.name());
    map.insert(key("Description"), profile.description());
    const auto colour = [&map](const char *name, const Tristimulus &value) {
        QVariant v;
        v << value;
        map.insert(key(name), v);
    };
    colour("Red", profile.red());
    colour("Green", profile.green());
    colour("Blue", profile.blue());
    colour("White", profile.white());
    map.insert(key("Gamma"), profile.gamma());
    // The stored form keeps one byte of the selector (meta-type SChar).
    map.insert(key("Companding"), QVariant::fromValue(static_cast<signed char>(profile.companding() & 0xff)));
    variant = map;
    return variant;
}

const QVariant &operator>>(const QVariant &variant, ColorProfile &profile)
{
    const QVariantMap map = variant.toMap();
    profile.setName(map.value(key("Name")).toString());
    profile.setDescription(map.value(key("Description")).toString());
    const auto colour = [&map](const char *name) {
        Tristimulus value;
        map.value(key(name)) >> value;
        return value;
    };
    profile.setRed(colour("Red"));
    profile.setGreen(colour("Green"));
    profile.setBlue(colour("Blue"));
    profile.setWhite(colour("White"));
    const auto gamma = map.constFind(key("Gamma"));
    if (gamma != map.constEnd())
        profile.setGamma(gamma->toDouble());
    const auto companding = map.constFind(key("Companding"));
    if (companding != map.constEnd())
        profile.setCompanding(static_cast<ColorProfile::Companding>(companding->value<signed char>()));
    return variant;
}

QDataStream &operator<<(QDataStream &stream, const ColorProfile &profile)
{
    return VariantStreamReader::writeFrom(stream, profile);
}

QDataStream &operator>>(QDataStream &stream, ColorProfile &profile)
{
    // A truncated or corrupt stream leaves the value as it was.
    return VariantStreamReader::readInto(stream, profile);
}

} // namespace Lumetra
