// Instrument modes of the lumetra report: a raw detector reading processed
// into a calibrated spectrum (lumetra --process RAW --calibration CAL), and
// the wavelength fit of an emission-line lamp's reading
// (lumetra --calibrate-wavelength LINES --lamp hg-ar).
//
// Raw reading files are plain text:
//  - a line starting with '#' is a comment; "# integration time: 0.25"
//    (seconds; also "integration_time_s", "integration time [s]", or a value
//    with "ms") and "# saturation: 65535" (counts) are read from comments;
//  - a header row may name the columns "pixel", "counts" (also "raw",
//    "signal") and "dark"; without one, one column is the counts, two are
//    pixel and counts, three pixel, counts and dark;
//  - fields are separated by ',', ';', tabs or blanks, numbers use '.';
//    the lines are read with the library's text stack, as every reader is.
// Pixels must run 0, 1, 2, ... when a pixel column is given.

#include "Report.h"
#include "UncertaintyReport.h"
#include "lumetra/internal/TextFields_p.h"
#include "lumetra/internal/TextLineSource_p.h"

#include <lumetra/instrument/EmissionLines.h>
#include <lumetra/instrument/InstrumentCalibration.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Lumetra;

namespace {

constexpr int kMaximumLineLength = 1 << 16;
// More pixels than any array detector has; a larger file is not a reading.
constexpr int kMaximumPixels = 1 << 20;

// The separator of a data line: the first of tab, semicolon and comma it
// holds, else white space.
TextFields::Separator separatorOf(const char *b, const char *e)
{
    const size_t n = static_cast<size_t>(e - b);
    if (std::memchr(b, '\t', n))
        return TextFields::Separator::Tab;
    if (std::memchr(b, ';', n))
        return TextFields::Separator::Semicolon;
    if (std::memchr(b, ',', n))
        return TextFields::Separator::Comma;
    return TextFields::Separator::WhiteSpace;
}

bool readRawReading(const QString &path, RawReading &reading, QString &problem)
{
    QFile file(path);
    if (path == QStringLiteral("-") ? !file.open(stdin, QIODevice::ReadOnly) : !file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot open: %1").arg(file.errorString());
        return false;
    }
    TextLineSource lines(&file, kMaximumLineLength, TextLineSource::SkipByteOrderMark | TextLineSource::DecodeUtf16);
    const QRegularExpression timeComment(
        QStringLiteral("^#\\s*integration[ _]?time(?:_s)?\\s*(?:\\[(s|ms)\\])?\\s*[:=]\\s*([^\\s]+)\\s*(s|ms)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression saturationComment(QStringLiteral("^#\\s*saturation(?: level)?\\s*[:=]\\s*([^\\s]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    int pixelColumn = -1, countsColumn = -1, darkColumn = -1, columns = 0;
    QVector<double> counts, dark;
    double time = NAN;
    std::vector<TextFields::Field> fields;
    const char *b = nullptr;
    const char *e = nullptr;
    for (TextLineSource::Result read; (read = lines.next(b, e)) != TextLineSource::End;) {
        const int lineNumber = lines.line();
        if (read == TextLineSource::Part || std::memchr(b, '\0', static_cast<size_t>(e - b))) {
            problem = QStringLiteral("line %1 is not text of a reading").arg(lineNumber);
            return false;
        }
        const TextFields::Field line = TextFields::trimmed(b, e);
        if (line.empty())
            continue;
        if (*line.begin == '#') {
            const QString text = line.text();
            const QRegularExpressionMatch t = timeComment.match(text);
            if (t.hasMatch()) {
                bool ok = false;
                time = t.captured(2).toDouble(&ok);
                if (!ok)
                    time = NAN;
                else if (t.captured(1).toLower() == QLatin1String("ms")
                         || t.captured(3).toLower() == QLatin1String("ms"))
                    time /= 1000.0;
            }
            const QRegularExpressionMatch s = saturationComment.match(text);
            if (s.hasMatch()) {
                bool ok = false;
                const double level = s.captured(1).toDouble(&ok);
                if (ok)
                    reading.setSaturationLevel(level);
            }
            continue;
        }
        TextFields::split(line.begin, line.end, separatorOf(line.begin, line.end), fields);
        QVector<double> numbers;
        bool numeric = true;
        for (const TextFields::Field &field : fields) {
            double value = 0.0;
            TextFields::MarkSeen seen;
            numeric = numeric && TextFields::parseNumber(field, TextFields::Mark::Point, value, seen);
            numbers.append(value);
        }
        if (!numeric) {
            if (columns != 0 || !counts.isEmpty()) {
                problem = QStringLiteral("line %1 is not numbers").arg(lineNumber);
                return false;
            }
            columns = int(fields.size());
            for (int i = 0; i < columns; ++i) {
                const QString name = fields[size_t(i)].text().toLower();
                if (name == QLatin1String("pixel") || name == QLatin1String("index"))
                    pixelColumn = i;
                else if (name == QLatin1String("counts") || name == QLatin1String("raw")
                         || name == QLatin1String("signal"))
                    countsColumn = i;
                else if (name == QLatin1String("dark"))
                    darkColumn = i;
            }
            if (countsColumn < 0) {
                problem = QStringLiteral("the header names no counts column (pixel, counts, dark)");
                return false;
            }
            continue;
        }
        if (columns == 0) {
            columns = numbers.size();
            if (columns == 1) {
                countsColumn = 0;
            } else if (columns == 2) {
                pixelColumn = 0;
                countsColumn = 1;
            } else if (columns == 3) {
                pixelColumn = 0;
                countsColumn = 1;
                darkColumn = 2;
            } else {
                problem =
                    QStringLiteral("line %1: %2 columns without a header naming them").arg(lineNumber).arg(columns);
                return false;
            }
        }
        if (numbers.size() != columns) {
            problem = QStringLiteral("line %1 has %2 fields, not %3").arg(lineNumber).arg(numbers.size()).arg(columns);
            return false;
        }
        for (double v : numbers)
            if (!std::isfinite(v)) {
                problem = QStringLiteral("line %1 holds a value that is not a finite number").arg(lineNumber);
                return false;
            }
        if (pixelColumn >= 0 && numbers[pixelColumn] != counts.size()) {
            problem = QStringLiteral("line %1: pixel %2 where %3 was expected")
                          .arg(lineNumber)
                          .arg(numbers[pixelColumn])
                          .arg(counts.size());
            return false;
        }
        if (counts.size() >= kMaximumPixels) {
            problem = QStringLiteral("more than %1 pixels").arg(kMaximumPixels);
            return false;
        }
        counts.append(numbers[countsColumn]);
        if (darkColumn >= 0)
            dark.append(numbers[darkColumn]);
    }
    if (counts.size() < 2) {
        problem = QStringLiteral("no reading (fewer than two pixels)");
        return false;
    }
    reading.setCounts(counts);
    reading.setDarkCounts(dark);
    reading.setIntegrationTime(time);
    return true;
}

QString statusText(MeasureStatus status)
{
    return measureStatusText(status);
}

void processReading(InputReport &report, const QString &rawPath, const QString &calibrationPath,
                    const AnalysisSettings &settings, const UncertaintySettings &uncertainty)
{
    report.kind = QStringLiteral("spectrum");
    report.path = rawPath;
    report.name = rawPath;
    MeasureStatus status = MeasureOk;
    QString reason;
    const InstrumentCalibration calibration = InstrumentCalibration::load(calibrationPath, &status, &reason);
    if (status != MeasureOk) {
        report.error = QStringLiteral("calibration %1: %2 (%3)").arg(calibrationPath, statusText(status), reason);
        return;
    }
    RawReading reading;
    QString problem;
    if (!readRawReading(rawPath, reading, problem)) {
        report.error = problem;
        return;
    }
    const Spectrum spectrum = calibration.process(reading, &status);
    if (status == MeasureSaturated)
        report.warnings << QStringLiteral("saturated pixels: their wavelengths have no value");
    else if (status != MeasureOk) {
        report.error = QStringLiteral("not processed: %1").arg(statusText(status));
        return;
    }
    Section instrument;
    instrument.key = QStringLiteral("instrument");
    instrument.title = QStringLiteral("Instrument");
    instrument.description = QStringLiteral("the raw reading processed with the calibration: dark signal, "
                                            "linearity, stray light, responsivity, wavelength scale");
    instrument.add(QStringLiteral("model"), QStringLiteral("instrument"), calibration.instrumentModel());
    instrument.add(QStringLiteral("serial_number"), QStringLiteral("serial number"), calibration.serialNumber());
    instrument.add(QStringLiteral("pixels"), QStringLiteral("pixels"), reading.pixelCount());
    instrument.add(QStringLiteral("integration_time"), QStringLiteral("integration time"), reading.integrationTime(),
                   QStringLiteral("s"));
    instrument.add(QStringLiteral("stray_light_corrected"), QStringLiteral("stray light"),
                   !calibration.strayLightCorrection().isEmpty());
    instrument.add(QStringLiteral("unit"), QStringLiteral("unit"), calibration.responsivityUnit());
    instrument.add(QStringLiteral("status"), QStringLiteral("status"), statusText(status));
    report.sections << instrument;
    analyseSpectrum(report, spectrum, settings);
    // The processed spectrum is a spectrum of the report like any other: the
    // --u-* options give its figures their uncertainty.
    addUncertaintySection(report, spectrum, settings, uncertainty);
}

void calibrateWavelength(InputReport &report, const QCommandLineParser &parser)
{
    const QString path = parser.value(QStringLiteral("calibrate-wavelength"));
    report.kind = QStringLiteral("wavelength");
    report.path = report.name = path;
    bool known = false;
    const QString lamp = parser.value(QStringLiteral("lamp"));
    const QVector<double> lines = EmissionLines::lamp(lamp, EmissionLines::Air, &known);
    if (!known) {
        report.error =
            QStringLiteral("--lamp names its gases joined with '-' (hg, ar, ne, kr, xe): not '%1'").arg(lamp);
        return;
    }
    // The initial scale: a calibration file's, or raw pixel coefficients.
    WavelengthCalibration initial;
    if (parser.isSet(QStringLiteral("calibration"))) {
        MeasureStatus status = MeasureOk;
        QString reason;
        initial = InstrumentCalibration::load(parser.value(QStringLiteral("calibration")), &status, &reason)
                      .wavelengthCalibration();
        if (status != MeasureOk) {
            report.error = QStringLiteral("calibration: %1 (%2)").arg(statusText(status), reason);
            return;
        }
    } else if (parser.isSet(QStringLiteral("coefficients"))) {
        QVector<double> c;
        for (const QString &field : parser.value(QStringLiteral("coefficients")).split(QLatin1Char(','))) {
            bool ok = false;
            c.append(field.trimmed().toDouble(&ok));
            if (!ok || !std::isfinite(c.last())) {
                report.error = QStringLiteral("--coefficients is a list of numbers c0,c1,... of the pixel");
                return;
            }
        }
        initial = WavelengthCalibration::polynomial(c);
    } else {
        report.error = QStringLiteral("--calibrate-wavelength needs an initial scale: --calibration CAL or "
                                      "--coefficients c0,c1,...");
        return;
    }
    WavelengthCalibration::FitOptions options;
    bool ok = false;
    options.order = parser.value(QStringLiteral("order")).toInt(&ok);
    if (!ok || options.order < 1 || options.order > 6) {
        report.error = QStringLiteral("--order is a whole number from 1 to 6");
        return;
    }
    const double tolerance = parser.value(QStringLiteral("match-tolerance")).toDouble(&ok);
    if (!ok || !(tolerance > 0.0) || !std::isfinite(tolerance)) {
        report.error = QStringLiteral("--match-tolerance is a positive number of nm");
        return;
    }
    options.matchTolerance = tolerance;
    RawReading reading;
    QString problem;
    if (!readRawReading(path, reading, problem)) {
        report.error = problem;
        return;
    }
    QVector<double> signal = reading.counts();
    const QVector<double> dark = reading.darkCounts();
    QVector<bool> saturated(signal.size(), false);
    for (int i = 0; i < signal.size(); ++i) {
        saturated[i] = signal[i] >= reading.saturationLevel();
        if (dark.size() == signal.size())
            signal[i] -= dark[i];
    }
    const WavelengthCalibration fitted = WavelengthCalibration::fit(signal, lines, initial, options, saturated);
    Section fit;
    fit.key = QStringLiteral("wavelength_fit");
    fit.title = QStringLiteral("Wavelength calibration");
    fit.description = QStringLiteral("polynomial of order %1 in the scaled pixel t = (pixel - centre) / scale, "
                                     "fitted to the %2 lamp's lines (air wavelengths, NIST)")
                          .arg(options.order)
                          .arg(lamp);
    fit.add(QStringLiteral("status"), QStringLiteral("status"), statusText(fitted.status()));
    fit.add(QStringLiteral("lines"), QStringLiteral("lines matched"), fitted.lines().size());
    if (fitted.status() == MeasureOk) {
        fit.add(QStringLiteral("rms"), QStringLiteral("RMS residual"), fitted.rms(), QStringLiteral("nm"), 4);
        fit.add(QStringLiteral("centre"), QStringLiteral("centre"), fitted.centre(), QString(), 6);
        fit.add(QStringLiteral("scale"), QStringLiteral("scale"), fitted.scale(), QString(), 6);
        QVariantList coefficients;
        for (double c : fitted.coefficients())
            coefficients << c;
        fit.add(QStringLiteral("coefficients"), QStringLiteral("coefficients"), coefficients);
    } else {
        report.error = QStringLiteral("no fit: %1").arg(statusText(fitted.status()));
    }
    fit.columns = QStringList{QStringLiteral("pixel"), QStringLiteral("reference"), QStringLiteral("fitted"),
                              QStringLiteral("residual")};
    fit.columnUnits = QStringList{QString(), QStringLiteral("nm"), QStringLiteral("nm"), QStringLiteral("nm")};
    for (const LineMatch &m : fitted.lines()) {
        fit.rows << QVariantList{m.pixel, m.referenceWavelength, m.fittedWavelength, m.residual};
        if (fitted.status() == MeasureOk) {
            report.plot.wavelengthFitPixels << m.pixel;
            report.plot.wavelengthFitResiduals << m.residual;
        }
    }
    report.sections << fit;
}

} // namespace

void addInstrumentOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("process")},
                                        QStringLiteral("Process a raw detector reading (pixel, counts, dark) with "
                                                       "--calibration into a spectrum and report on it."),
                                        QStringLiteral("raw")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("calibration")},
                                        QStringLiteral("Instrument calibration file (JSON) for --process, or the "
                                                       "initial scale of --calibrate-wavelength."),
                                        QStringLiteral("file")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("calibrate-wavelength")},
                                        QStringLiteral("Fit the wavelength scale to a raw reading of an emission-line "
                                                       "lamp (--lamp) and print the fit and its residuals."),
                                        QStringLiteral("lines")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("lamp")},
                                        QStringLiteral("The line lamp's gases: hg, ar, ne, kr, xe joined with '-' "
                                                       "(default hg-ar)."),
                                        QStringLiteral("gases"), QStringLiteral("hg-ar")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("order")},
                                        QStringLiteral("Polynomial order of the wavelength fit (1 to 6, default 3)."),
                                        QStringLiteral("n"), QStringLiteral("3")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("coefficients")},
                                        QStringLiteral("Initial scale of the wavelength fit: c0,c1,... of the pixel "
                                                       "(wavelength = c0 + c1 p + c2 p² ...)."),
                                        QStringLiteral("list")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("match-tolerance")},
                                        QStringLiteral("How far (nm) a line may lie from its predicted wavelength "
                                                       "(default 2)."),
                                        QStringLiteral("nm"), QStringLiteral("2")));
}

bool instrumentModeRequested(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("process")) || parser.isSet(QStringLiteral("calibrate-wavelength"));
}

void addInstrumentReports(QList<InputReport> &reports, const QCommandLineParser &parser,
                          const AnalysisSettings &settings, const UncertaintySettings &uncertainty)
{
    if (parser.isSet(QStringLiteral("process"))) {
        InputReport report;
        if (!parser.isSet(QStringLiteral("calibration")))
            report.error = QStringLiteral("--process needs --calibration CAL");
        else
            processReading(report, parser.value(QStringLiteral("process")), parser.value(QStringLiteral("calibration")),
                           settings, uncertainty);
        if (report.path.isEmpty())
            report.path = report.name = parser.value(QStringLiteral("process"));
        reports << report;
    }
    if (parser.isSet(QStringLiteral("calibrate-wavelength"))) {
        InputReport report;
        calibrateWavelength(report, parser);
        reports << report;
    }
}
