#include "Report.h"

#include "lumetra/internal/TextFields_p.h"
#include "lumetra/internal/TextLineSource_p.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/Gamma.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RGBCalculator.h>

#include <QFile>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Lumetra;

namespace {

// IEC 61966-2-1:1999 sRGB: ITU-R BT.709 primaries and the D65 white.
ColorProfile srgbProfile()
{
    return ColorProfile(QStringLiteral("sRGB"), 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.4,
                        ColorProfile::sRGBCompanding);
}

// Drive levels of a gray ramp: 8-bit, 0 … 255.
constexpr int kRampMaximum = 255;

} // namespace

void addRgbSection(InputReport &report, const Spectrum &spectrum)
{
    Section s;
    s.key = QStringLiteral("srgb");
    s.title = QStringLiteral("sRGB");
    s.description = QStringLiteral("IEC 61966-2-1, D65 white, relative to the spectrum's own luminance (Y = 1)");
    const Tristimulus t = spectrum.toTristimulus(CIE1931);
    if (!(t.isValid() && t.Y() > 0.0)) {
        s.none(QStringLiteral("linear"), QStringLiteral("linear RGB"), QStringLiteral("no luminance"));
        report.sections << s;
        return;
    }
    const Tristimulus relative(t.X() / t.Y(), 1.0, t.Z() / t.Y());
    const ColorProfile profile = srgbProfile();
    const RGB linear = RGBCalculator::fromTristimulus(profile, relative);
    const RGB companded = RGB::fromTristimulus(profile, relative);
    s.add(QStringLiteral("linear"), QStringLiteral("linear RGB"), QVariantList{linear.x(), linear.y(), linear.z()},
          QString(), 5);
    s.add(QStringLiteral("companded"), QStringLiteral("companded RGB"),
          QVariantList{companded.x(), companded.y(), companded.z()}, QString(), 5);
    s.add(QStringLiteral("inside_gamut"), QStringLiteral("inside gamut"), linear.InsideGamut());
    s.add(QStringLiteral("below_0"), QStringLiteral("below 0"), linear.LowGamut());
    // Above 1 means brighter than the display white at the spectrum's luminance.
    s.add(QStringLiteral("above_1"), QStringLiteral("above 1"), linear.HighGamut());
    report.sections << s;
}

