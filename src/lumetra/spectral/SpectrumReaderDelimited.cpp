#include "SpectrumReader_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

bool looksLikeWavelengthName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    return n.contains(QStringLiteral("wavelength")) || n.contains(QStringLiteral("lambda")) || n.contains(QChar(0x03BB))
        || n == QStringLiteral("nm") || n == QStringLiteral("wl") || n == QStringLiteral("wave");
}

// The unit in the last brackets or parentheses of a column name.
QString unitOf(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("[\\[(]\\s*([^\\[\\]()]*(?:\\([^()]*\\)[^\\[\\]()]*)*)\\s*[\\])]\\s*$"));
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A column name that says uncertainty: "uncertainty" anywhere, or a first
// word of u, uc, u_c, u_..., urel, unc or uncert ("U (k=2)", "u (%)", "Unc.",
// "u_rel"), without case.
bool looksLikeUncertaintyName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n.contains(QStringLiteral("uncertainty")))
        return true;
    int end = 0;
    while (end < n.size() && (n.at(end).isLetter() || n.at(end) == QLatin1Char('_')))
        ++end;
    const QString word = n.left(end);
    return word == QStringLiteral("u") || word == QStringLiteral("uc") || word == QStringLiteral("urel")
        || word == QStringLiteral("unc") || word == QStringLiteral("uncert") || word.startsWith(QStringLiteral("u_"));
}

// The coverage factor a column name gives ("U (k=2)", "k = 1.96"), else 0.
double coverageFactorOf(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|[^a-z])k\\s*=\\s*([0-9]+(?:[.,][0-9]+)?)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double k = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(k) && k > 0.0 ? k : 0.0;
}

// How a column name says its uncertainties relate to the amplitude: '%'
// percent, "rel" (relative, rel., u_rel) a fraction, else absolute.
SpectrumReader::UncertaintyScale uncertaintyScaleOf(const QString &name)
{
    if (name.contains(QLatin1Char('%')))
        return SpectrumReader::UncertaintyScale::Percent;
    if (name.contains(QStringLiteral("rel"), Qt::CaseInsensitive))
        return SpectrumReader::UncertaintyScale::Fraction;
    return SpectrumReader::UncertaintyScale::Absolute;
}

int findColumn(const QStringList &header, const QString &name)
{
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString availableColumns(const QStringList &header)
{
    return header.isEmpty() ? QStringLiteral("the file has no row of column names")
                            : QStringLiteral("the columns are ") + header.join(QStringLiteral(", "));
}

} // namespace

bool SpectrumReaderPrivate::readDelimited(TextLineSource &lines, std::vector<QByteArray> &preamble, const char *b,
                                          const char *e, int line)
{
    firstDataLine = line;
    // The first row outlives the line source's buffer.
    const QByteArray firstRow(b, static_cast<int>(e - b));
    b = firstRow.constData();
    e = b + firstRow.size();

    DelimitedLayout layout;
    if (!detectLayout(b, e, line, layout))
        return false;
    detectedFormat = SpectrumReader::Format::Delimited;
    detectedSeparator = layout.separator;
    bool handed = false;
    const bool ownFormat = tryOwnFormat(lines, preamble, layout, handed);
    if (handed)
        return ownFormat;
    if (format == SpectrumReader::Format::SpectrumFile)
        return fail(MeasureMalformed, line,
                    QStringLiteral("not the library's spectrum format (a start,end,delta line then amplitudes)"));
    DelimitedColumns columns;
    if (!chooseColumns(preamble, layout, line, columns))
        return false;
    DelimitedRows table;
    return readRows(lines, layout, columns, b, e, line, table) && buildRows(table, columns);
}

// Every reading of the first data row; different ones are an ambiguity.
bool SpectrumReaderPrivate::detectLayout(const char *b, const char *e, int line, DelimitedLayout &layout)
{
    using Sep = SpectrumReader::Separator;
    using TextFields::Reading;
    const Mark wantedMark = decimalMark == SpectrumReader::DecimalMark::Point ? Mark::Point
        : decimalMark == SpectrumReader::DecimalMark::Comma                   ? Mark::Comma
                                                                              : Mark::Either;
    const std::vector<Reading> readings = TextFields::rowReadings(b, e, fieldSeparator(separator), wantedMark, 2, true,
                                                                  true);
    if (readings.empty()) {
        if (separator == Sep::Comma && wantedMark == Mark::Comma)
            return fail(MeasureMalformed, line,
                        QStringLiteral("a decimal comma cannot be read where commas separate the fields"));
        return fail(MeasureMalformed, line, QStringLiteral("not a row of numbers with the separator chosen"));
    }
    if (readings.size() > 1) {
        auto describe = [](const Reading &r) {
            return QStringLiteral("%1 numbers separated by %2")
                .arg(r.values.size())
                .arg(TextFields::separatorName(r.separator));
        };
        return fail(MeasureAmbiguous, line,
                    QStringLiteral("reads as %1 or as %2; choose the separator")
                        .arg(describe(readings[0]), describe(readings[1])));
    }
    layout.separator = static_cast<Sep>(readings[0].separator);
    layout.wantedMark = wantedMark;
    layout.mark = layout.separator == Sep::Comma ? Mark::Point : wantedMark;
    layout.first = readings[0].values;
    return true;
}

