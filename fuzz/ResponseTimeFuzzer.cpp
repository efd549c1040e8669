// libFuzzer target: the response-time editor and the peak and valley
// functions on arbitrary series and settings.
//
// Input layout: 8 setting bytes (mode, filter, slide, limits enabled,
// moving-average window, which zone setter, sample encoding, spare), 8
// doubles (sampling interval, noise level, lower and upper level limit, lower
// and upper zone limit, two times: any bit pattern, so NaN, infinities, zero
// and negative values all occur), then the samples: doubles as they come
// when the encoding byte is even, otherwise 16-bit integers (smooth enough to
// have real steps). The editor runs with those settings; every marked peak is
// measured in both transition modes and manually over its zone, the manual
// measurement runs between the fuzzed times, and the static functions get
// indices from the bytes. Nothing may read outside a buffer, trip UBSan,
// give a negative or NaN time, or take time out of proportion to the input.

#include "FuzzSupport.h"

#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>
#include <lumetra/temporal/PeakValleyTransitions.h>
#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/ResponseTimeZone.h>
#include <lumetra/temporal/Temporal.h>

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Lumetra;

namespace {

constexpr size_t kSettingBytes = 8;
constexpr size_t kHeaderDoubles = 8;
// Bounds the work per input.
constexpr size_t kMaximumSamples = 1 << 13;

// A time must be a number of seconds, not below 0.
void checkTime(double seconds)
{
    if (!(seconds >= 0.0))
        __builtin_trap();
}

void measure(const ResponseTimeEditor &editor)
{
    const int peaks = editor.peaks();
    for (int peak = -1; peak <= peaks + 1; ++peak) {
        for (int mode = 0; mode <= 3; ++mode) {
            double rise = -1;
            double fall = -1;
            ResponseTimeZone zone;
            editor.responseTime(static_cast<TemporalTransitionMode>(mode), peak, rise, fall, &zone);
            checkTime(rise);
            checkTime(fall);
            sink = zone.riseLowTime + zone.riseHighTime + zone.fallLowTime + zone.fallHighTime + zone.riseStartLevel
                + zone.fallEndLevel + zone.risePeakLevel;
            if (mode == TransitionFromValley && zone.zoneStartTime >= 0) {
                double response = -1;
                double low = -1;
                double high = -1;
                editor.manualResponseTime(zone.zoneStartTime, zone.zoneEndTime, response, low, high);
                checkTime(response);
            }
        }
        int previous = 0;
        int next = 0;
        sink = editor.findPeakValleyIndices(peak, previous, next) + previous + next;
    }
}

void poke(const QVector<double> &data, const QVector<TemporalTransitions> &marks, int i, int j)
{
    sink = PeakValleyTransitions::leastSquaresSlope(data, i, j);
    sink = PeakValleyTransitions::isNoisy(data, 1.0, i, j);
    sink = PeakValleyTransitions::findIndex(marks, TransitionPeak, i)
        + PeakValleyTransitions::findNext(marks, TransitionValley, i)
        + PeakValleyTransitions::findPrevious(marks, TransitionPeak, j);
    double a = 0;
    double b = 0;
    sink = PeakValleyTransitions::mean(data, marks, i, j, a, b) + a + b;
    sink = PeakValleyTransitions::range(data, marks, i, j, a, b) + a + b;
    PeakValleyTransitions::standardDeviation(data, marks, i, j, a, b);
    sink = a + b + PeakValleyTransitions::standardDeviationPeakToValley(data, marks, i, j);
    // Marks of another length than the data.
    int valleys = i;
    int peaks = j;
    const QVector<TemporalTransitions> shorter = marks.mid(0, marks.size() / 2);
    sink = PeakValleyTransitions::filterTransitions(data, shorter, 1, 1, &valleys, &peaks).size();
    sink = PeakValleyTransitions::addBoundaryTransitions(data, shorter, 0, 0, &valleys, &peaks).size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(discardMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t header = kSettingBytes + kHeaderDoubles * sizeof(double);
    if (size < header)
        return 0;
    const uint8_t *settings = data;
    double numbers[kHeaderDoubles];
    for (size_t k = 0; k < kHeaderDoubles; ++k)
        numbers[k] = readDouble(data + kSettingBytes + k * sizeof(double));
    const double interval = numbers[0];

    const bool asDoubles = settings[6] % 2 == 0;
    const size_t width = asDoubles ? sizeof(double) : sizeof(int16_t);
    const size_t count = std::min((size - header) / width, kMaximumSamples);
    QVector<double> samples(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *at = data + header + i * width;
        if (asDoubles) {
            samples[static_cast<int>(i)] = readDouble(at);
        } else {
            int16_t v;
            std::memcpy(&v, at, sizeof v);
            samples[static_cast<int>(i)] = v;
        }
    }

    ResponseTimeEditor editor;
    editor.setAutoUpdate(settings[7] % 2 == 0);
    editor.setMode(static_cast<ResponseTimeMode>(settings[0] % 3));
    editor.setCurrentFilter(static_cast<ResponseTimeFilter>(settings[1] % 3));
    if (IDigitalFilter *average = editor.filter(ResponseTimeFilterMovingAverage))
        static_cast<MovingAverageFilter *>(average)->setAverage(static_cast<int8_t>(settings[4]) % 24);
    editor.setSlide(static_cast<int8_t>(settings[2]));
    editor.setLimitsEnabled(settings[3] % 2);
    editor.setNoiseLevel(numbers[1]);
    editor.setLevelLowerLimit(numbers[2]);
    editor.setLevelUpperLimit(numbers[3]);
    switch (settings[5] % 3) {
    case 0:
        editor.setStepResponseZoneLimits(numbers[4], numbers[5]); // the pair rule stores either unchecked
        break;
    case 1:
        editor.setStepResponseZoneLowerLimit(numbers[4]);
        editor.setStepResponseZoneUpperLimit(numbers[5]);
        break;
    default:
        editor.setStepResponseZoneLimits(0.1, numbers[5]);
        editor.setStepResponseZoneLimits(numbers[4], 0.9);
        break;
    }
    const QSharedPointer<Temporal> series = QSharedPointer<Temporal>::create(interval, samples, 0, 0);
    editor.setTemporal(series);
    editor.update();

    const QVector<double> filtered = editor.filteredData();
    const QVector<TemporalTransitions> marks = editor.transitions();
    if (filtered.size() != samples.size() || marks.size() != samples.size())
        __builtin_trap();
    sink = editor.minimum() + editor.maximum() + editor.minimumIndex() + editor.maximumIndex() + editor.contrast()
        + editor.valleys();
    measure(editor);
    double response = -1;
    double low = -1;
    double high = -1;
    editor.manualResponseTime(numbers[6], numbers[7], response, low, high);
    checkTime(response);
    editor.setCustomRange(numbers[7], numbers[6]);
    editor.manualResponseTime(response, low, high);
    checkTime(response);
    sink = editor.correction(numbers[6]);

    const int i = static_cast<int>(static_cast<int16_t>(settings[2] << 8 | settings[4]));
    const int j = static_cast<int>(static_cast<int16_t>(settings[5] << 8 | settings[7]));
    poke(filtered, marks, i, j);

    // Back to the defaults, then the series let go of.
    editor.reset();
    measure(editor);
    editor.setTemporal(QSharedPointer<Temporal>());
    editor.update();
    measure(editor);
    return 0;
}
