#include "WaveformFile.h"

#include "lumetra/internal/TextLineSource_p.h"

#include <lumetra/temporal/Flicker.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <cstring>

namespace {

constexpr int kMinimumSamples = 2;
// Longest series whose flicker spectrum the library computes, and so the
// most samples read.
constexpr int kMaximumSamples = Lumetra::Flicker::maximumSampleCount;
// Longest line, its line feed included: a row of a few numbers is some dozens
// of bytes, and a longer line is not buffered whole.
constexpr int kMaximumLineLength = 64 * 1024;

QStringList splitFields(const QString &line)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\t ]+"));
    return line.trimmed().split(separators, Qt::SkipEmptyParts);
}

enum class Row { Numbers, NotNumbers, NotFinite };

// A row of numbers, or a row that reads as numbers but holds one that is not
// finite (a header is never taken for such a row).
Row parseNumbers(const QStringList &fields, QVector<double> &numbers)
{
    numbers.clear();
    bool finite = true;
    for (const QString &field : fields) {
        bool ok = false;
        const double value = field.toDouble(&ok);
        if (!ok && !std::isinf(value))
            return Row::NotNumbers;
        // Qt reads "inf" and "nan"; a number past the range of a double
        // comes back as infinity and not ok.
        finite = finite && ok && std::isfinite(value);
        numbers.append(value);
    }
    if (numbers.isEmpty())
        return Row::NotNumbers;
    return finite ? Row::Numbers : Row::NotFinite;
}

// "rate: 4000", "rate = 4000 Hz", "sampling rate: 4000", "rate,4000".
bool parseRate(const QString &text, double &rate)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:sampling\\s+)?rate\\s*[:=,;\\t ]\\s*([-+0-9.eE]+)\\s*(?:hz)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    rate = match.captured(1).toDouble(&ok);
    return ok;
}

} // namespace

Waveform readWaveform(const QString &path)
{
    Waveform waveform;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        waveform.problem = QStringLiteral("cannot open the file");
        return waveform;
    }
    static const QStringList sampleNames{QStringLiteral("amplitude"), QStringLiteral("value"),
                                         QStringLiteral("sample"),    QStringLiteral("signal"),
                                         QStringLiteral("intensity"), QStringLiteral("luminance"),
                                         QStringLiteral("illuminance")};
    static const QStringList timeNames{QStringLiteral("time"), QStringLiteral("time_s"), QStringLiteral("t"),
                                       QStringLiteral("seconds")};
    QStringList header;
    int column = -1; // -1: the last column
    bool timeColumn = false;
    double firstTime = 0.0;
    double lastTime = 0.0;
    int lineNumber = 0;
    int columns = 0; // of the first row of numbers
    QVector<double> numbers;
    Lumetra::TextLineSource lines(&file, kMaximumLineLength);
    const char *b = nullptr;
    const char *e = nullptr;
    for (Lumetra::TextLineSource::Result read; (read = lines.next(b, e)) != Lumetra::TextLineSource::End;) {
        lineNumber = lines.line();
        if (read == Lumetra::TextLineSource::Part) {
            waveform.problem = QStringLiteral("line %1 is longer than %2 bytes").arg(lineNumber).arg(kMaximumLineLength);
            return waveform;
        }
        if (std::memchr(b, '\0', static_cast<size_t>(e - b))) {
            waveform.problem = QStringLiteral("line %1 holds a NUL byte").arg(lineNumber);
            return waveform;
        }
        const QString line = QString::fromUtf8(b, static_cast<int>(e - b)).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            double rate = 0.0;
            if (parseRate(line.mid(1), rate))
                waveform.rate = rate;
            continue;
        }
        double rate = 0.0;
        if (parseRate(line, rate)) {
            waveform.rate = rate;
            continue;
        }
        const QStringList fields = splitFields(line);
        const Row row = parseNumbers(fields, numbers);
        if (row == Row::NotFinite) {
            waveform.problem = QStringLiteral("line %1 holds a value that is not a finite number").arg(lineNumber);
            return waveform;
        }
        if (row == Row::NotNumbers) {
            if (!waveform.samples.isEmpty()) {
                waveform.problem = QStringLiteral("line %1 is not a row of numbers").arg(lineNumber);
                return waveform;
            }
            header = fields;
            column = -1;
            for (int i = 0; i < header.size(); ++i) {
                if (sampleNames.contains(header[i].toLower()))
                    column = i;
            }
            timeColumn = header.size() >= 2 && timeNames.contains(header[0].toLower());
            continue;
        }
        // Every row as wide as the first, and as the header: a decimal comma
        // ("100,5" for 100.5) would otherwise split a number into two
        // columns without a word.
        if (columns == 0) {
            columns = numbers.size();
            if (!header.isEmpty() && header.size() != columns) {
                waveform.problem = QStringLiteral("line %1 has %2 fields where the header names %3 columns "
                                                  "(numbers take '.' as the decimal point)")
                                       .arg(lineNumber)
                                       .arg(columns)
                                       .arg(header.size());
                return waveform;
            }
            static const QRegularExpression otherSeparators(QStringLiteral("[;\\t ]"));
            if (header.isEmpty() && columns == 2 && !line.contains(QLatin1Char('.'))
                && !line.contains(otherSeparators)) {
                waveform.problem = QStringLiteral("line %1, \"%2\", reads as two columns or as one number with a "
                                                  "decimal comma; name the columns in a header line (numbers take "
                                                  "'.' as the decimal point)")
                                       .arg(lineNumber)
                                       .arg(line.left(40));
                return waveform;
            }
        } else if (numbers.size() != columns) {
            waveform.problem = QStringLiteral("line %1 has %2 fields where the rows before have %3")
                                   .arg(lineNumber)
                                   .arg(numbers.size())
                                   .arg(columns);
            return waveform;
        }
        const int index = column < 0 ? numbers.size() - 1 : column;
        if (index >= numbers.size()) {
            waveform.problem = QStringLiteral("line %1 has no column %2").arg(lineNumber).arg(index + 1);
            return waveform;
        }
        if (timeColumn && numbers.size() >= 2) {
            if (waveform.samples.isEmpty())
                firstTime = numbers[0];
            lastTime = numbers[0];
        }
        if (waveform.samples.size() >= kMaximumSamples) {
            waveform.problem = QStringLiteral("more than %1 samples").arg(kMaximumSamples);
            return waveform;
        }
        waveform.samples.append(numbers[index]);
    }
    if (waveform.samples.size() < kMinimumSamples) {
        waveform.problem = QStringLiteral("fewer than %1 samples").arg(kMinimumSamples);
        return waveform;
    }
    if (!(waveform.rate > 0) && timeColumn && lastTime > firstTime)
        waveform.rate = (waveform.samples.size() - 1) / (lastTime - firstTime);
    return waveform;
}

bool readWaveformWithRate(QTextStream &out, const QString &path, double rate, Waveform &waveform)
{
    waveform = readWaveform(path);
    if (!waveform.problem.isEmpty()) {
        out << QStringLiteral("  %1\n").arg(waveform.problem);
        return false;
    }
    if (rate > 0)
        waveform.rate = rate;
    // The sampling interval is 1 / rate: it must be a number too.
    if (!(waveform.rate > 0) || !std::isfinite(waveform.rate) || !std::isfinite(1.0 / waveform.rate)) {
        out << QStringLiteral("  no sampling rate: give --rate or a \"# rate: <Hz>\" line\n");
        return false;
    }
    return true;
}
