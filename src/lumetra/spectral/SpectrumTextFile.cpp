#include "SpectrumTextFile_p.h"

#include <lumetra/spectral/Spectrum.h>

#include "lumetra/spectral/FileGrid_p.h"
#include "lumetra/internal/TextFields_p.h"
#include "lumetra/internal/TextLineSource_p.h"

#include <QByteArray>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <QStringRef>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Lumetra {

namespace {

// The most numbers a file of one amplitude per field holds: the header
// triple and the most samples a spectrum is given.
constexpr int kAmplitudeFileNumbers = 3 + Spectrum::maximumSampleCount;

// The most numbers a file may hold once it has more than an amplitude file:
// a file written by toFile whose header (after a name that may read as a
// number) announces a grid of that many wavelength/amplitude pairs. Reading
// stops beyond this instead of collecting numbers without bound.
int numberLimit(const QVector<float> &numbers)
{
    int limit = kAmplitudeFileNumbers;
    for (int first = 0; first <= 1 && first + 2 < numbers.size(); ++first) {
        const double start = numbers.at(first);
        const double end = numbers.at(first + 1);
        const double step = numbers.at(first + 2);
        if (!(step > 0.0))
            continue;
        // One pair more than the grid: the step may have lost its last bits
        // to single precision (see SpectrumTextFile::pairLayout).
        const int pairs = std::min(Spectrum::length(start, end, step), Spectrum::maximumSampleCount - 1) + 1;
        limit = std::max(limit, first + 3 + 2 * pairs);
    }
    return limit;
}

// True when the bytes are valid UTF-8 (no overlong forms, surrogates or code
// points beyond U+10FFFF) holding at least one multi-byte sequence.
bool isMultiByteUtf8(const char *bytes, int size)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    bool multiByte = false;
    for (int i = 0; i < size;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int continuation = 0;
        unsigned char low = 0x80; // bounds of the first continuation byte
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            continuation = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            continuation = 2;
            if (lead == 0xe0)
                low = 0xa0; // overlong
            else if (lead == 0xed)
                high = 0x9f; // surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            continuation = 3;
            if (lead == 0xf0)
                low = 0x90; // overlong
            else if (lead == 0xf4)
                high = 0x8f; // beyond U+10FFFF
        } else {
            return false;
        }
        if (size - i <= continuation)
            return false;
        if (b[i + 1] < low || b[i + 1] > high)
            return false;
        for (int k = 2; k <= continuation; ++k) {
            if (b[i + k] < 0x80 || b[i + k] > 0xbf)
                return false;
        }
        multiByte = true;
        i += continuation + 1;
    }
    return multiByte;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

// The bytes of the name line: Latin-1 as the file has always been written,
// unless the name needs more, or its Latin-1 bytes would read back as UTF-8.
QByteArray encodeName(const QString &name)
{
    if (fitsLatin1(name)) {
        const QByteArray latin1 = name.toLatin1();
        if (!isMultiByteUtf8(latin1.constData(), latin1.size()))
            return latin1;
    }
    return name.toUtf8();
}