// The library's own format: start,end,delta with a comma, then one
// amplitude (or a wavelength and an amplitude) a line.
bool SpectrumReaderPrivate::tryOwnFormat(TextLineSource &lines, const std::vector<QByteArray> &preamble,
                                         const DelimitedLayout &layout, bool &handed)
{
    using Sep = SpectrumReader::Separator;
    handed = false;
    if (format == SpectrumReader::Format::Delimited || layout.separator != Sep::Comma || layout.columns() != 3
        || preamble.size() > 1)
        return false;
    const std::vector<double> &t = layout.first;
    const char *nb = nullptr;
    const char *ne = nullptr;
    const TextLineSource::Result r = nextContentLine(lines, nb, ne);
    handed = true;
    if (r == TextLineSource::Part)
        return fail(MeasureLineTooLong, lines.line(), QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
    if (r == TextLineSource::Line && isBinary(nb, ne))
        return fail(MeasureBinaryData, lines.line(), QStringLiteral("NUL or control bytes: not a text file"));
    std::vector<Field> next;
    if (r == TextLineSource::Line)
        split(nb, ne, Sep::Comma, next);
    if (r == TextLineSource::End || next.size() <= 2 || format == SpectrumReader::Format::SpectrumFile) {
        detectedFormat = SpectrumReader::Format::SpectrumFile;
        detectedDecimalMark = SpectrumReader::DecimalMark::Point;
        const QString name = preamble.empty() ? QString() : QString::fromUtf8(preamble[0]).trimmed();
        return readOwnFormat(lines, name, t[0], t[1], t[2], next, lines.line());
    }
    // A delimited file of three columns after all: go on with its second row.
    handed = false;
    lines.unread();
    return false;
}

// The wavelength and value columns: chosen by name or index, else found
// from the column names (the last preamble line with as many fields).
bool SpectrumReaderPrivate::chooseColumns(const std::vector<QByteArray> &preamble, const DelimitedLayout &layout,
                                          int line, DelimitedColumns &chosen)
{
    const size_t columns = layout.columns();
    QStringList header;
    if (!preamble.empty()) {
        std::vector<Field> fields;
        const QByteArray &last = preamble.back();
        split(last.constData(), last.constData() + last.size(), layout.separator, fields);
        if (fields.size() == columns)
            for (const Field &f : fields)
                header << f.text();
    }
    auto findName = [&header](const QString &name) { return findColumn(header, name); };
    const QString available = availableColumns(header);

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
                        QStringLiteral("no wavelength column %1: the rows have %2 columns")
                            .arg(wavelengthIndex + 1)
                            .arg(columns));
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
    std::vector<int> &valueIndexes = chosen.values;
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
    chosen.wavelength = wavelengthIndex;
    if (!chooseUncertaintyColumns(header, columns, line, chosen))
        return false;
    for (int i : valueIndexes) {
        names << (header.isEmpty() ? QString() : header.at(i).trimmed());
        units << unitOf(names.last());
    }
    return true;
}