namespace {

// A column header naming the drive level: "level", "drive", "input",
// "gray", "code", "%", with or without a unit.
bool isLevelName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    for (const char *word : {"level", "drive", "input", "gray", "grey", "code", "stimulus", "%"})
        if (n.startsWith(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

void analyseGamma(InputReport &report, const QString &path)
{
    using namespace Lumetra::TextFields;
    report.kind = QStringLiteral("gamma");
    report.path = path;
    report.name = QStringLiteral("gamma");
    QFile file(path == QStringLiteral("-") ? QStringLiteral("/dev/stdin") : path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("cannot open: %1").arg(file.errorString());
        return;
    }
    QVector<Tristimulus> data;
    QVector<double> levels;
    // A ramp file is a few hundred rows at most; refuse anything absurd.
    constexpr int kMaximumRows = 65536;
    // Read until no more data comes (a pipe is at its end before its data
    // arrives), and refuse a line that would be read split or cut short.
    constexpr int kMaximumLineLength = 4096;
    TextLineSource lines(&file, kMaximumLineLength, TextLineSource::SkipByteOrderMark | TextLineSource::DecodeUtf16);
    QByteArray header;
    Separator separator = Separator::Automatic;
    int columns = 0;
    int levelColumn = -1;
    std::vector<Field> fields;
    const char *b = nullptr;
    const char *e = nullptr;
    for (TextLineSource::Result read; (read = lines.next(b, e)) != TextLineSource::End;) {
        const int lineNumber = lines.line();
        const bool nul = std::memchr(b, '\0', static_cast<size_t>(e - b)) != nullptr;
        if (read == TextLineSource::Part || nul) {
            report.error = read == TextLineSource::Part
                ? QStringLiteral("line %1 is longer than %2 bytes").arg(lineNumber).arg(kMaximumLineLength)
                : QStringLiteral("line %1 holds a NUL byte").arg(lineNumber);
            return;
        }
        if (isComment(b, e))
            continue;
        if (columns == 0) {
            // The first row of three (X Y Z) or four (a level and X Y Z)
            // numbers under one separator; a line of words before it names
            // the columns.
            std::vector<Reading> readings = rowReadings(b, e, Separator::Automatic, Mark::Point, 3, true);
            readings.erase(
                std::remove_if(readings.begin(), readings.end(),
                               [](const Reading &r) { return r.values.size() != 3 && r.values.size() != 4; }),
                readings.end());
            if (readings.empty()) {
                if (!hasDigit(b, e) || data.isEmpty()) {
                    bool words = true;
                    split(b, e, Separator::WhiteSpace, fields);
                    for (const Field &f : fields) {
                        double v = 0.0;
                        MarkSeen seen;
                        words = words && !parseNumber(f, Mark::Point, v, seen);
                    }
                    if (words) {
                        header = QByteArray(b, static_cast<int>(e - b));
                        continue;
                    }
                }
                report.error =
                    QStringLiteral("line %1: not three numbers X Y Z (or a level and X Y Z)").arg(lineNumber);
                return;
            }
            separator = readings.front().separator;
            columns = static_cast<int>(readings.front().values.size());
            if (columns == 4) {
                levelColumn = 0;
                std::vector<Field> names;
                if (!header.isEmpty()) {
                    for (Separator s :
                         {separator, Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::WhiteSpace}) {
                        split(header.constData(), header.constData() + header.size(), s, names);
                        if (names.size() == 4)
                            break;
                    }
                }
                if (names.size() == 4)
                    for (int i = 0; i < 4; ++i)
                        if (isLevelName(names[static_cast<size_t>(i)].text()))
                            levelColumn = i;
            }
        }
        split(b, e, separator, fields);
        double v[4] = {0.0, 0.0, 0.0, 0.0};
        bool ok = static_cast<int>(fields.size()) == columns;
        for (int k = 0; ok && k < columns; ++k) {
            MarkSeen seen;
            ok = parseNumber(fields[static_cast<size_t>(k)], Mark::Point, v[k], seen) && std::isfinite(v[k]);
        }
        if (!ok) {
            report.error = columns == 3
                ? QStringLiteral("line %1: not three numbers X Y Z").arg(lineNumber)
                : QStringLiteral("line %1: not four numbers (a level and X Y Z)").arg(lineNumber);
            return;
        }
        if (data.size() == kMaximumRows) {
            report.error = QStringLiteral("more than %1 rows").arg(kMaximumRows);
            return;
        }
        if (columns == 4) {
            double xyz[3];
            for (int k = 0, j = 0; k < 4; ++k)
                if (k != levelColumn)
                    xyz[j++] = v[k];
            levels.append(v[levelColumn]);
            data.append(Tristimulus(xyz[0], xyz[1], xyz[2]));
        } else {
            data.append(Tristimulus(v[0], v[1], v[2]));
        }
    }
    if (data.size() < 3) {
        report.error = QStringLiteral("too few rows: a black row and at least two levels are needed");
        return;
    }
    Section s;
    s.key = QStringLiteral("gamma");
    s.title = QStringLiteral("display gamma");
    Gamma gamma;
    if (levels.isEmpty()) {
        gamma = Gamma::gamma(data, 0, kRampMaximum, Gamma::LogLogRegression);
        s.description =
            QStringLiteral("log-log regression over the levels 0 … %1, the first row black").arg(kRampMaximum);
    } else {
        for (int i = 1; i < levels.size(); ++i) {
            if (!(levels[i] > levels[0])) {
                report.error = QStringLiteral("the level %1 of row %2 is not above the black row's %3")
                                   .arg(levels[i])
                                   .arg(i + 1)
                                   .arg(levels[0]);
                return;
            }
        }
        gamma = Gamma::gammaAtLevels(levels, data, Gamma::LogLogRegression);
        const double top = *std::max_element(levels.constBegin(), levels.constEnd());
        // The scale of the levels only names them; the slope does not depend on it.
        const QString scale = top <= 1.0 ? QStringLiteral("0 … 1")
            : top <= 100.0               ? QStringLiteral("percent")
                                         : QStringLiteral("0 … %1").arg(top);
        s.description = QStringLiteral("log-log regression on the levels of column %1 (%2), the first row black")
                            .arg(levelColumn + 1)
                            .arg(scale);
    }
    s.add(QStringLiteral("levels"), QStringLiteral("levels"), data.size());
    s.add(QStringLiteral("black"), QStringLiteral("black XYZ"),
          QVariantList{data.first().X(), data.first().Y(), data.first().Z()});
    const QString reason = QStringLiteral("a value at or below the black row");
    for (const auto &g : {qMakePair(QStringLiteral("X"), gamma.X()), qMakePair(QStringLiteral("Y"), gamma.Y()),
                          qMakePair(QStringLiteral("Z"), gamma.Z())}) {
        if (std::isfinite(g.second))
            s.add(QStringLiteral("gamma_") + g.first, QStringLiteral("gamma ") + g.first, g.second, QString(), 3);
        else
            s.none(QStringLiteral("gamma_") + g.first, QStringLiteral("gamma ") + g.first, reason);
    }
    // The ramp's picture: levels 0 ... 1, each channel above black over its
    // brightest level.
    const int n = data.size();
    for (int i = 0; i < n; ++i)
        report.plot.rampLevels << static_cast<double>(i * kRampMaximum / (n - 1)) / kRampMaximum;
    const double fitted[3] = {gamma.X(), gamma.Y(), gamma.Z()};
    for (int c = 0; c < 3; ++c) {
        const auto channel = [c](const Tristimulus &v) { return c == 0 ? v.X() : c == 1 ? v.Y() : v.Z(); };
        const double black = channel(data.first());
        double top = 0.0;
        for (const Tristimulus &v : data)
            top = std::max(top, channel(v) - black);
        for (const Tristimulus &v : data)
            report.plot.rampOutputs[c] << (top > 0.0 ? (channel(v) - black) / top : 0.0);
        report.plot.rampGamma[c] = top > 0.0 ? fitted[c] : std::nan("");
    }
    report.sections << s;
}
