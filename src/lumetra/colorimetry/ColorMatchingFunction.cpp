#include <lumetra/colorimetry/ColorMatchingFunction.h>

#include "lumetra/internal/TextFields_p.h"
#include "lumetra/internal/TextLineSource_p.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <cstring>

namespace Lumetra {

class ColorMatchingFunctionPrivate
{
public:
    QString name;
    Spectrum X;
    Spectrum Y;
    Spectrum Z;
};

namespace {

// Wavelength, x̄, ȳ, z̄.
constexpr int kColumns = 4;
// Longest line read as a row. A row of four numbers is a few dozen bytes; a
// longer line (a binary file without line breaks, say) is not data and ends
// the file instead of being buffered whole.
constexpr int kMaximumLineLength = 64 * 1024;

// Splits a line into the row's four values, each read in single precision
// (QString::toFloat, C locale) and held as double. Every CR is removed and
// the line trimmed first; a line holding a NUL byte is no text (Qt's
// conversion would stop there and shorten it) and is not a row. False when
// the line is not such a row.
bool parseRow(const char *b, const char *e, const QByteArray &separator, std::vector<TextFields::Field> &parts,
              double (&row)[kColumns])
{
    if (std::memchr(b, '\0', static_cast<size_t>(e - b)))
        return false;
    QByteArray line(b, static_cast<int>(e - b));
    line.replace('\r', QByteArray());
    line = QString::fromUtf8(line).trimmed().toUtf8();
    TextFields::splitAt(line.constData(), line.constData() + line.size(), separator, false, parts);
    if (parts.size() != kColumns)
        return false;
    for (int i = 0; i < kColumns; ++i) {
        float value = 0.0f;
        if (!TextFields::describedFloat(parts[i], value))
            return false;
        row[i] = static_cast<double>(value);
    }
    return true;
}

} // namespace

ColorMatchingFunction::ColorMatchingFunction()
    : d()
{
}

ColorMatchingFunction::ColorMatchingFunction(const QString &name, const Spectrum &X, const Spectrum &Y,
                                             const Spectrum &Z)
    : d(ColorMatchingFunctionPrivate{name, X, Y, Z})
{
}

ColorMatchingFunction::ColorMatchingFunction(const ColorMatchingFunction &other) = default;

ColorMatchingFunction::ColorMatchingFunction(ColorMatchingFunction &&other) noexcept = default;

ColorMatchingFunction &ColorMatchingFunction::operator=(const ColorMatchingFunction &other) = default;

ColorMatchingFunction &ColorMatchingFunction::operator=(ColorMatchingFunction &&other) noexcept = default;

ColorMatchingFunction::~ColorMatchingFunction() = default;

QString ColorMatchingFunction::name() const
{
    return d->name;
}

void ColorMatchingFunction::setName(const QString &name)
{
    d->name = name;
}

Spectrum ColorMatchingFunction::X() const
{
    return d->X;
}

Spectrum ColorMatchingFunction::Y() const
{
    return d->Y;
}

Spectrum ColorMatchingFunction::Z() const
{
    return d->Z;
}

bool ColorMatchingFunction::isEmpty() const
{
    return d->name.isEmpty() && !isValid();
}

bool ColorMatchingFunction::isValid() const
{
    return !(d->X.isEmpty() && d->Y.isEmpty() && d->Z.isEmpty());
}

bool ColorMatchingFunction::operator==(const ColorMatchingFunction &other) const
{
    return d->name == other.d->name && d->X == other.d->X && d->Y == other.d->Y && d->Z == other.d->Z;
}

bool ColorMatchingFunction::operator!=(const ColorMatchingFunction &other) const
{
    return !(*this == other);
}

ColorMatchingFunction ColorMatchingFunction::fromFile(const QString &fileName, QChar separator, bool *ok)
{
    QFile file(fileName);
    return fromFile(&file, QFileInfo(fileName).baseName(), separator, ok);
}

namespace {

ColorMatchingFunction readFunction(QIODevice *device, const QString &name, QChar separator, bool *ok);

} // namespace

ColorMatchingFunction ColorMatchingFunction::fromFile(QIODevice *device, const QString &name, QChar separator, bool *ok)
{
    // A file whose rows the memory cannot hold (std::bad_alloc) reads as no
    // function, with *ok false.
    try {
        return readFunction(device, name, separator, ok);
    } catch (...) {
        if (device && device->isOpen())
            device->close();
        if (ok)
            *ok = false;
        return ColorMatchingFunction();
    }
}

namespace {

ColorMatchingFunction readFunction(QIODevice *device, const QString &name, QChar separator, bool *ok)
{
    if (!device)
        return ColorMatchingFunction();

    bool readable = device->isOpen() || device->open(QIODevice::ReadOnly);
    readable = readable && device->isReadable();

    bool haveRows = false;
    int k = 0; // rows accepted so far
    double start = 0.0;
    double step = 0.0;
    QVector<double> x;
    QVector<double> y;
    QVector<double> z;

    // A spectrum holds no more samples than Spectrum::maximumSampleCount;
    // rows beyond that are left unread, so that a huge file of valid rows
    // cannot grow the three lists without bound.
    // Lines are read until no more data comes, not while atEnd() is false: a
    // pipe or standard input is at its end before its first data arrives.
    TextLineSource lines(device, kMaximumLineLength);
    const QByteArray separatorBytes = QString(separator).toUtf8();
    std::vector<TextFields::Field> parts;
    const char *b = nullptr;
    const char *e = nullptr;
    while (readable && k < Spectrum::maximumSampleCount) {
        if (lines.next(b, e) != TextLineSource::Line)
            break; // the end, or an over-long line

        double row[kColumns];
        if (!parseRow(b, e, separatorBytes, parts, row))
            break;

        const double wavelength = row[0];
        // Written as negated comparisons so that a NaN wavelength ends the
        // file too; an infinite one can start no grid.
        if (!std::isfinite(wavelength))
            break;
        if (k == 0) {
            if (!(wavelength > 0.0))
                break;
            start = wavelength;
        } else if (k == 1) {
            if (!(wavelength > start))
                break;
            step = wavelength - start;
        } else if (!(wavelength > start) || wavelength - start != k * step) {
            break;
        }

        x.append(row[1]);
        y.append(row[2]);
        z.append(row[3]);
        haveRows = true;
        ++k;
    }

    if (device->isOpen())
        device->close();
    if (ok)
        *ok = haveRows;
    if (!haveRows)
        return ColorMatchingFunction();

    const double end = start + (k - 1) * step;
    return ColorMatchingFunction(name, Spectrum(start, end, step, x), Spectrum(start, end, step, y),
                                 Spectrum(start, end, step, z));
}

} // namespace

} // namespace Lumetra