bool SpectrumReaderPrivate::chooseUncertaintyColumns(const QStringList &header, size_t count, int line,
                                                     DelimitedColumns &chosen)
{
    std::vector<int> &values = chosen.values;
    const bool valuesChosen = !valueColumnNames.isEmpty() || !valueColumns.isEmpty();
    auto isValue = [&values](int i) { return std::find(values.begin(), values.end(), i) != values.end(); };
    std::vector<int> found;
    if (!uncertaintyColumnName.isEmpty() || uncertaintyColumn >= 0) {
        int i = uncertaintyColumn;
        if (!uncertaintyColumnName.isEmpty()) {
            i = findColumn(header, uncertaintyColumnName);
            if (i < 0)
                return fail(MeasureNoSuchColumn, line,
                            QStringLiteral("no uncertainty column named \"%1\"; %2")
                                .arg(uncertaintyColumnName, availableColumns(header)));
        } else if (i >= static_cast<int>(count)) {
            return fail(MeasureNoSuchColumn, line,
                        QStringLiteral("no uncertainty column %1: the rows have %2 columns").arg(i + 1).arg(count));
        }
        if (i == chosen.wavelength)
            return fail(MeasureNoSuchColumn, line,
                        QStringLiteral("the uncertainty column %1 is the wavelength column").arg(i + 1));
        if (valuesChosen && isValue(i))
            return fail(MeasureNoSuchColumn, line,
                        QStringLiteral("the uncertainty column %1 is a value column").arg(i + 1));
        found.push_back(i);
    } else {
        for (int i = 0; i < header.size(); ++i)
            if (i != chosen.wavelength && !(valuesChosen && isValue(i)) && looksLikeUncertaintyName(header.at(i)))
                found.push_back(i);
        // Every other column named like an uncertainty: they are the
        // spectra, read as the reader always read them.
        if (!valuesChosen && found.size() >= values.size())
            found.clear();
    }
    if (found.empty())
        return true;
    if (!valuesChosen)
        values.erase(
            std::remove_if(values.begin(), values.end(),
                           [&found](int i) { return std::find(found.begin(), found.end(), i) != found.end(); }),
            values.end());
    if (values.empty())
        return fail(MeasureNoSuchColumn, line,
                    QStringLiteral("no value column beside the uncertainty column %1").arg(found[0] + 1));
    chosen.uncertainty.assign(values.size(), -1);
    chosen.uncertaintyFactor.assign(values.size(), 1.0);
    chosen.uncertaintyCoverage.assign(values.size(), 0.0);
    chosen.uncertaintyRelative.assign(values.size(), false);
    chosen.uncertaintyNames.clear();
    for (size_t k = 0; k < values.size(); ++k)
        chosen.uncertaintyNames << QString();
    auto columnName = [&header](int i) {
        return header.isEmpty() ? QString::number(i + 1) : QStringLiteral("\"%1\"").arg(header.at(i).trimmed());
    };
    for (int u : found) {
        // The nearest value column on its left, else the first one.
        size_t owner = 0;
        bool left = false;
        for (size_t k = 0; k < values.size(); ++k) {
            if (values[k] < u && (!left || values[k] > values[owner])) {
                owner = k;
                left = true;
            } else if (!left && values[k] < values[owner]) {
                owner = k;
            }
        }
        if (chosen.uncertainty[owner] >= 0)
            return fail(MeasureAmbiguous, line,
                        QStringLiteral("two uncertainty columns (%1 and %2) for the value column %3; choose one")
                            .arg(columnName(chosen.uncertainty[owner]), columnName(u), columnName(values[owner])));
        const QString name = header.isEmpty() ? QString() : header.at(u).trimmed();
        double k = uncertaintyCoverageFactor > 0.0 ? uncertaintyCoverageFactor : coverageFactorOf(name);
        if (!(k > 0.0))
            k = 1.0;
        const SpectrumReader::UncertaintyScale scale = uncertaintyScale == SpectrumReader::UncertaintyScale::Automatic
            ? uncertaintyScaleOf(name)
            : uncertaintyScale;
        chosen.uncertainty[owner] = u;
        chosen.uncertaintyCoverage[owner] = k;
        chosen.uncertaintyFactor[owner] = (scale == SpectrumReader::UncertaintyScale::Percent ? 0.01 : 1.0) / k;
        chosen.uncertaintyRelative[owner] = scale != SpectrumReader::UncertaintyScale::Absolute;
        chosen.uncertaintyNames[static_cast<int>(owner)] = name;
    }
    return true;
}

// The data rows from the first one (b, e at line) to the end of the table:
// every row as many numbers as the first, one decimal mark, a wavelength
// scale that rises or falls throughout, value columns that may end early in
// blank cells.
bool SpectrumReaderPrivate::readRows(TextLineSource &lines, const DelimitedLayout &layout,
                                     const DelimitedColumns &chosen, const char *b, const char *e, int line,
                                     DelimitedRows &table)
{
    using Sep = SpectrumReader::Separator;
    const Sep sep = layout.separator;
    const Mark mark = layout.mark;
    const size_t columns = layout.columns();
    table.prepare(columns, chosen);
    table.lastLine = line;
    std::vector<Field> fields;
    int footer = 0;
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
        } else if (!parseRow(fields, mark, current, table) || !addRow(fields, chosen, current, table)) {
            return false;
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
    rows = static_cast<int>(table.wavelengths.size());
    if (mark == Mark::Either && table.sawComma && !table.anyOtherComma
        && decimalMark == SpectrumReader::DecimalMark::Automatic)
        return fail(MeasureAmbiguous, table.commaThreeOnly,
                    QStringLiteral("every comma has three digits after it: a decimal comma (1,250 as 1.25) or "
                                   "a thousands separator (1,250 as 1250); set the decimal mark"));
    detectedDecimalMark = table.sawComma ? SpectrumReader::DecimalMark::Comma : SpectrumReader::DecimalMark::Point;
    if (table.wavelengths.size() < 2)
        return fail(MeasureNoSamples, table.lastLine, QStringLiteral("one data row: a spectrum needs two"));
    return true;
}