QString formatNumber(double value)
{
    // The shortest text that reads back as the same double, so that a file
    // written here reads back with every digit the reader keeps.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The fields of a file, walked as they are read: only the numbers and what
// the layout rules ask about the first and the last field are kept.
class FieldWalker
{
public:
    // Takes the next part of a line; lineEnds when it closes the line.
    void addPart(const char *data, int size, bool lineEnds);

    bool refused = false;
    QVector<float> numbers;
    bool anyField = false;
    bool lastFieldEmpty = false;
    int firstLineFields = 0;
    QString firstField;       // untrimmed
    bool firstIsName = false; // not empty and not a number
    bool firstIsNumber = false;
    bool endNotAboveStart = false;

private:
    void addField(const char *data, int size, bool utf8);

    std::string m_unit; // the open line since its last comma, then the new part
    std::vector<TextFields::Field> m_parts;
    QString m_text; // reused for every field
    int m_line = 0;
    bool m_firstField = true;
    int m_numberLimit = 0; // set when the numbers reach kAmplitudeFileNumbers
};

void FieldWalker::addPart(const char *data, int size, bool lineEnds)
{
    if (refused)
        return;
    if (std::memchr(data, '\0', static_cast<size_t>(size))) {
        refused = true;
        return;
    }
    // Line feeds and carriage returns are removed wherever they stand.
    for (int i = 0; i < size; ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            m_unit.push_back(data[i]);
    }
    const char *unit = m_unit.data();
    const int length = static_cast<int>(m_unit.size());
    bool highBytes = false;
    for (int i = 0; i < length && !highBytes; ++i)
        highBytes = static_cast<unsigned char>(unit[i]) >= 0x80;
    const bool utf8 = highBytes && isMultiByteUtf8(unit, length);

    // ',' is ASCII, never part of a multi-byte sequence: splitting the
    // bytes first and decoding each field is decoding the line and splitting.
    TextFields::splitAt(unit, unit + length, QByteArrayLiteral(","), true, m_parts);
    // Every part but the last is a whole field; the last goes on in the next
    // part of the line unless the line ends here.
    for (size_t i = 0; i + 1 < m_parts.size() && !refused; ++i)
        addField(m_parts[i].begin, static_cast<int>(m_parts[i].end - m_parts[i].begin), utf8);
    if (refused)
        return;
    const int fieldStart = static_cast<int>(m_parts.back().begin - unit);
    if (lineEnds) {
        addField(unit + fieldStart, length - fieldStart, utf8);
        m_unit.clear();
        ++m_line;
        return;
    }
    // The last field goes on in the next part of the line.
    if (length - fieldStart > SpectrumTextFile::maximumFieldLength) {
        refused = true;
        return;
    }
    m_unit.erase(0, static_cast<size_t>(fieldStart));
}

void FieldWalker::addField(const char *data, int size, bool utf8)
{
    if (size > SpectrumTextFile::maximumFieldLength) {
        refused = true;
        return;
    }
    if (utf8) {
        m_text = QString::fromUtf8(data, size);
    } else {
        m_text.resize(size);
        QChar *text = m_text.data();
        for (int i = 0; i < size; ++i)
            text[i] = QLatin1Char(data[i]);
    }
    const bool first = m_firstField;
    m_firstField = false;
    if (first)
        firstField = QString(m_text.constData(), m_text.size());
    if (m_line == 0)
        ++firstLineFields;
    anyField = true;

    const QStringRef field = QStringRef(&m_text).trimmed();
    lastFieldEmpty = field.isEmpty();
    if (lastFieldEmpty)
        return;
    bool ok = false;
    // Spectrum files carry single-precision numbers.
    const float value = field.toFloat(&ok);
    if (!ok) {
        firstIsName = firstIsName || first;
        return;
    }
    firstIsNumber = firstIsNumber || first;
    if (numbers.size() >= kAmplitudeFileNumbers) {
        if (m_numberLimit == 0)
            m_numberLimit = numberLimit(numbers);
        if (numbers.size() >= m_numberLimit) {
            refused = true;
            return;
        }
    }
    numbers.append(value);
    if (numbers.size() == 2 && numbers.at(1) <= numbers.at(0))
        endNotAboveStart = true;
}

// After the header triple, a file written by Spectrum::toFile holds one
// wavelength/amplitude pair per grid point, every first number of a pair on
// the running wavelength of the grid. Recognise that layout so such files
// read back as written. The header passed through single precision, so a
// step such as 0.1 nm may now give one grid point less than the file has
// pairs; then the step is the one that fits the pairs exactly, as long as it
// agrees with the step read to single precision.
} // namespace

bool SpectrumTextFile::pairLayout(double start, double end, double step, const float *numbers, int count,
                                  Spectrum &spectrum)
{
    if (count <= 0 || count % 2 != 0 || !(step > 0.0) || !(start < end))
        return false;
    const int pairs = count / 2;
    double delta = step;
    if (Spectrum::length(start, end, delta) != pairs) {
        if (pairs < 2)
            return false;
        delta = (end - start) / (pairs - 1);
        // Nudge the last bits so the truncated grid length comes out right.
        for (int attempt = 0; attempt < 4 && Spectrum::length(start, end, delta) < pairs; ++attempt)
            delta = std::nextafter(delta, 0.0);
        for (int attempt = 0; attempt < 4 && Spectrum::length(start, end, delta) > pairs; ++attempt)
            delta = std::nextafter(delta, end);
        // Start and end passed through single precision too, so allow the
        // step a few units of single-precision rounding.
        if (Spectrum::length(start, end, delta) != pairs || !(std::fabs(delta - step) <= 1e-6 * step))
            return false;
    }
    // Wavelengths pass through single precision; allow for that and for the
    // rounding of the written running sum.
    double wavelength = start;
    for (int i = 0; i < pairs; ++i, wavelength += delta) {
        const double tolerance = 1e-3 * delta + 1e-6 * std::fabs(wavelength);
        if (!(std::fabs(static_cast<double>(numbers[2 * i]) - wavelength) <= tolerance))
            return false;
    }
    QVector<double> amplitudes;
    amplitudes.reserve(pairs);
    for (int i = 1; i < count; i += 2)
        amplitudes.append(static_cast<double>(numbers[i]));
    spectrum = Spectrum(start, end, delta, amplitudes);
    return true;
}

Spectrum SpectrumTextFile::amplitudeLayout(double start, double end, double delta, const QVector<double> &amplitudes)
{
    return Spectrum(start, FileGrid::end(start, end, delta), delta, amplitudes);
}

