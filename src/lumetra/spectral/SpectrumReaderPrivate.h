#ifndef LUMETRA_SPECTRAL_SPECTRUMREADERPRIVATE_H
#define LUMETRA_SPECTRAL_SPECTRUMREADERPRIVATE_H

// Private to Lumetra1: not installed. The record of SpectrumReader and what
// the files implementing it share: SpectrumReader.cpp (settings, report and
// the format detection), SpectrumReaderDelimited.cpp, SpectrumReaderOwnFormat.cpp and
// SpectrumReaderCgats.cpp, SpectrumReaderTm27.cpp and SpectrumReaderWide.cpp
// (one format each) and SpectrumReaderGrid.cpp (the
// wavelength scale and resampling).

#include "SpectrumReader.h"

#include "lumetra/internal/TextFields_p.h"
#include "lumetra/internal/TextLineSource_p.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstring>

#include <vector>

namespace Lumetra {

namespace SpectrumReading {

constexpr int kDefaultMaximumLineLength = 65536;

using TextFields::Field;
using TextFields::Mark;
using TextFields::MarkSeen;
using TextFields::hasDigit;
using TextFields::isBinary;
using TextFields::isComment;
using TextFields::parseNumber;
using TextFields::quoted;
using TextFields::trimmed;

static_assert(static_cast<int>(TextFields::Separator::WhiteSpace) == static_cast<int>(SpectrumReader::Separator::WhiteSpace)
                  && static_cast<int>(TextFields::Separator::Comma) == static_cast<int>(SpectrumReader::Separator::Comma),
              "the text fields' separators are SpectrumReader's");

inline TextFields::Separator fieldSeparator(SpectrumReader::Separator s)
{
    return static_cast<TextFields::Separator>(s);
}

inline void split(const char *b, const char *e, SpectrumReader::Separator s, std::vector<Field> &fields)
{
    TextFields::split(b, e, fieldSeparator(s), fields);
}

// The next line that is no comment, or a line of binary data (for the
// caller to refuse), a Part or the End.
inline TextLineSource::Result nextContentLine(TextLineSource &lines, const char *&b, const char *&e)
{
    TextLineSource::Result r;
    do {
        r = lines.next(b, e);
    } while (r == TextLineSource::Line && !isBinary(b, e) && isComment(b, e));
    return r;
}

} // namespace SpectrumReading

class SpectrumReaderPrivate
{
public:
    // Settings.
    SpectrumReader::Format format = SpectrumReader::Format::Automatic;
    SpectrumReader::Separator separator = SpectrumReader::Separator::Automatic;
    SpectrumReader::DecimalMark decimalMark = SpectrumReader::DecimalMark::Automatic;
    int wavelengthColumn = -1;
    QString wavelengthColumnName;
    QVector<int> valueColumns;
    QStringList valueColumnNames;
    double step = 0.0;
    int maximumLineLength = SpectrumReading::kDefaultMaximumLineLength;

    // Report.
    MeasureStatus status = MeasureNotComputed;
    QString error;
    int errorLine = 0;
    SpectrumReader::Format detectedFormat = SpectrumReader::Format::Automatic;
    SpectrumReader::Separator detectedSeparator = SpectrumReader::Separator::Automatic;
    SpectrumReader::DecimalMark detectedDecimalMark = SpectrumReader::DecimalMark::Automatic;
    QVector<Spectrum> spectra;
    QStringList names;
    QStringList units; // the unit each spectrum's file names ("" where it names none)
    int sourceCount = 0;
    double sourceMinimumStep = 0.0;
    double sourceMaximumStep = 0.0;
    bool sourceDescending = false;
    bool resampled = false;
    int rows = 0;
    int firstDataLine = 0;

    void clearReport()
    {
        status = MeasureNotComputed;
        error.clear();
        errorLine = 0;
        detectedFormat = SpectrumReader::Format::Automatic;
        detectedSeparator = SpectrumReader::Separator::Automatic;
        detectedDecimalMark = SpectrumReader::DecimalMark::Automatic;
        spectra.clear();
        names.clear();
        units.clear();
        sourceCount = 0;
        sourceMinimumStep = sourceMaximumStep = 0.0;
        sourceDescending = resampled = false;
        rows = 0;
        firstDataLine = 0;
    }

    bool fail(MeasureStatus s, int line, const QString &message)
    {
        status = s;
        errorLine = line;
        error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
        spectra.clear();
        names.clear();
        return false;
    }

    bool read(QIODevice *device);
    bool readDelimited(TextLineSource &lines, std::vector<QByteArray> &preamble, const char *b, const char *e,
                       int line);
    bool readOwnFormat(TextLineSource &lines, const QString &name, double start, double endWavelength, double delta,
                       const std::vector<SpectrumReading::Field> &next, int nextLine);
    bool readCgats(TextLineSource &lines, const std::vector<QByteArray> &preamble);
    bool readXml(TextLineSource &lines, const char *b, const char *e);
    // The wide layout, one row per measurement under a header row of
    // wavelengths after one or more label fields. read tells whether the
    // line started one (then the result is the read's); otherwise the line
    // source is where it was, the line b, e unread.
    bool tryWide(TextLineSource &lines, const char *b, const char *e, bool &read);
    bool build(std::vector<double> &wavelengths, std::vector<std::vector<double>> &values, int lastLine);
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_SPECTRUMREADERPRIVATE_H