// The numbers of one data row into table.row: blank value cells mark where
// their column ends, blank uncertainty cells are left to addRow, and the
// decimal mark each number uses is noted (a point and a comma in one file
// are refused).
bool SpectrumReaderPrivate::parseRow(const std::vector<Field> &fields, Mark mark, int current, DelimitedRows &table)
{
    constexpr size_t kNoBlank = DelimitedRows::kNoBlank;
    for (size_t i = 0; i < fields.size(); ++i) {
        MarkSeen seen = MarkSeen::None;
        const int k = table.valueOf[i];
        if (fields[i].empty() && k >= 0) {
            // A blank cell: that measurement has no value here.
            table.row[i] = 0.0;
            if (table.blankFrom[k] == kNoBlank)
                table.blankFrom[k] = table.wavelengths.size();
            if (!table.blankCells)
                table.blankCells = current;
            continue;
        }
        if (fields[i].empty() && table.uncertaintyOf[i] >= 0) {
            // Checked beside its amplitude in addRow.
            table.row[i] = 0.0;
            continue;
        }
        if (k >= 0 && table.blankFrom[k] != kNoBlank)
            return fail(MeasureMalformed, current,
                        QStringLiteral("column %1 has a value after blank cells (only a measurement that "
                                       "ended early may leave its last cells blank)")
                            .arg(i + 1));
        if (!TextFields::parseNumberWithUnit(fields[i], mark, table.row[i], seen))
            return fail(
                MeasureMalformed, current,
                QStringLiteral("field %1, %2, is not a number").arg(i + 1).arg(quoted(fields[i].begin, fields[i].end)));
        if (seen == MarkSeen::Point && !table.sawPoint)
            table.sawPoint = current;
        if (seen == MarkSeen::Comma || seen == MarkSeen::CommaThree) {
            if (!table.sawComma)
                table.sawComma = current;
            if (seen == MarkSeen::Comma)
                table.anyOtherComma = true;
            else if (!table.commaThreeOnly)
                table.commaThreeOnly = current;
        }
    }
    if (mark == Mark::Either && table.sawPoint && table.sawComma)
        return fail(MeasureMalformed, std::max(table.sawPoint, table.sawComma),
                    QStringLiteral("a decimal point at line %1 and a decimal comma at line %2")
                        .arg(table.sawPoint)
                        .arg(table.sawComma));
    return true;
}

// Adds the parsed row: within the sample budget, its wavelength finite and
// on the scale's way, its uncertainties finite, not negative and beside every
// amplitude.
bool SpectrumReaderPrivate::addRow(const std::vector<Field> &fields, const DelimitedColumns &chosen, int current,
                                   DelimitedRows &table)
{
    std::vector<double> &wavelengths = table.wavelengths;
    const std::vector<double> &row = table.row;
    if (wavelengths.size() >= table.maximumRows)
        return fail(MeasureTooManySamples, current,
                    QStringLiteral("more than %1 samples").arg(Spectrum::maximumSampleCount));
    const double w = row[static_cast<size_t>(chosen.wavelength)];
    if (!std::isfinite(w))
        return fail(MeasureBadWavelengths, current, QStringLiteral("the wavelength is not a finite number"));
    if (!wavelengths.empty()) {
        const double previous = wavelengths.back();
        const int d = w > previous ? 1 : (w < previous ? -1 : 0);
        if (d == 0)
            return fail(MeasureBadWavelengths, current,
                        QStringLiteral("the wavelength %1 nm repeats the one before").arg(w));
        if (table.direction == 0)
            table.direction = d;
        else if (d != table.direction)
            return fail(MeasureBadWavelengths, current,
                        QStringLiteral("the wavelength %1 nm %2 where the scale %3")
                            .arg(w)
                            .arg(d > 0 ? QStringLiteral("rises") : QStringLiteral("falls"))
                            .arg(table.direction > 0 ? QStringLiteral("rises") : QStringLiteral("falls")));
    }
    const std::vector<int> &valueIndexes = chosen.values;
    for (size_t k = 0; k < chosen.uncertainty.size(); ++k) {
        const int i = chosen.uncertainty[k];
        if (i < 0)
            continue;
        const Field &f = fields[static_cast<size_t>(i)];
        const double u = row[static_cast<size_t>(i)];
        if (f.empty() && !fields[static_cast<size_t>(valueIndexes[k])].empty())
            return fail(
                MeasureMalformed, current,
                QStringLiteral("field %1, the uncertainty of field %2, is blank").arg(i + 1).arg(valueIndexes[k] + 1));
        if (!std::isfinite(u))
            return fail(
                MeasureMalformed, current,
                QStringLiteral("field %1, the uncertainty %2, is not finite").arg(i + 1).arg(quoted(f.begin, f.end)));
        if (u < 0.0)
            return fail(
                MeasureMalformed, current,
                QStringLiteral("field %1, the uncertainty %2, is negative").arg(i + 1).arg(quoted(f.begin, f.end)));
        table.uncertainties[k].push_back(u * chosen.uncertaintyFactor[k]);
    }
    wavelengths.push_back(w);
    for (size_t k = 0; k < valueIndexes.size(); ++k)
        table.values[k].push_back(row[static_cast<size_t>(valueIndexes[k])]);
    table.lastLine = current;
    return true;
}

