#include "LineReader.h"
#include "Report.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/rgb/Gamma.h>
#include <lumetra/rgb/RGB.h>
#include <lumetra/rgb/RGBCalculator.h>

#include <QFile>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cmath>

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

void analyseGamma(InputReport &report, const QString &path)
{
    report.kind = QStringLiteral("gamma");
    report.path = path;
    report.name = QStringLiteral("gamma");
    QFile file(path == QStringLiteral("-") ? QStringLiteral("/dev/stdin") : path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("cannot open: %1").arg(file.errorString());
        return;
    }
    QVector<Tristimulus> data;
    int lineNumber = 0;
    const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    // A ramp file is a few hundred rows at most; refuse anything absurd.
    constexpr int kMaximumRows = 65536;
    // Read until no more data comes (a pipe is at its end before its data
    // arrives), and refuse a line that would be read split or cut short.
    constexpr int kMaximumLineLength = 4096;
    LineReader reader(file, kMaximumLineLength);
    for (LineReader::Result read; (read = reader.read()) != LineReader::End;) {
        ++lineNumber;
        if (read == LineReader::TooLong || reader.holdsNul()) {
            report.error = read == LineReader::TooLong
                               ? QStringLiteral("line %1 is longer than %2 bytes").arg(lineNumber).arg(kMaximumLineLength)
                               : QStringLiteral("line %1 holds a NUL byte").arg(lineNumber);
            return;
        }
        const QString line = reader.text().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(separators, Qt::SkipEmptyParts);
        double v[3] = {0.0, 0.0, 0.0};
        bool ok = fields.size() == 3;
        for (int k = 0; ok && k < 3; ++k)
            ok = (v[k] = fields.at(k).toDouble(&ok), ok) && std::isfinite(v[k]);
        if (!ok) {
            report.error = QStringLiteral("line %1: not three numbers X Y Z").arg(lineNumber);
            return;
        }
        if (data.size() == kMaximumRows) {
            report.error = QStringLiteral("more than %1 rows").arg(kMaximumRows);
            return;
        }
        data.append(Tristimulus(v[0], v[1], v[2]));
    }
    if (data.size() < 3) {
        report.error = QStringLiteral("too few rows: a black row and at least two levels are needed");
        return;
    }
    const Gamma gamma = Gamma::gamma(data, 0, kRampMaximum, Gamma::LogLogRegression);
    Section s;
    s.key = QStringLiteral("gamma");
    s.title = QStringLiteral("display gamma");
    s.description = QStringLiteral("log-log regression over the levels 0 … %1, the first row black").arg(kRampMaximum);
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
