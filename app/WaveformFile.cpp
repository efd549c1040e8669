#include "WaveformFile.h"

#include "lumetra/internal/TextLineSource_p.h"

#include <lumetra/temporal/Flicker.h>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Lumetra::TextFields;
using Lumetra::TextLineSource;

namespace {

constexpr int kMinimumSamples = 2;
// Longest series whose flicker spectrum the library computes, and so the
// most samples read.
constexpr int kMaximumSamples = Lumetra::Flicker::maximumSampleCount;
// Longest line: a row of a few numbers is some dozens of bytes, and a longer
// line is not buffered whole.
constexpr int kMaximumLineLength = 64 * 1024;

// A column name split into the name (lower case) and the unit written in
// brackets, in parentheses or after a slash: "Time [s]", "t (ms)", "Zeit/s",
// "Time[s]", "time_s".
struct ColumnName {
    QString name;
    QString unit;
};

ColumnName columnName(const QString &field)
{
    static const QRegularExpression withUnit(
        QStringLiteral("^(.*?)\\s*(?:\\[\\s*([^\\]]*?)\\s*\\]|\\(\\s*([^)]*?)\\s*\\)|/\\s*([^/\\s]+))\\s*$"));
    static const QRegularExpression underscoreUnit(QStringLiteral("^(time|t|zeit)_(s|ms|us|µs|ns)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QString f = field.trimmed();
    QRegularExpressionMatch m = underscoreUnit.match(f);
    if (m.hasMatch())
        return {m.captured(1).toLower(), m.captured(2).toLower()};
    m = withUnit.match(f);
    if (m.hasMatch() && !m.captured(1).isEmpty()) {
        QString unit;
        for (int g = 2; g <= 4 && unit.isEmpty(); ++g)
            unit = m.captured(g);
        return {m.captured(1).trimmed().toLower(), unit.trimmed().toLower()};
    }
    return {f.toLower(), QString()};
}

// Seconds per unit of a time column, 0 for a column that is not one. A time
// column without a unit is in seconds.
double secondsPerUnit(const ColumnName &column)
{
    static const QStringList timeNames{QStringLiteral("time"),    QStringLiteral("t"),     QStringLiteral("zeit"),
                                       QStringLiteral("seconds"), QStringLiteral("temps"), QStringLiteral("tiempo")};
    if (!timeNames.contains(column.name))
        return 0.0;
    const QString &u = column.unit;
    if (u.isEmpty() || u == QStringLiteral("s") || u == QStringLiteral("sec"))
        return 1.0;
    if (u == QStringLiteral("ms"))
        return 1e-3;
    if (u == QStringLiteral("us") || u == QStringLiteral("µs") || u == QString(QChar(0x03BC)) + QLatin1Char('s'))
        return 1e-6;
    if (u == QStringLiteral("ns"))
        return 1e-9;
    return 0.0;
}

bool isSampleName(const QString &name)
{
    static const QStringList sampleNames{QStringLiteral("amplitude"),  QStringLiteral("value"),
                                         QStringLiteral("sample"),     QStringLiteral("signal"),
                                         QStringLiteral("intensity"),  QStringLiteral("luminance"),
                                         QStringLiteral("illuminance")};
    return sampleNames.contains(name);
}

enum class RateLine { No, Rate, Problem };

// A sampling-rate line: "rate: 4000", "rate = 4000 Hz", "sampling rate: 4000",
// "rate,4000", "Sampling rate [Hz];20000", "Abtastrate: 20000",
// "Sample rate: 20 kHz".
RateLine parseRate(const QString &text, double &rate, QString &problem)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:sampling\\s+rate|sample\\s+rate|sampling\\s+frequency|sample\\s+frequency|"
                       "abtastrate|abtastfrequenz|rate)\\s*(?:[\\[(]\\s*([km]?hz)\\s*[\\])])?\\s*[:=,;\\t ]\\s*"
                       "([-+]?[0-9][0-9.,]*(?:[eE][-+]?[0-9]+)?)\\s*([km]?hz)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return RateLine::No;
    const QByteArray number = match.captured(2).toLatin1();
    double value = 0.0;
    MarkSeen seen = MarkSeen::None;
    if (!parseNumber(Field{number.constData(), number.constData() + number.size()}, Mark::Either, value, seen))
        return RateLine::No;
    if (seen == MarkSeen::CommaThree) {
        problem = QStringLiteral("the sampling rate \"%1\" reads as a decimal comma or a thousands separator; "
                                 "write it without the comma or give --rate")
                      .arg(match.captured(2));
        return RateLine::Problem;
    }
    const QString unit = (match.captured(3).isEmpty() ? match.captured(1) : match.captured(3)).toLower();
    rate = value * (unit == QStringLiteral("khz") ? 1e3 : unit == QStringLiteral("mhz") ? 1e6 : 1.0);
    return RateLine::Rate;
}

// Reading rows under the chosen separator and mark, with what they say
// about the decimal mark.
struct Marks {
    int point = 0;          // first line with a decimal point
    int comma = 0;          // first line with a decimal comma
    int commaThreeOnly = 0; // first line with "1,250"-like numbers
    bool otherComma = false;
};

QString describe(const Reading &r)
{
    if (r.values.size() == 1)
        return QStringLiteral("one number (%1)").arg(r.values[0]);
    return QStringLiteral("%1 numbers separated by %2").arg(r.values.size()).arg(separatorName(r.separator));
}

} // namespace

Waveform readWaveform(const QString &path, const WaveformSettings &settings)
{
    Waveform waveform;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        waveform.problem = QStringLiteral("cannot open the file");
        return waveform;
    }
    TextLineSource lines(&file, kMaximumLineLength, TextLineSource::SkipByteOrderMark | TextLineSource::DecodeUtf16);
    QByteArray header; // the last line of the header block
    bool started = false;
    Separator separator = Separator::Automatic;
    Mark mark = settings.mark;
    int columns = 0;
    int sampleColumn = -1;
    int timeColumn = -1;
    double timeScale = 0.0;
    double firstTime = 0.0;
    double lastTime = 0.0;
    bool rateFromLine = false;
    Marks marks;
    std::vector<Field> fields;
    const char *b = nullptr;
    const char *e = nullptr;
    for (TextLineSource::Result read; (read = lines.next(b, e)) != TextLineSource::End;) {
        const int lineNumber = lines.line();
        if (read == TextLineSource::Part) {
            waveform.problem =
                QStringLiteral("line %1 is longer than %2 bytes").arg(lineNumber).arg(kMaximumLineLength);
            return waveform;
        }
        if (std::memchr(b, '\0', static_cast<size_t>(e - b))) {
            waveform.problem = QStringLiteral("line %1 holds a NUL byte").arg(lineNumber);
            return waveform;
        }
        const Field line = trimmed(b, e);
        if (line.empty())
            continue;
        const QString text = Field{b, e}.text().trimmed();
        double rate = 0.0;
        QString rateProblem;
        const RateLine rateLine = parseRate(*line.begin == '#' ? text.mid(1) : text, rate, rateProblem);
        if (rateLine == RateLine::Problem) {
            waveform.problem = QStringLiteral("line %1: %2").arg(lineNumber).arg(rateProblem);
            return waveform;
        }
        if (rateLine == RateLine::Rate) {
            waveform.rate = rate;
            rateFromLine = true;
            continue;
        }
        if (*line.begin == '#')
            continue;

        if (!started) {
            std::vector<Reading> readings = rowReadings(b, e, settings.separator, settings.mark, 1, false);
            if (readings.empty()) {
                header = QByteArray(b, static_cast<int>(e - b));
                continue;
            }
            // The header names the columns: keep the readings with as many,
            // under the header's own separator (the first of tab, semicolon
            // and comma it holds, else white space) where one does.
            if (!header.isEmpty()) {
                const char *hb = header.constData();
                const char *he = hb + header.size();
                Separator headerSeparator = Separator::WhiteSpace;
                for (Separator s : {Separator::Tab, Separator::Semicolon, Separator::Comma}) {
                    const char c = s == Separator::Tab ? '\t' : s == Separator::Semicolon ? ';' : ',';
                    if (std::memchr(hb, c, static_cast<size_t>(he - hb))) {
                        headerSeparator = s;
                        break;
                    }
                }
                std::vector<Field> names;
                split(hb, he, headerSeparator, names);
                std::vector<Reading> matching;
                std::vector<Reading> counted;
                for (const Reading &r : readings) {
                    if (r.values.size() != names.size())
                        continue;
                    counted.push_back(r);
                    if (r.values.size() == 1 || r.separator == headerSeparator)
                        matching.push_back(r);
                }
                if (counted.empty()) {
                    waveform.problem = QStringLiteral("line %1 has %2 fields where the header names %3 columns")
                                           .arg(lineNumber)
                                           .arg(readings.front().values.size())
                                           .arg(names.size());
                    return waveform;
                }
                readings = matching.empty() ? counted : matching;
            }
            std::vector<Reading> distinct;
            for (const Reading &r : readings) {
                bool same = false;
                for (const Reading &d : distinct)
                    same = same || d.values == r.values;
                if (!same)
                    distinct.push_back(r);
            }
            if (distinct.size() > 1) {
                waveform.problem = QStringLiteral("line %1, %2, reads as %3 or as %4; name the columns in a header "
                                                  "line or give --separator or --decimal")
                                       .arg(lineNumber)
                                       .arg(quoted(line.begin, line.end))
                                       .arg(describe(distinct[0]), describe(distinct[1]));
                return waveform;
            }
            started = true;
            separator = distinct[0].separator;
            if (separator == Separator::Comma)
                mark = Mark::Point;
            columns = static_cast<int>(distinct[0].values.size());
            // The columns' roles from their names.
            std::vector<Field> names;
            if (!header.isEmpty())
                split(header.constData(), header.constData() + header.size(), separator, names);
            if (static_cast<int>(names.size()) != columns) {
                names.clear();
                const char *hb = header.constData();
                for (Separator s : {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::WhiteSpace}) {
                    split(hb, hb + header.size(), s, names);
                    if (static_cast<int>(names.size()) == columns)
                        break;
                    names.clear();
                }
            }
            for (int i = 0; i < static_cast<int>(names.size()); ++i) {
                const ColumnName name = columnName(names[i].text());
                if (isSampleName(name.name))
                    sampleColumn = i;
                const double scale = secondsPerUnit(name);
                if (columns >= 2 && timeColumn < 0 && scale > 0.0) {
                    timeColumn = i;
                    timeScale = scale;
                }
            }
            if (sampleColumn < 0)
                sampleColumn = timeColumn == columns - 1 ? columns - 2 : columns - 1;
        }

        split(b, e, separator, fields);
        if (static_cast<int>(fields.size()) != columns) {
            waveform.problem = QStringLiteral("line %1 has %2 fields where the rows before have %3")
                                   .arg(lineNumber)
                                   .arg(fields.size())
                                   .arg(columns);
            return waveform;
        }
        double sample = 0.0;
        double time = 0.0;
        bool finite = true;
        for (int i = 0; i < columns; ++i) {
            double value = 0.0;
            MarkSeen seen = MarkSeen::None;
            if (!parseNumber(fields[i], mark, value, seen)) {
                waveform.problem = QStringLiteral("line %1 is not a row of numbers").arg(lineNumber);
                return waveform;
            }
            if (seen == MarkSeen::Point && !marks.point)
                marks.point = lineNumber;
            if (seen == MarkSeen::Comma || seen == MarkSeen::CommaThree) {
                if (!marks.comma)
                    marks.comma = lineNumber;
                if (seen == MarkSeen::Comma)
                    marks.otherComma = true;
                else if (!marks.commaThreeOnly)
                    marks.commaThreeOnly = lineNumber;
            }
            finite = finite && std::isfinite(value);
            if (i == sampleColumn)
                sample = value;
            if (i == timeColumn)
                time = value;
        }
        if (mark == Mark::Either && marks.point && marks.comma) {
            waveform.problem = QStringLiteral("line %1: a decimal point at line %2 and a decimal comma at line %3")
                                   .arg(std::max(marks.point, marks.comma))
                                   .arg(marks.point)
                                   .arg(marks.comma);
            return waveform;
        }
        if (!finite) {
            waveform.problem = QStringLiteral("line %1 holds a value that is not a finite number").arg(lineNumber);
            return waveform;
        }
        if (waveform.samples.size() >= kMaximumSamples) {
            waveform.problem = QStringLiteral("more than %1 samples").arg(kMaximumSamples);
            return waveform;
        }
        if (timeColumn >= 0) {
            if (waveform.samples.isEmpty())
                firstTime = time;
            lastTime = time;
        }
        waveform.samples.append(sample);
    }
    if (mark == Mark::Either && marks.comma && !marks.otherComma) {
        waveform.problem = QStringLiteral("line %1: every comma has three digits after it: a decimal comma (1,250 as "
                                          "1.25) or a thousands separator (1,250 as 1250); give --decimal")
                               .arg(marks.commaThreeOnly);
        return waveform;
    }
    if (waveform.samples.size() < kMinimumSamples) {
        waveform.problem = QStringLiteral("fewer than %1 samples").arg(kMinimumSamples);
        return waveform;
    }
    if (!rateFromLine && timeColumn >= 0 && lastTime > firstTime)
        waveform.rate = (waveform.samples.size() - 1) / ((lastTime - firstTime) * timeScale);
    return waveform;
}