// Records the uncertainty of the value column k: the samples of data (a
// spectrum built beside its amplitudes, so that it was reversed and resampled
// with them), or none.
void SpectrumReaderPrivate::addUncertainty(const DelimitedColumns &chosen, size_t k, const Spectrum *data)
{
    const bool has = data && k < chosen.uncertainty.size() && chosen.uncertainty[k] >= 0;
    uncertainties << (has ? data->data() : QVector<double>());
    uncertaintiesRelative << (has && chosen.uncertaintyRelative[k]);
    uncertaintyCoverageFactors << (has ? chosen.uncertaintyCoverage[k] : 0.0);
    uncertaintyNames << (has ? chosen.uncertaintyNames.value(static_cast<int>(k)) : QString());
}

bool SpectrumReaderPrivate::buildRows(DelimitedRows &table, const DelimitedColumns &chosen)
{
    if (!table.blankCells) {
        if (chosen.uncertainty.empty())
            return build(table.wavelengths, table.values, table.lastLine);
        // The uncertainties are built after the amplitudes, then taken off
        // the spectra.
        const size_t count = table.values.size();
        for (auto &u : table.uncertainties)
            if (!u.empty())
                table.values.push_back(std::move(u));
        if (!build(table.wavelengths, table.values, table.lastLine))
            return false;
        const QVector<Spectrum> built = spectra;
        spectra.resize(static_cast<int>(count));
        int next = static_cast<int>(count);
        for (size_t k = 0; k < count; ++k)
            addUncertainty(chosen, k, chosen.uncertainty[k] >= 0 ? &built.at(next++) : nullptr);
        return true;
    }
    // Blank cells: a measurement that ended early, its column blank from
    // some row to the end. Each such column is its own spectrum over the
    // rows it has.
    const QStringList columnNames = names;
    names.clear();
    for (size_t k = 0; k < table.values.size(); ++k) {
        const std::vector<double> &column = table.values[k];
        const size_t filled = std::min(table.blankFrom[k], column.size());
        if (filled < 2)
            return fail(MeasureNoSamples, table.blankCells,
                        QStringLiteral("column %1 has fewer than two values").arg(chosen.values[k] + 1));
        std::vector<double> w(table.wavelengths.begin(),
                              table.wavelengths.begin() + static_cast<std::ptrdiff_t>(filled));
        std::vector<std::vector<double>> v{
            std::vector<double>(column.begin(), column.begin() + static_cast<std::ptrdiff_t>(filled))};
        const bool has = k < chosen.uncertainty.size() && chosen.uncertainty[k] >= 0;
        if (has)
            v.emplace_back(table.uncertainties[k].begin(),
                           table.uncertainties[k].begin() + static_cast<std::ptrdiff_t>(filled));
        const bool wasResampled = resampled;
        const int count = sourceCount;
        if (!build(w, v, table.lastLine))
            return false;
        if (has) {
            addUncertainty(chosen, k, &spectra.last());
            spectra.removeLast();
        } else if (!chosen.uncertainty.empty()) {
            addUncertainty(chosen, k, nullptr);
        }
        resampled = resampled || wasResampled;
        sourceCount = std::max(sourceCount, count);
        names << columnNames.value(static_cast<int>(k));
    }
    return true;
}

} // namespace Lumetra
