#include <lumetra/spectral/Spectrum.h>

#include "Spectrum_p.h"
#include "SpectrumTextFile_p.h"
#include "lumetra/internal/VariantStreamReader_p.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTextStream>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Spectrum: the text file, variant and data-stream forms.

namespace Lumetra {

// ---------------------------------------------------------------------------
// Spectrum text files

Spectrum Spectrum::fromFile(const QString &path, QString &name)
{
    QFile file(path);
    return fromFile(&file, name);
}

Spectrum Spectrum::fromFile(QIODevice *device, QString &name)
{
    // A file whose samples the memory cannot hold reads as no spectrum.
    try {
        return SpectrumTextFile::read(device, name);
    } catch (...) {
        return Spectrum();
    }
}

bool Spectrum::toFile(const Spectrum &spectrum, const QString &path)
{
    QFile file(path);
    return toFile(spectrum, &file, QFileInfo(path).baseName());
}

bool Spectrum::toFile(const Spectrum &spectrum, QIODevice *device, const QString &name)
{
    // A device that cannot take the text (a buffer without the memory for
    // it: std::bad_alloc) is a failed write.
    try {
        return SpectrumTextFile::write(spectrum, device, name);
    } catch (...) {
        return false;
    }
}


// ---------------------------------------------------------------------------
// Variant and stream forms

QVariant &operator<<(QVariant &variant, const Spectrum &spectrum)
{
    // Without the memory for the form (std::bad_alloc) the variant is
    // invalid: a long spectrum needs a QVariant per amplitude.
    try {
        QVariantList amplitudes;
        const QVector<double> values = spectrum.data();
        amplitudes.reserve(values.size());
        for (double value : values)
            amplitudes.append(value);
        QVariantMap map;
        map.insert(QStringLiteral("Start"), spectrum.start());
        map.insert(QStringLiteral("End"), spectrum.end());
        map.insert(QStringLiteral("Delta"), spectrum.delta());
        map.insert(QStringLiteral("Amplitudes"), amplitudes);
        variant = map;
    } catch (...) {
        variant = QVariant();
    }
    return variant;
}

const QVariant &operator>>(const QVariant &variant, Spectrum &spectrum)
{
    // Everything is read before the spectrum changes: without the memory for
    // the amplitudes (std::bad_alloc) it stays as it was.
    try {
        const QVariantMap map = variant.toMap();
        const double start = map.value(QStringLiteral("Start")).toDouble();
        const double end = map.value(QStringLiteral("End")).toDouble();
        const double delta = map.value(QStringLiteral("Delta")).toDouble();
        const QVariantList list = map.value(QStringLiteral("Amplitudes")).toList();
        QVector<double> amplitudes;
        amplitudes.reserve(list.size());
        for (const QVariant &value : list)
            amplitudes.append(value.toDouble());
        spectrum.d->start = start;
        spectrum.d->end = end;
        spectrum.d->delta = delta;
        spectrum.d->amplitudes = amplitudes;
        spectrum.refreshStatistics();
    } catch (...) {
    }
    return variant;
}

QDataStream &operator<<(QDataStream &stream, const Spectrum &spectrum)
{
    return VariantStreamReader::writeFrom(stream, spectrum);
}

QDataStream &operator>>(QDataStream &stream, Spectrum &spectrum)
{
    // A truncated or corrupt stream leaves the value as it was.
    return VariantStreamReader::readInto(stream, spectrum);
}

QTextStream &operator<<(QTextStream &stream, const Spectrum &)
{
    return stream;
}

QTextStream &operator>>(QTextStream &stream, Spectrum &)
{
    return stream;
}

} // namespace Lumetra
