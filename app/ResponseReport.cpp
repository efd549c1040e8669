// Response-time section of the lumetra report: the rise and fall times of
// every luminance step marked in a waveform file (format in WaveformFile.h),
// at thresholds of 10 % and 90 % of each step.

#include "Report.h"
#include "WaveformFile.h"

#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QDir>
#include <QSharedPointer>

using namespace Lumetra;

namespace {

constexpr double kMilliseconds = 1000.0;

void stepsSection(InputReport &report, const QSharedPointer<Temporal> &series)
{
    Section s;
    s.key = QStringLiteral("response");
    s.title = QStringLiteral("response time");
    const int n = series->size();
    const double rate = series->samplingRate();
    s.add(QStringLiteral("samples"), QStringLiteral("samples"), n);
    s.add(QStringLiteral("rate"), QStringLiteral("sampling rate"), rate, QStringLiteral("Hz"));
    s.add(QStringLiteral("duration"), QStringLiteral("duration"), n / rate, QStringLiteral("s"));

    // The automatic mode: the raw samples, turns smaller than half the range
    // discarded, thresholds at 10 % and 90 % of each step.
    ResponseTimeEditor editor;
    editor.setTemporal(series);
    s.add(QStringLiteral("minimum"), QStringLiteral("minimum"), editor.minimum());
    s.add(QStringLiteral("maximum"), QStringLiteral("maximum"), editor.maximum());
    const int steps = editor.peaks();
    s.description = QStringLiteral("thresholds at %1 % and %2 % of each step")
                        .arg(editor.stepResponseZoneLowerLimit() * 100, 0, 'g', 3)
                        .arg(editor.stepResponseZoneUpperLimit() * 100, 0, 'g', 3);
    s.add(QStringLiteral("steps"), QStringLiteral("steps"), steps);
    s.columns = QStringList{QStringLiteral("step"),          QStringLiteral("peak_level"),
                            QStringLiteral("valley_before"), QStringLiteral("valley_after"),
                            QStringLiteral("rise"),          QStringLiteral("fall"),
                            QStringLiteral("response")};
    s.columnUnits = QStringList{
        QString(), QString(), QString(), QString(), QStringLiteral("ms"), QStringLiteral("ms"), QStringLiteral("ms")};
    for (int step = 1; step <= steps; ++step) {
        double rise = 0;
        double fall = 0;
        ResponseTimeZone zone;
        editor.responseTime(TransitionFromValley, step, rise, fall, &zone);
        const bool riseMeasured = zone.riseLowTime >= 0 && zone.riseHighTime >= 0;
        const bool fallMeasured = zone.fallLowTime >= 0 && zone.fallHighTime >= 0;
        // The levels are the samples at the marks; a peak has no valley on a
        // side where the record ends first.
        int before = -1;
        int after = -1;
        editor.findPeakValleyIndices(step, before, after);
        const double peak = before >= 0 ? zone.risePeakLevel : zone.fallPeakLevel;
        PlotData::Step mark;
        mark.lowLevel = before >= 0 ? zone.riseLowLevel : zone.fallLowLevel;
        mark.highLevel = before >= 0 ? zone.riseHighLevel : zone.fallHighLevel;
        mark.riseLowTime = riseMeasured ? zone.riseLowTime : -1.0;
        mark.riseHighTime = riseMeasured ? zone.riseHighTime : -1.0;
        mark.fallHighTime = fallMeasured ? zone.fallHighTime : -1.0;
        mark.fallLowTime = fallMeasured ? zone.fallLowTime : -1.0;
        mark.startTime = zone.zoneStartTime;
        mark.endTime = zone.zoneEndTime;
        report.plot.steps << mark;
        s.rows << QVariantList{step,
                               peak,
                               before >= 0 ? QVariant(zone.riseStartLevel) : QVariant(),
                               after >= 0 ? QVariant(zone.fallEndLevel) : QVariant(),
                               riseMeasured ? QVariant(rise * kMilliseconds) : QVariant(),
                               fallMeasured ? QVariant(fall * kMilliseconds) : QVariant(),
                               riseMeasured && fallMeasured ? QVariant((rise + fall) * kMilliseconds) : QVariant()};
    }
    report.plot.response = series->timeAmplitudes();
    report.plot.rate = rate;
    report.sections << s;
}

} // namespace

void analyseResponse(InputReport &report, const QVector<double> &samples, double rate)
{
    report.kind = QStringLiteral("response");
    stepsSection(report, QSharedPointer<Temporal>::create(1.0 / rate, samples, 0, 0));
}
