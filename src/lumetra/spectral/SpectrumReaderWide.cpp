#include "SpectrumReader_p.h"

#include <algorithm>
#include <cmath>

namespace Lumetra {

using namespace SpectrumReading;

namespace {

// The most label fields before the wavelengths ("Sample;Date;380;385;...").
constexpr size_t kMaximumLabels = 8;

// The fewest wavelengths of a wide header: two numbers after a word are as
// often a line of a header block ("Serial,400,500").
constexpr size_t kMinimumWavelengths = 3;

// Wavelengths in nm that a header row of the wide layout can hold.
constexpr double kLowestWavelength = 100.0;
constexpr double kHighestWavelength = 100000.0;

bool number(const Field &f, Mark mark, double &value)
{
    MarkSeen seen;
    return TextFields::parseNumberWithUnit(f, mark, value, seen);
}

// The label fields of a wide header (leading fields that are not numbers)
// and its wavelengths (every later field, rising or falling, in nm); false
// for a line that is no such header.
bool wideHeader(const std::vector<Field> &fields, Mark mark, size_t &labels, std::vector<double> &wavelengths)
{
    labels = 0;
    double v = 0.0;
    while (labels < fields.size() && labels < kMaximumLabels && !number(fields[labels], mark, v))
        ++labels;
    if (labels == 0 || fields.size() < labels + kMinimumWavelengths)
        return false;
    wavelengths.clear();
    for (size_t i = labels; i < fields.size(); ++i) {
        if (!number(fields[i], mark, v) || !(v >= kLowestWavelength && v <= kHighestWavelength))
            return false;
        wavelengths.push_back(v);
    }
    const bool rising = wavelengths[1] > wavelengths[0];
    for (size_t i = 1; i < wavelengths.size(); ++i)
        if (rising ? !(wavelengths[i] > wavelengths[i - 1]) : !(wavelengths[i] < wavelengths[i - 1]))
            return false;
    return true;
}

// A measurement row under a wide header: the labels (one of them words),
// then numbers, the
// last cells possibly blank (a measurement that ended early). The count of
// values before the blanks in filled.
bool wideRow(const std::vector<Field> &fields, size_t labels, size_t columns, Mark mark, std::vector<double> &values,
             size_t &filled)
{
    if (fields.size() > columns || fields.size() < labels + 2)
        return false;
    // At least one label is words: a row of numbers under a header whose
    // column names are numbers ("nm,450,550") is a table of columns.
    bool words = false;
    for (size_t i = 0; i < labels && !words; ++i) {
        double v = 0.0;
        words = !fields[i].empty() && !number(fields[i], mark, v);
    }
    if (!words)
        return false;
    values.clear();
    filled = 0;
    for (size_t i = labels; i < columns; ++i) {
        if (i >= fields.size() || fields[i].empty()) {
            values.push_back(0.0);
            continue;
        }
        if (filled != values.size())
            return false; // a value after a blank cell
        double v = 0.0;
        if (!number(fields[i], mark, v))
            return false;
        values.push_back(v);
        ++filled;
    }
    return filled >= 2;
}

} // namespace

bool SpectrumReaderPrivate::tryWide(TextLineSource &lines, const char *b, const char *e, bool &read)
{
    using Sep = SpectrumReader::Separator;
    read = false;
    std::vector<Field> fields;
    for (Sep s : {Sep::Tab, Sep::Semicolon, Sep::Comma}) {
        if (separator != Sep::Automatic && s != separator)
            continue;
        const Mark mark = s == Sep::Comma || decimalMark == SpectrumReader::DecimalMark::Point ? Mark::Point
            : decimalMark == SpectrumReader::DecimalMark::Comma                                ? Mark::Comma
                                                                                               : Mark::Either;
        split(b, e, s, fields);
        size_t labels = 0;
        std::vector<double> wavelengths;
        if (!wideHeader(fields, mark, labels, wavelengths))
            continue;
        const size_t columns = fields.size();
        const int headerLine = lines.line();
        // The next content line must be a measurement row; else this was
        // some other line of a header block.
        const char *nb = nullptr;
        const char *ne = nullptr;
        TextLineSource::Result r;
        r = nextContentLine(lines, nb, ne);
        if (r == TextLineSource::Part) {
            read = true;
            fail(MeasureLineTooLong, lines.line(), QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
            return true;
        }
        if (r != TextLineSource::Line)
            return false; // the end: the caller finds no data rows as before
        std::vector<Field> rowFields;
        split(nb, ne, s, rowFields);
        std::vector<double> values;
        size_t filled = 0;
        if (!wideRow(rowFields, labels, columns, mark, values, filled)) {
            lines.unread();
            return false;
        }
        read = true;
        detectedFormat = SpectrumReader::Format::Delimited;
        detectedSeparator = s;
        firstDataLine = lines.line();
        std::vector<std::vector<double>> rowsRead;
        std::vector<size_t> counts;
        QStringList labelsRead;
        bool sawComma = false;
        for (;;) {
            if (rowsRead.size() * wavelengths.size() >= static_cast<size_t>(Spectrum::maximumSampleCount)) {
                fail(MeasureTooManySamples, lines.line(),
                     QStringLiteral("more than %1 samples").arg(Spectrum::maximumSampleCount));
                return true;
            }
            QStringList label;
            for (size_t i = 0; i < labels; ++i)
                label << rowFields[i].text().trimmed();
            labelsRead << label.join(QLatin1Char(' ')).trimmed();
            rowsRead.push_back(values);
            counts.push_back(filled);
            for (const Field &f : rowFields)
                sawComma = sawComma || std::memchr(f.begin, ',', static_cast<size_t>(f.end - f.begin));
            r = nextContentLine(lines, nb, ne);
            if (r == TextLineSource::Part) {
                fail(MeasureLineTooLong, lines.line(), QStringLiteral("longer than %1 bytes").arg(maximumLineLength));
                return true;
            }
            if (r == TextLineSource::End)
                break;
            if (isBinary(nb, ne)) {
                fail(MeasureBinaryData, lines.line(), QStringLiteral("NUL or control bytes: not a text file"));
                return true;
            }
            split(nb, ne, s, rowFields);
            if (!wideRow(rowFields, labels, columns, mark, values, filled)) {
                // The table ends at a line that is no measurement row; a
                // row of numbers after it is refused.
                const int footer = lines.line();
                for (;;) {
                    r = nextContentLine(lines, nb, ne);
                    if (r != TextLineSource::Line)
                        break;
                    split(nb, ne, s, rowFields);
                    if (wideRow(rowFields, labels, columns, mark, values, filled)) {
                        fail(MeasureMalformed, lines.line(),
                             QStringLiteral("data after the end of the table at line %1").arg(footer));
                        return true;
                    }
                }
                break;
            }
        }
        detectedDecimalMark = sawComma && s != Sep::Comma ? SpectrumReader::DecimalMark::Comma
                                                          : SpectrumReader::DecimalMark::Point;
        rows = static_cast<int>(rowsRead.size());
        for (size_t k = 0; k < rowsRead.size(); ++k) {
            std::vector<double> w(wavelengths.begin(), wavelengths.begin() + static_cast<std::ptrdiff_t>(counts[k]));
            std::vector<std::vector<double>> v{
                std::vector<double>(rowsRead[k].begin(), rowsRead[k].begin() + static_cast<std::ptrdiff_t>(counts[k]))};
            const bool wasResampled = resampled;
            const int count = sourceCount;
            if (!build(w, v, headerLine))
                return true;
            resampled = resampled || wasResampled;
            sourceCount = std::max(sourceCount, count);
        }
        names = labelsRead;
        return true;
    }
    return false;
}

} // namespace Lumetra