namespace {

// A written file with the pairs after the header triple numbers[first …].
bool readWrittenLayout(const QVector<float> &numbers, int first, Spectrum &spectrum)
{
    if (numbers.size() < first + 5)
        return false;
    const float *n = numbers.constData() + first;
    return SpectrumTextFile::pairLayout(n[0], n[1], n[2], n + 3, numbers.size() - first - 3, spectrum);
}

QVector<double> widened(const QVector<float> &numbers, int first)
{
    QVector<double> values;
    values.reserve(numbers.size() - first);
    for (int i = first; i < numbers.size(); ++i)
        values.append(static_cast<double>(numbers.at(i)));
    return values;
}

// The spectrum the walked fields give. False when the file is refused.
bool interpret(const FieldWalker &fields, QString &name, Spectrum &result)
{
    if (fields.refused)
        return false;
    result = Spectrum();
    if (!fields.anyField || fields.lastFieldEmpty) {
        if (fields.firstIsName)
            name = fields.firstField;
        return true;
    }
    const QVector<float> &numbers = fields.numbers;

    // toFile writes the name alone on the first line; a name that reads as a
    // number (a lamp called 2700) is recognised by the layout that follows.
    if (fields.firstLineFields == 1 && fields.firstIsNumber && readWrittenLayout(numbers, 1, result)) {
        name = fields.firstField;
        return true;
    }
    if (fields.endNotAboveStart) {
        if (fields.firstIsName)
            name = fields.firstField;
        return true;
    }
    if (readWrittenLayout(numbers, 0, result)) {
        if (fields.firstIsName)
            name = fields.firstField;
        return true;
    }

    const double start = numbers.value(0);
    const double end = numbers.value(1);
    // One amplitude per field: a third number outside 1–20 nm is no step but
    // the first amplitude, and the step is then 1 nm.
    double delta = 0.0;
    int first = numbers.size();
    if (numbers.size() >= 3) {
        const double third = numbers.at(2);
        const bool step = 1.0 <= third && third <= 20.0;
        delta = step ? third : 1.0;
        first = step ? 3 : 2;
    }
    // More amplitudes than any spectrum holds: not a spectrum file.
    if (numbers.size() - first > Spectrum::maximumSampleCount)
        return false;
    if (fields.firstIsName)
        name = fields.firstField;
    result = SpectrumTextFile::amplitudeLayout(start, end, delta, widened(numbers, first));
    return true;
}

} // namespace

Spectrum SpectrumTextFile::read(QIODevice *device, QString &name)
{
    if (!device)
        return Spectrum();
    if (!device->isOpen())
        device->open(QIODevice::ReadOnly);

    FieldWalker fields;
    TextLineSource lines(device, maximumFieldLength);
    const char *b = nullptr;
    const char *e = nullptr;
    while (!fields.refused) {
        const TextLineSource::Result got = lines.next(b, e);
        if (got == TextLineSource::End)
            break;
        fields.addPart(b, static_cast<int>(e - b), got == TextLineSource::Line);
    }
    device->close();

    Spectrum result;
    if (!interpret(fields, name, result))
        return Spectrum();
    return result;
}

bool SpectrumTextFile::write(const Spectrum &spectrum, QIODevice *device, const QString &name)
{
    if (!device)
        return false;
    if (!device->isOpen()) {
        device->open(QIODevice::WriteOnly | QIODevice::Text);
        if (!device->isOpen()) {
            device->close();
            return false;
        }
    }

    // Commas and line breaks in the name would split it into several fields
    // and the rest of the name would be read as numbers; a NUL byte would
    // make the file unreadable.
    QString safeName = name;
    safeName.replace(QLatin1Char(','), QLatin1Char(' '));
    safeName.replace(QLatin1Char('\n'), QLatin1Char(' '));
    safeName.replace(QLatin1Char('\r'), QLatin1Char(' '));
    safeName.replace(QChar(0), QLatin1Char(' '));

    device->write(encodeName(safeName) + '\n');
    device->write(QStringLiteral("%1,%2,%3\n")
                      .arg(formatNumber(spectrum.start()), formatNumber(spectrum.end()), formatNumber(spectrum.delta()))
                      .toLatin1());
    const QVector<double> a = spectrum.data();
    const int n = std::min(spectrum.length(), a.size());
    double wavelength = spectrum.start();
    // The wavelength column only labels the rows (the grid is in the header),
    // so ten digits keep running sums such as 380.20000000000005 readable.
    for (int i = 0; i < n; ++i, wavelength += spectrum.delta())
        device->write(
            QStringLiteral("%1,%2\n").arg(QString::number(wavelength, 'g', 10), formatNumber(a.at(i))).toLatin1());
    device->close();
    return true;
}

} // namespace Lumetra
