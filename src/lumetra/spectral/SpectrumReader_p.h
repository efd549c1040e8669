#ifndef LUMETRA_SPECTRAL_SPECTRUMREADER_P_H
#define LUMETRA_SPECTRAL_SPECTRUMREADER_P_H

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

#include <algorithm>
#include <cstring>

#include <vector>

namespace Lumetra {

namespace SpectrumReading {

constexpr int kDefaultMaximumLineLength = 65536;

using TextFields::Field;
using TextFields::hasDigit;
using TextFields::isBinary;
using TextFields::isComment;
using TextFields::Mark;
using TextFields::MarkSeen;
using TextFields::parseNumber;
using TextFields::quoted;
using TextFields::trimmed;

static_assert(
    static_cast<int>(TextFields::Separator::WhiteSpace) == static_cast<int>(SpectrumReader::Separator::WhiteSpace)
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

// The layout of a delimited table as its first data row gives it.
struct DelimitedLayout {
    SpectrumReader::Separator separator = SpectrumReader::Separator::Automatic;
    Mark mark = Mark::Either;       // the decimal mark its numbers may use
    Mark wantedMark = Mark::Either; // the decimal mark the settings ask for
    std::vector<double> first;      // the numbers of the first data row
    size_t columns() const { return first.size(); }
};

// The columns a delimited table is read from (0-based).
struct DelimitedColumns {
    int wavelength = 0;
    std::vector<int> values;
    // Per value column: its uncertainty column (-1: none), the factor that
    // turns the column's values into standard uncertainties (1 / k, and
    // 1 / 100 for percentages) and whether they are relative.
    std::vector<int> uncertainty;
    std::vector<double> uncertaintyFactor;
    std::vector<bool> uncertaintyRelative;
    std::vector<double> uncertaintyCoverage; // the k divided by
    QStringList uncertaintyNames;
};

// The rows of a delimited table as read: the wavelengths and each value
// column's amplitudes and uncertainties, where value columns end in blank
// cells, and what the rows said so far of the decimal mark and the scale.
struct DelimitedRows {
    static constexpr size_t kNoBlank = static_cast<size_t>(-1);
    std::vector<double> wavelengths;
    std::vector<std::vector<double>> values;
    std::vector<std::vector<double>> uncertainties; // per value column, empty where it has none
    std::vector<size_t> blankFrom;                  // the first blank row of each value column (kNoBlank: none)
    int blankCells = 0;                             // the first line with a blank value cell
    int lastLine = 0;                               // the line of the last data row

    // The row being read and where its columns go.
    std::vector<double> row;
    std::vector<int> valueOf;       // a column's index among the value columns (-1: none)
    std::vector<int> uncertaintyOf; // the value column whose uncertainty a column is (-1: none)
    size_t maximumRows = 0;         // rows within Spectrum::maximumSampleCount samples
    // The first lines with a decimal point, a comma, a "1,250"-like comma
    // while no other is seen; whether another comma was seen.
    int sawPoint = 0;
    int sawComma = 0;
    int commaThreeOnly = 0;
    bool anyOtherComma = false;
    int direction = 0; // the scale: 1 rising, -1 falling, 0 not yet known

    void prepare(size_t columns, const DelimitedColumns &chosen)
    {
        const size_t n = chosen.values.size();
        values.assign(n, std::vector<double>());
        uncertainties.assign(n, std::vector<double>());
        blankFrom.assign(n, kNoBlank);
        row.assign(columns, 0.0);
        valueOf.assign(columns, -1);
        uncertaintyOf.assign(columns, -1);
        size_t uncertaintyColumns = 0;
        for (size_t k = 0; k < n; ++k) {
            valueOf[static_cast<size_t>(chosen.values[k])] = static_cast<int>(k);
            if (k < chosen.uncertainty.size() && chosen.uncertainty[k] >= 0) {
                uncertaintyOf[static_cast<size_t>(chosen.uncertainty[k])] = static_cast<int>(k);
                ++uncertaintyColumns;
            }
        }
        // The budget counts the amplitudes and uncertainties a row adds, not
        // its wavelength.
        maximumRows = static_cast<size_t>(Spectrum::maximumSampleCount) / std::max<size_t>(n + uncertaintyColumns, 1);
    }
};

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
    int uncertaintyColumn = -1;
    QString uncertaintyColumnName;
    double uncertaintyCoverageFactor = 0.0;
    SpectrumReader::UncertaintyScale uncertaintyScale = SpectrumReader::UncertaintyScale::Automatic;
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
    // Each spectrum's uncertainty column (empty where it has none).
    QVector<QVector<double>> uncertainties;
    QVector<bool> uncertaintiesRelative;
    QVector<double> uncertaintyCoverageFactors;
    QStringList uncertaintyNames;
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
        clearUncertainties();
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
        clearUncertainties();
        return false;
    }

    void clearUncertainties()
    {
        uncertainties.clear();
        uncertaintiesRelative.clear();
        uncertaintyCoverageFactors.clear();
        uncertaintyNames.clear();
    }

    bool read(QIODevice *device);
    // Delimited text from its first data row b, e at line: the separator
    // and decimal mark, the hand-off to the library's own format, the
    // columns, then the rows.
    bool readDelimited(TextLineSource &lines, std::vector<QByteArray> &preamble, const char *b, const char *e,
                       int line);
    bool detectLayout(const char *b, const char *e, int line, SpectrumReading::DelimitedLayout &layout);
    // The library's own format when the first row is start,end,delta: handed
    // tells whether it was (then the result is the read's); otherwise the
    // line source is back at the second row.
    bool tryOwnFormat(TextLineSource &lines, const std::vector<QByteArray> &preamble,
                      const SpectrumReading::DelimitedLayout &layout, bool &handed);
    bool chooseColumns(const std::vector<QByteArray> &preamble, const SpectrumReading::DelimitedLayout &layout,
                       int line, SpectrumReading::DelimitedColumns &columns);
    // The uncertainty columns among the header's, each given to a value
    // column (and taken out of the value columns when they were not chosen).
    bool chooseUncertaintyColumns(const QStringList &header, size_t count, int line,
                                  SpectrumReading::DelimitedColumns &columns);
    bool readRows(TextLineSource &lines, const SpectrumReading::DelimitedLayout &layout,
                  const SpectrumReading::DelimitedColumns &columns, const char *b, const char *e, int line,
                  SpectrumReading::DelimitedRows &table);
    bool parseRow(const std::vector<SpectrumReading::Field> &fields, SpectrumReading::Mark mark, int current,
                  SpectrumReading::DelimitedRows &table);
    bool addRow(const std::vector<SpectrumReading::Field> &fields, const SpectrumReading::DelimitedColumns &columns,
                int current, SpectrumReading::DelimitedRows &table);
    // The spectra of the rows read; a column that ends in blank cells is its
    // own spectrum over the rows it has.
    bool buildRows(SpectrumReading::DelimitedRows &table, const SpectrumReading::DelimitedColumns &columns);
    void addUncertainty(const SpectrumReading::DelimitedColumns &columns, size_t k, const Spectrum *data);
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

#endif // LUMETRA_SPECTRAL_SPECTRUMREADER_P_H
