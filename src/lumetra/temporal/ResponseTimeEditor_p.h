#ifndef LUMETRA_TEMPORAL_RESPONSETIMEEDITOR_P_H
#define LUMETRA_TEMPORAL_RESPONSETIMEEDITOR_P_H

// Private to Lumetra1: not installed. The record of ResponseTimeEditor and
// what the files implementing it share: ResponseTimeEditor.cpp (settings and
// results), ResponseTimeEditorPipeline.cpp (filtering and the calculation)
// and ResponseTimeMeasurement.cpp (the rise and fall times).

#include <lumetra/temporal/ResponseTimeEditor.h>

#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>
#include <lumetra/temporal/TemporalTransitions.h>

#include <QMutex>
#include <QVector>

#include <atomic>
#include <mutex>

namespace Lumetra {

namespace ResponseTimeDetail {

constexpr double kDefaultNoiseLevel = 0.05;
constexpr double kMinimumNoiseLevel = 0.0;
constexpr double kMaximumNoiseLevel = 0.9;
constexpr double kMinimumLevel = 0.0;
constexpr double kMaximumLevel = 1.0;
constexpr int kDefaultSlide = 2;
constexpr int kMinimumSlide = 2;
constexpr int kMaximumSlide = 20;
constexpr double kDefaultZoneLowerLimit = 0.1;
constexpr double kDefaultZoneUpperLimit = 0.9;
// Mode 0 discards turns smaller than half the filtered range.
constexpr double kAutomaticNoiseFraction = 0.5;
// Samples between two looks at the cancellation flag in the extremes loop.
constexpr int kCancellationStride = 4096;

inline bool inRange(double value, double low, double high)
{
    return value >= low && value <= high; // false for NaN
}

// A marked peak with the valleys on either side of it (-1 where there is
// none), as findPeakValleyIndices gives them.
struct Step {
    int peak = -1;
    int previousValley = -1;
    int nextValley = -1;
};

// The steps of a transition vector, in the order of their peaks, found in
// one pass: measuring every peak then costs the length of the record once,
// not once per peak.
QVector<Step> stepsOf(const QVector<TemporalTransitions> &transitions);

// The results of one calculation, stored together. steps is always the
// stepsOf(transitions).
struct Results {
    double minimum = 0.0;
    double maximum = 0.0;
    int minimumIndex = -1;
    int maximumIndex = -1;
    QVector<TemporalTransitions> transitions;
    QVector<Step> steps;
    int peaks = 0;
    int valleys = 0;
};

} // namespace ResponseTimeDetail

// Everything here is guarded by `state`, except `busy` (atomic) and `mutex`.
// `mutex` serialises the filtering and the calculations; `state` is held only
// for short reads and writes, never while filtering, calculating or emitting.
// Lock order: mutex, then state.
class ResponseTimeEditorPrivate
{
public:
    ResponseTimeEditorPrivate() { limitFilter.setEnabled(false); }

    bool autoUpdate = true;
    ResponseTimeFilter currentFilter = ResponseTimeFilterNone;
    IDigitalFilter *activeFilter = nullptr;
    ResponseTimeMode mode = ResponseTimeAutomatic;
    int slide = ResponseTimeDetail::kDefaultSlide;
    double noiseLevel = ResponseTimeDetail::kDefaultNoiseLevel;
    double levelLowerLimit = ResponseTimeDetail::kMinimumLevel;
    double levelUpperLimit = ResponseTimeDetail::kMaximumLevel;
    double stepResponseZoneLowerLimit = ResponseTimeDetail::kDefaultZoneLowerLimit;
    double stepResponseZoneUpperLimit = ResponseTimeDetail::kDefaultZoneUpperLimit;
    bool stepResponseZoneEnabled = true;
    MovingAverageFilter movingAverage;
    LimitFilter limitFilter;
    ResponseTimeDetail::Results results;
    std::atomic<bool> busy{false};
    double customRangeStart = 0.0;
    double customRangeEnd = 0.0;
    QVector<double> filteredData;
    QSharedPointer<Temporal> temporal;
    QMutex mutex;
    mutable std::mutex state;
};

namespace ResponseTimeDetail {

using StateLock = std::lock_guard<std::mutex>;

// Emits one of the editor's signals. An exception from a connected slot, or
// from Qt queueing the call (out of memory), stays inside the library.
void notify(ResponseTimeEditor *editor, void (ResponseTimeEditor::*signal)());

// Steps 1-3 of the pipeline (filtering), then the calculation.
void runPipeline(ResponseTimeEditor *editor, ResponseTimeEditorPrivate *d);

// The calculation alone, on the stored filtered series.
void calculate(ResponseTimeEditor *editor, ResponseTimeEditorPrivate *d);

} // namespace ResponseTimeDetail

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_RESPONSETIMEEDITOR_P_H
