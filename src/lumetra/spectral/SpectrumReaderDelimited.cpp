#include "SpectrumReaderPrivate.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

bool looksLikeWavelengthName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    return n.contains(QStringLiteral("wavelength")) || n.contains(QStringLiteral("lambda"))
        || n.contains(QChar(0x03BB)) || n == QStringLiteral("nm") || n == QStringLiteral("wl")
        || n == QStringLiteral("wave");
}

// The unit in the last brackets or parentheses of a column name.
QString unitOf(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("[\\[(]\\s*([^\\[\\]()]*(?:\\([^()]*\\)[^\\[\\]()]*)*)\\s*[\\])]\\s*$"));
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

bool SpectrumReaderPrivate::readDelimited(TextLineSource &lines, std::vector<QByteArray> &preamble, const char *b,
                                          const char *e, int line)
{
    using Sep = SpectrumReader::Separator;
    firstDataLine = line;
    // The first row outlives the line source's buffer.
    const QByteArray firstRow(b, static_cast<int>(e - b));
    b = firstRow.constData();
    e = b + firstRow.size();

    // Every reading of the first data row; different ones are an ambiguity.
    using TextFields::Reading;
    std::vector<Field> fields;
    const Mark wantedMark = decimalMark == SpectrumReader::DecimalMark::Point   ? Mark::Point
                            : decimalMark == SpectrumReader::DecimalMark::Comma ? Mark::Comma
                                                                                : Mark::Either;
    const std::vector<Reading> readings = TextFields::rowReadings(b, e, fieldSeparator(separator), wantedMark, 2, true, true);
    if (readings.empty()) {
        if (separator == Sep::Comma && wantedMark == Mark::Comma)
            return fail(MeasureMalformed, line,
                        QStringLiteral("a decimal comma cannot be read where commas separate the fields"));
        return fail(MeasureMalformed, line,
                    QStringLiteral("not a row of numbers with the separator chosen"));
    }
    if (readings.size() > 1) {
        auto describe = [](const Reading &r) {
            return QStringLiteral("%1 numbers separated by %2").arg(r.values.size()).arg(TextFields::separatorName(r.separator));
        };
        return fail(MeasureAmbiguous, line,
                    QStringLiteral("reads as %1 or as %2; choose the separator")
                        .arg(describe(readings[0]), describe(readings[1])));
    }
    const Sep sep = static_cast<Sep>(readings[0].separator);
    const Mark mark = sep == Sep::Comma ? Mark::Point : wantedMark;
    detectedFormat = SpectrumReader::Format::Delimited;
    detectedSeparator = sep;
    const size_t columns = readings[0].values.size();

    // The library's own format: start,end,delta with a comma, then one
    // amplitude (or a wavelength and an amplitude) a line.
    if (format != SpectrumReader::Format::Delimited && sep == Sep::Comma && columns == 3 && preamble.size() <= 1) {
        const std::vector<double> &t = readings[0].values;
        const char *nb = nullptr;
        const char *ne = nullptr;
        TextLineSource::Result r;
        r = nextContentLine(lines, nb, ne);
        if (r == TextLineSource::Part)
            return fail(MeasureLineTooLong, lines.line(),
                        QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
        if (r == TextLineSource::Line && isBinary(nb, ne))
            return fail(MeasureBinaryData, lines.line(),
                        QStringLiteral("NUL or control bytes: not a text file"));
        std::vector<Field> next;
        if (r == TextLineSource::Line)
            split(nb, ne, Sep::Comma, next);
        if (r == TextLineSource::End || next.size() <= 2 || format == SpectrumReader::Format::SpectrumFile) {
            detectedFormat = SpectrumReader::Format::SpectrumFile;
            detectedDecimalMark = SpectrumReader::DecimalMark::Point;
            const QString name = preamble.empty() ? QString() : QString::fromUtf8(preamble[0]).trimmed();
            return readOwnFormat(lines, name, t[0], t[1], t[2], next, lines.line());
        }
        // A delimited file of three columns after all: go on with its
        // second row.
        lines.unread();
    }
    if (format == SpectrumReader::Format::SpectrumFile)
        return fail(MeasureMalformed, line,
                    QStringLiteral("not the library's spectrum format (a start,end,delta line then amplitudes)"));

    // Column names: the last preamble line with as many fields.
    QStringList header;
    if (!preamble.empty()) {
        const QByteArray &last = preamble.back();
        split(last.constData(), last.constData() + last.size(), sep, fields);
        if (fields.size() == columns)
            for (const Field &f : fields)
                header << f.text();
    }
    auto findName = [&header](const QString &name) {
        for (int i = 0; i < header.size(); ++i)
            if (header.at(i).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const QString available = header.isEmpty() ? QStringLiteral("the file has no row of column names")
                                               : QStringLiteral("the columns are ") + header.join(QStringLiteral(", "));

    int wavelengthIndex = 0;
    if (!wavelengthColumnName.isEmpty()) {
        wavelengthIndex = findName(wavelengthColumnName);
        if (wavelengthIndex < 0)
            return fail(MeasureNoSuchColumn, line,
                        QStringLiteral("no wavelength column named \"%1\"; %2").arg(wavelengthColumnName, available));
    } else if (wavelengthColumn >= 0) {
        wavelengthIndex = wavelengthColumn;
        if (wavelengthIndex >= static_cast<int>(columns))
            return fail(MeasureNoSuchColumn, line,
                        QStringLiteral("no wavelength column %1: the rows have %2 columns").arg(wavelengthIndex + 1).arg(columns));
    } else {
        QVector<int> named;
        for (int i = 0; i < header.size(); ++i)
            if (looksLikeWavelengthName(header.at(i)))
                named << i;
        if (named.size() > 1)
            return fail(MeasureAmbiguous, line,
                        QStringLiteral("two columns name a wavelength (\"%1\" and \"%2\"); choose one")
                            .arg(header.at(named[0]), header.at(named[1])));
        if (named.size() == 1)
            wavelengthIndex = named[0];
    }
    std::vector<int> valueIndexes;
    if (!valueColumnNames.isEmpty()) {
        for (const QString &n : valueColumnNames) {
            const int i = findName(n);
            if (i < 0)
                return fail(MeasureNoSuchColumn, line,
                            QStringLiteral("no value column named \"%1\"; %2").arg(n, available));
            valueIndexes.push_back(i);
        }
    } else if (!valueColumns.isEmpty()) {
        for (int i : valueColumns) {
            if (i < 0 || i >= static_cast<int>(columns))
                return fail(MeasureNoSuchColumn, line,
                            QStringLiteral("no value column %1: the rows have %2 columns").arg(i + 1).arg(columns));
            valueIndexes.push_back(i);
        }
    } else {
        for (int i = 0; i < static_cast<int>(columns); ++i)
            if (i != wavelengthIndex)
                valueIndexes.push_back(i);
    }
    for (int i : valueIndexes)
        if (i == wavelengthIndex)
            return fail(MeasureNoSuchColumn, line,
                        QStringLiteral("value column %1 is the wavelength column").arg(i + 1));
    for (int i : valueIndexes) {
        names << (header.isEmpty() ? QString() : header.at(i).trimmed());
        units << unitOf(names.last());
    }

    // The budget counts the amplitudes a row adds, not its wavelength.
    const size_t perRow = std::max<size_t>(valueIndexes.size(), 1);
    const size_t maximumRows = static_cast<size_t>(Spectrum::maximumSampleCount) / perRow;
    std::vector<double> wavelengths;
    std::vector<std::vector<double>> values(valueIndexes.size());
    std::vector<double> row(columns);
    int sawPoint = 0;
    int sawComma = 0;
    int commaThreeOnly = 0; // a line with "1,250"-like numbers while no other comma is seen
    bool anyOtherComma = false;
    int footer = 0;
    int blankCells = 0; // the first line with a blank value cell
    constexpr size_t kNoBlank = static_cast<size_t>(-1);
    std::vector<size_t> blankFrom(valueIndexes.size(), kNoBlank); // the first blank row of each value column
    std::vector<int> valueOf(columns, -1);                         // a column's index among the value columns
    for (size_t k = 0; k < valueIndexes.size(); ++k)
        valueOf[static_cast<size_t>(valueIndexes[k])] = static_cast<int>(k);
    int lastLine = line;
    int direction = 0;

    const char *lb = b;
    const char *le = e;
    int current = line;
    const char separatorChar = sep == Sep::Comma ? ',' : sep == Sep::Tab ? '\t' : sep == Sep::Semicolon ? ';' : 0;
    auto isNumber = [mark](const Field &f) {
        double v;
        MarkSeen seen;
        return TextFields::parseNumberWithUnit(f, mark, v, seen);
    };
    for (;;) {
        split(lb, le, sep, fields);
        // A blank last cell before a trailing separator ("401,3,").
        if (separatorChar && fields.size() + 1 == columns) {
            const Field t = trimmed(lb, le);
            if (!t.empty() && t.end[-1] == separatorChar)
                fields.push_back({t.end, t.end});
        }
        // A blank first cell is no word: it may be a value column's blank.
        const bool startsWithWord = !fields.empty() && !fields[0].empty() && !isNumber(fields[0]);
        if (footer) {
            // After the table: a summary block or an end marker, read no
            // further; a row of numbers there is refused.
            bool all = fields.size() == columns;
            for (size_t i = 0; all && i < columns; ++i)
                all = isNumber(fields[i]);
            if (all)
                return fail(MeasureMalformed, current,
                            QStringLiteral("data after the end of the table at line %1").arg(footer));
        } else if (!hasDigit(lb, le) || startsWithWord) {
            // A line of words, or one that starts with a word ("CCT;2700 K"):
            // the table ends here.
            footer = current;
        } else if (fields.size() != columns) {
            return fail(MeasureMalformed, current,
                        QStringLiteral("%1 fields where the data rows have %2").arg(fields.size()).arg(columns));
        } else {
            for (size_t i = 0; i < columns; ++i) {
                MarkSeen seen = MarkSeen::None;
                const int k = valueOf[i];
                if (fields[i].empty() && k >= 0) {
                    // A blank cell: that measurement has no value here.
                    row[i] = 0.0;
                    if (blankFrom[k] == kNoBlank)
                        blankFrom[k] = wavelengths.size();
                    if (!blankCells)
                        blankCells = current;
                    continue;
                }
                if (k >= 0 && blankFrom[k] != kNoBlank)
                    return fail(MeasureMalformed, current,
                                QStringLiteral("column %1 has a value after blank cells (only a measurement that "
                                               "ended early may leave its last cells blank)")
                                    .arg(i + 1));
                if (!TextFields::parseNumberWithUnit(fields[i], mark, row[i], seen))
                    return fail(MeasureMalformed, current,
                                QStringLiteral("field %1, %2, is not a number").arg(i + 1).arg(quoted(fields[i].begin, fields[i].end)));
                if (seen == MarkSeen::Point && !sawPoint)
                    sawPoint = current;
                if (seen == MarkSeen::Comma || seen == MarkSeen::CommaThree) {
                    if (!sawComma)
                        sawComma = current;
                    if (seen == MarkSeen::Comma)
                        anyOtherComma = true;
                    else if (!commaThreeOnly)
                        commaThreeOnly = current;
                }
            }
            if (mark == Mark::Either && sawPoint && sawComma)
                return fail(MeasureMalformed, std::max(sawPoint, sawComma),
                            QStringLiteral("a decimal point at line %1 and a decimal comma at line %2")
                                .arg(sawPoint).arg(sawComma));
            if (wavelengths.size() >= maximumRows)
                return fail(MeasureTooManySamples, current,
                            QStringLiteral("more than %1 samples").arg(Spectrum::maximumSampleCount));
            const double w = row[wavelengthIndex];
            if (!std::isfinite(w))
                return fail(MeasureBadWavelengths, current,
                            QStringLiteral("the wavelength is not a finite number"));
            if (!wavelengths.empty()) {
                const double previous = wavelengths.back();
                const int d = w > previous ? 1 : (w < previous ? -1 : 0);
                if (d == 0)
                    return fail(MeasureBadWavelengths, current,
                                QStringLiteral("the wavelength %1 nm repeats the one before").arg(w));
                if (direction == 0)
                    direction = d;
                else if (d != direction)
                    return fail(MeasureBadWavelengths, current,
                                QStringLiteral("the wavelength %1 nm %2 where the scale %3")
                                    .arg(w)
                                    .arg(d > 0 ? QStringLiteral("rises") : QStringLiteral("falls"))
                                    .arg(direction > 0 ? QStringLiteral("rises") : QStringLiteral("falls")));
            }
            wavelengths.push_back(w);
            for (size_t k = 0; k < valueIndexes.size(); ++k)
                values[k].push_back(row[valueIndexes[k]]);
            lastLine = current;
        }
        const TextLineSource::Result r = lines.next(lb, le);
        if (r == TextLineSource::Part)
            return fail(MeasureLineTooLong, lines.line(),
                        QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
        if (r == TextLineSource::End)
            break;
        current = lines.line();
        if (isBinary(lb, le))
            return fail(MeasureBinaryData, current, QStringLiteral("NUL or control bytes: not a text file"));
        if (isComment(lb, le))
            continue;
    }
    rows = static_cast<int>(wavelengths.size());
    if (mark == Mark::Either && sawComma && !anyOtherComma && decimalMark == SpectrumReader::DecimalMark::Automatic)
        return fail(MeasureAmbiguous, commaThreeOnly,
                    QStringLiteral("every comma has three digits after it: a decimal comma (1,250 as 1.25) or "
                                   "a thousands separator (1,250 as 1250); set the decimal mark"));
    detectedDecimalMark = sawComma ? SpectrumReader::DecimalMark::Comma : SpectrumReader::DecimalMark::Point;
    if (wavelengths.size() < 2)
        return fail(MeasureNoSamples, lastLine, QStringLiteral("one data row: a spectrum needs two"));
    if (!blankCells)
        return build(wavelengths, values, lastLine);
    // Blank cells: a measurement that ended early, its column blank from
    // some row to the end. Each such column is its own spectrum over the
    // rows it has.
    const QStringList columnNames = names;
    names.clear();
    for (size_t k = 0; k < values.size(); ++k) {
        const size_t filled = std::min(blankFrom[k], values[k].size());
        if (filled < 2)
            return fail(MeasureNoSamples, blankCells,
                        QStringLiteral("column %1 has fewer than two values").arg(valueIndexes[k] + 1));
        std::vector<double> w(wavelengths.begin(), wavelengths.begin() + static_cast<std::ptrdiff_t>(filled));
        std::vector<std::vector<double>> v{std::vector<double>(values[k].begin(),
                                                                values[k].begin() + static_cast<std::ptrdiff_t>(filled))};
        const bool wasResampled = resampled;
        const int count = sourceCount;
        if (!build(w, v, lastLine))
            return false;
        resampled = resampled || wasResampled;
        sourceCount = std::max(sourceCount, count);
        names << columnNames.value(static_cast<int>(k));
    }
    return true;
}

} // namespace Lumetra
