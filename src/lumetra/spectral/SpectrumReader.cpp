#include "SpectrumReader_p.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

constexpr int kMinimumLineLength = 256;

// A read that cannot have the memory for its rows or spectra (std::bad_alloc)
// fails with NoMemory and keeps nothing of what it had read.
bool readGuarded(SpectrumReaderPrivate &d, QIODevice *device)
{
    try {
        return d.read(device);
    } catch (...) {
        d.clearReport();
        return d.fail(MeasureNoMemory, 0, QStringLiteral("not enough memory"));
    }
}

} // namespace

bool SpectrumReaderPrivate::read(QIODevice *device)
{
    clearReport();
    if (!device)
        return fail(MeasureFileError, 0, QStringLiteral("no device to read"));
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return fail(MeasureFileError, 0, QStringLiteral("cannot open: %1").arg(device->errorString()));
    if (!device->isReadable())
        return fail(MeasureFileError, 0, QStringLiteral("the device is not readable"));

    TextLineSource lines(device, maximumLineLength, TextLineSource::SkipByteOrderMark | TextLineSource::DecodeUtf16);
    // Lines before the first data row, kept for the column names, the name
    // of the library's format and the CGATS keywords. At most a few thousand
    // lines of a header block are kept.
    std::vector<QByteArray> preamble;
    const char *b = nullptr;
    const char *e = nullptr;
    int contentLines = 0;
    for (;;) {
        const TextLineSource::Result r = lines.next(b, e);
        if (r == TextLineSource::Part)
            return fail(MeasureLineTooLong, lines.line(),
                        QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
        if (r == TextLineSource::End)
            break;
        if (isBinary(b, e))
            return fail(MeasureBinaryData, lines.line(), QStringLiteral("NUL or control bytes: not a text file"));
        if (isComment(b, e))
            continue;
        ++contentLines;
        const Field t = trimmed(b, e);
        // An XML document ("<?xml ...", or its root element first).
        if (contentLines == 1 && *t.begin == '<'
            && (format == SpectrumReader::Format::Automatic || format == SpectrumReader::Format::Tm27))
            return readXml(lines, b, e);
        if (format == SpectrumReader::Format::Tm27)
            return fail(MeasureMalformed, lines.line(), QStringLiteral("not an XML file"));
        if (format != SpectrumReader::Format::Delimited && format != SpectrumReader::Format::SpectrumFile) {
            // CGATS.17 files start with "CGATS" and describe their fields
            // between BEGIN_DATA_FORMAT and END_DATA_FORMAT.
            const size_t length = static_cast<size_t>(t.end - t.begin);
            const bool cgatsStart = contentLines == 1 && length >= 5 && std::memcmp(t.begin, "CGATS", 5) == 0;
            const bool dataFormat = length == 17 && std::memcmp(t.begin, "BEGIN_DATA_FORMAT", 17) == 0;
            if (cgatsStart || dataFormat) {
                preamble.emplace_back(b, static_cast<int>(e - b));
                detectedFormat = SpectrumReader::Format::Cgats;
                return readCgats(lines, preamble);
            }
        }
        if (format == SpectrumReader::Format::Cgats) {
            if (preamble.size() < 4096)
                preamble.emplace_back(b, static_cast<int>(e - b));
            continue;
        }
        // A row of wavelengths after a label, then one row per measurement.
        // The line is kept: looking at the next one may move the source's buffer.
        QByteArray line;
        if (format != SpectrumReader::Format::SpectrumFile && hasDigit(b, e)) {
            line = QByteArray(b, static_cast<int>(e - b));
            bool wide = false;
            const bool result = tryWide(lines, line.constData(), line.constData() + line.size(), wide);
            if (wide)
                return result && status == MeasureOk;
            b = line.constData();
            e = b + line.size();
        }
        // A data row: at least two fields, every one a number, under some
        // separator and decimal mark.
        if (hasDigit(b, e)) {
            const bool data =
                !TextFields::rowReadings(b, e, fieldSeparator(separator), Mark::Either, 2, true, true).empty();
            if (data)
                return readDelimited(lines, preamble, b, e, lines.line());
        }
        if (preamble.size() < 4096)
            preamble.emplace_back(b, static_cast<int>(e - b));
    }
    if (format == SpectrumReader::Format::Cgats)
        return fail(MeasureMalformed, 0, QStringLiteral("no BEGIN_DATA_FORMAT: not a CGATS file"));
    return fail(MeasureNoSamples, 0,
                contentLines == 0 ? QStringLiteral("the file is empty")
                                  : QStringLiteral("no data rows: no line of two or more numbers"));
}

SpectrumReader::SpectrumReader() = default;
SpectrumReader::SpectrumReader(const SpectrumReader &other) = default;
SpectrumReader::SpectrumReader(SpectrumReader &&other) noexcept = default;
SpectrumReader &SpectrumReader::operator=(const SpectrumReader &other) = default;
SpectrumReader &SpectrumReader::operator=(SpectrumReader &&other) noexcept = default;
SpectrumReader::~SpectrumReader() = default;

SpectrumReader::Format SpectrumReader::format() const
{
    return d->format;
}
void SpectrumReader::setFormat(Format format)
{
    d->format = format;
}
SpectrumReader::Separator SpectrumReader::separator() const
{
    return d->separator;
}
void SpectrumReader::setSeparator(Separator separator)
{
    d->separator = separator;
}
SpectrumReader::DecimalMark SpectrumReader::decimalMark() const
{
    return d->decimalMark;
}
void SpectrumReader::setDecimalMark(DecimalMark mark)
{
    d->decimalMark = mark;
}
int SpectrumReader::wavelengthColumn() const
{
    return d->wavelengthColumn;
}
void SpectrumReader::setWavelengthColumn(int index)
{
    d->wavelengthColumn = index < 0 ? -1 : index;
}
QString SpectrumReader::wavelengthColumnName() const
{
    return d->wavelengthColumnName;
}
void SpectrumReader::setWavelengthColumnName(const QString &name)
{
    d->wavelengthColumnName = name;
}
QVector<int> SpectrumReader::valueColumns() const
{
    return d->valueColumns;
}
void SpectrumReader::setValueColumns(const QVector<int> &indexes)
{
    d->valueColumns = indexes;
}
QStringList SpectrumReader::valueColumnNames() const
{
    return d->valueColumnNames;
}
void SpectrumReader::setValueColumnNames(const QStringList &names)
{
    d->valueColumnNames = names;
}
int SpectrumReader::uncertaintyColumn() const
{
    return d->uncertaintyColumn;
}
void SpectrumReader::setUncertaintyColumn(int index)
{
    d->uncertaintyColumn = index < 0 ? -1 : index;
}
QString SpectrumReader::uncertaintyColumnName() const
{
    return d->uncertaintyColumnName;
}
void SpectrumReader::setUncertaintyColumnName(const QString &name)
{
    d->uncertaintyColumnName = name;
}
double SpectrumReader::uncertaintyCoverageFactor() const
{
    return d->uncertaintyCoverageFactor;
}
void SpectrumReader::setUncertaintyCoverageFactor(double k)
{
    d->uncertaintyCoverageFactor = std::isfinite(k) && k > 0.0 ? k : 0.0;
}
SpectrumReader::UncertaintyScale SpectrumReader::uncertaintyScale() const
{
    return d->uncertaintyScale;
}
void SpectrumReader::setUncertaintyScale(UncertaintyScale scale)
{
    d->uncertaintyScale = scale;
}
double SpectrumReader::step() const
{
    return d->step;
}
void SpectrumReader::setStep(double step)
{
    d->step = std::isfinite(step) && step > 0.0 ? step : 0.0;
}
int SpectrumReader::maximumLineLength() const
{
    return d->maximumLineLength;
}
void SpectrumReader::setMaximumLineLength(int bytes)
{
    d->maximumLineLength = std::max(bytes, kMinimumLineLength);
}

bool SpectrumReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->clearReport();
        return d->fail(MeasureFileError, 0, QStringLiteral("cannot open: %1").arg(file.errorString()));
    }
    return readGuarded(*d, &file);
}

