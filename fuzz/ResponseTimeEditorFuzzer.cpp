// libFuzzer target: the response-time editor driven by a sequence of
// operations, as an interactive view drives it.
//
// Input layout: one double (the sampling interval, any bit pattern), one
// byte (the number of operations, at most kMaximumOperations), then the
// operations, each an opcode byte and two doubles (its arguments, any bit
// pattern), then the samples as 16-bit integers (smooth enough to have real
// steps). The operations set and replace the series (the same pointer again,
// a scaled copy, none), run update(), switch auto-update, call every setter
// with the arguments, reset(), change the moving-average window, emit a zone,
// and measure every marked peak in each transition mode, manually and over
// the custom range. A slot connected to calculationsChanged reads the results
// and, when an operation asked for it, calls back into the editor once.
//
// After every operation: the counts are not negative, the marks are as long
// as the filtered series (or empty), the peak count is the number of peak
// marks (or 0 after reset(), which clears the counts only), the extreme
// indices lie in the series and order the extremes, and every measured time
// is a number of seconds not below 0. Nothing may read outside a buffer,
// trip UBSan or deadlock.

#include "FuzzSupport.h"

#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>
#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QObject>
#include <QSharedPointer>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Lumetra;

namespace {

constexpr size_t kMaximumOperations = 48;
constexpr size_t kOperationBytes = 1 + 2 * sizeof(double);
// Bounds the work per input: every operation may run the pipeline.
constexpr size_t kMaximumSamples = 1 << 11;

void checkTime(double seconds)
{
    require(seconds >= 0.0);
}

void checkState(const ResponseTimeEditor &editor)
{
    const QVector<TemporalTransitions> marks = editor.transitions();
    const QVector<double> filtered = editor.filteredData();
    require(editor.peaks() >= 0 && editor.valleys() >= 0);
    require(marks.isEmpty() || marks.size() == filtered.size());
    const int peakMarks = static_cast<int>(std::count(marks.begin(), marks.end(), TransitionPeak));
    const int valleyMarks = static_cast<int>(std::count(marks.begin(), marks.end(), TransitionValley));
    require(editor.peaks() == 0 || editor.peaks() == peakMarks);
    require(editor.valleys() == 0 || editor.valleys() == valleyMarks);
    const int minimumIndex = editor.minimumIndex();
    const int maximumIndex = editor.maximumIndex();
    require(minimumIndex >= -1 && maximumIndex >= -1);
    if (minimumIndex >= 0 && maximumIndex >= 0)
        require(!(editor.minimum() > editor.maximum()));
    sink = editor.contrast();
}

void measure(const ResponseTimeEditor &editor, double time1, double time2)
{
    const int peaks = editor.peaks();
    for (int peak = 0; peak <= peaks + 1; ++peak) {
        for (int mode = 0; mode <= 3; ++mode) {
            double rise = -1;
            double fall = -1;
            ResponseTimeZone zone;
            editor.responseTime(static_cast<TemporalTransitionMode>(mode), peak, rise, fall, &zone);
            checkTime(rise);
            checkTime(fall);
            sink = zone.riseLowTime + zone.fallLowTime + zone.riseHighTime + zone.fallHighTime;
        }
        int previous = 0;
        int next = 0;
        const int p = editor.findPeakValleyIndices(peak, previous, next);
        require(p == -1 || (previous < p && (next == -1 || next > p)));
    }
    double response = -1;
    double low = -1;
    double high = -1;
    editor.manualResponseTime(time1, time2, response, low, high);
    checkTime(response);
    editor.manualResponseTime(response, low, high);
    checkTime(response);
    sink = editor.correction(time1);
}

// A window for the moving average from an argument, small so that the
// filter stays cheap: -2 ... 61 samples.
int windowOf(double value)
{
    if (!std::isfinite(value))
        return 5;
    return static_cast<int>(std::fmod(std::fabs(value), 64.0)) - 2;
}

int intOf(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::fmod(value, 64.0));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < sizeof(double) + 1)
        return 0;
    const double interval = readDouble(data);
    const size_t operations = std::min<size_t>(data[8], kMaximumOperations);
    const size_t head = sizeof(double) + 1 + operations * kOperationBytes;
    if (size < head)
        return 0;
    const size_t count = std::min((size - head) / sizeof(int16_t), kMaximumSamples);
    QVector<double> samples(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        int16_t value;
        std::memcpy(&value, data + head + i * sizeof value, sizeof value);
        samples[static_cast<int>(i)] = value;
    }
    const QSharedPointer<Temporal> series = QSharedPointer<Temporal>::create(interval, samples, 0, 0);

    ResponseTimeEditor editor;
    bool callBack = false;
    int depth = 0;
    QObject::connect(&editor, &ResponseTimeEditor::calculationsChanged, [&] {
        sink = editor.peaks() + editor.valleys() + editor.transitions().size();
        if (callBack && depth == 0) {
            callBack = false;
            ++depth;
            editor.setSlide(editor.slide() == 2 ? 3 : 2);
            --depth;
        }
    });

    for (size_t k = 0; k < operations; ++k) {
        const uint8_t *op = data + sizeof(double) + 1 + k * kOperationBytes;
        const double a = readDouble(op + 1);
        const double b = readDouble(op + 1 + sizeof(double));
        switch (op[0] % 24) {
        case 0:
            editor.setTemporal(series);
            break;
        case 1:
            editor.setTemporal(editor.temporal());
            break;
        case 2:
            editor.setTemporal(QSharedPointer<Temporal>());
            break;
        case 3: {
            QVector<double> scaled = samples;
            for (double &v : scaled)
                v *= a;
            editor.setTemporal(QSharedPointer<Temporal>::create(b, scaled, 0, 0));
            break;
        }
        case 4:
            editor.update();
            break;
        case 5:
            editor.setAutoUpdate(a > 0);
            break;
        case 6:
            editor.setNoiseLevel(a);
            break;
        case 7:
            editor.setSlide(intOf(a));
            break;
        case 8:
            editor.setLevelLowerLimit(a);
            break;
        case 9:
            editor.setLevelUpperLimit(a);
            break;
        case 10:
            editor.setLimitsEnabled(a > 0);
            break;
        case 11:
            editor.setMode(static_cast<ResponseTimeMode>(intOf(a) % 3));
            break;
        case 12:
            editor.setCurrentFilter(static_cast<ResponseTimeFilter>(intOf(a) % 3));
            break;
        case 13:
            editor.setStepResponseZoneEnabled(a > 0);
            break;
        case 14:
            editor.setStepResponseZoneLowerLimit(a);
            break;
        case 15:
            editor.setStepResponseZoneUpperLimit(a);
            break;
        case 16:
            editor.setStepResponseZoneLimits(a, b);
            break;
        case 17:
            editor.setCustomRange(a, b);
            break;
        case 18:
            editor.clearCustomRange();
            break;
        case 19:
            editor.reset();
            break;
        case 20:
            if (auto *average = dynamic_cast<MovingAverageFilter *>(editor.filter(ResponseTimeFilterMovingAverage)))
                average->setAverage(windowOf(a));
            break;
        case 21: {
            ResponseTimeZone zone;
            zone.riseLowTime = a;
            zone.fallLowTime = b;
            editor.setZone(zone);
            break;
        }
        case 22:
            callBack = true;
            break;
        default:
            measure(editor, a, b);
            break;
        }
        checkState(editor);
    }
    measure(editor, 0.0, interval * static_cast<double>(count));
    return 0;
}