bool SpectrumReader::read(QIODevice *device)
{
    return readGuarded(*d, device);
}

MeasureStatus SpectrumReader::status() const
{
    return d->status;
}
QString SpectrumReader::errorString() const
{
    return d->error;
}
int SpectrumReader::errorLine() const
{
    return d->errorLine;
}
SpectrumReader::Format SpectrumReader::detectedFormat() const
{
    return d->detectedFormat;
}
SpectrumReader::Separator SpectrumReader::detectedSeparator() const
{
    return d->detectedSeparator;
}
SpectrumReader::DecimalMark SpectrumReader::detectedDecimalMark() const
{
    return d->detectedDecimalMark;
}
QVector<Spectrum> SpectrumReader::spectra() const
{
    return d->spectra;
}
QStringList SpectrumReader::names() const
{
    QStringList n = d->names;
    while (n.size() < d->spectra.size())
        n << QString();
    return n;
}
QStringList SpectrumReader::units() const
{
    QStringList u = d->units;
    while (u.size() < d->spectra.size())
        u << QString();
    return u;
}
QVector<QVector<double>> SpectrumReader::uncertainties() const
{
    QVector<QVector<double>> u = d->uncertainties;
    u.resize(d->spectra.size());
    return u;
}
QVector<bool> SpectrumReader::uncertaintiesRelative() const
{
    QVector<bool> r = d->uncertaintiesRelative;
    r.resize(d->spectra.size());
    return r;
}
QVector<double> SpectrumReader::uncertaintyCoverageFactors() const
{
    QVector<double> k = d->uncertaintyCoverageFactors;
    k.resize(d->spectra.size());
    return k;
}
QStringList SpectrumReader::uncertaintyNames() const
{
    QStringList n = d->uncertaintyNames;
    while (n.size() < d->spectra.size())
        n << QString();
    return n;
}
bool SpectrumReader::hasUncertainties() const
{
    for (const QVector<double> &u : d->uncertainties)
        if (!u.isEmpty())
            return true;
    return false;
}
int SpectrumReader::sourceSampleCount() const
{
    return d->sourceCount;
}
double SpectrumReader::sourceMinimumStep() const
{
    return d->sourceMinimumStep;
}
double SpectrumReader::sourceMaximumStep() const
{
    return d->sourceMaximumStep;
}
bool SpectrumReader::sourceDescending() const
{
    return d->sourceDescending;
}
bool SpectrumReader::resampled() const
{
    return d->resampled;
}
int SpectrumReader::rowCount() const
{
    return d->rows;
}
int SpectrumReader::firstDataLine() const
{
    return d->firstDataLine;
}

QString SpectrumReader::formatName(Format format)
{
    switch (format) {
    case Format::Automatic:
        return QStringLiteral("automatic");
    case Format::Delimited:
        return QStringLiteral("delimited text");
    case Format::Cgats:
        return QStringLiteral("CGATS");
    case Format::SpectrumFile:
        return QStringLiteral("spectrum file");
    case Format::Tm27:
        return QStringLiteral("IES TM-27");
    }
    return QString();
}

QString SpectrumReader::separatorName(Separator separator)
{
    return TextFields::separatorName(fieldSeparator(separator));
}

} // namespace Lumetra
