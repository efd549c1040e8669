#include "ResponseTimeEditor_p.h"

#include <lumetra/temporal/PeakValleyTransitions.h>
#include <lumetra/temporal/Temporal.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Lumetra {

namespace ResponseTimeDetail {

void notify(ResponseTimeEditor *editor, void (ResponseTimeEditor::*signal)())
{
    try {
        Q_EMIT(editor->*signal)();
    } catch (...) {
    }
}

namespace {

// Takes the calculation lock the way a newer request must: raise the busy
// flag so that a calculation in progress gives up, wait for it, then lower
// the flag for this one.
class CalculationLock
{
public:
    explicit CalculationLock(ResponseTimeEditorPrivate *d)
        : m_d(d)
    {
        m_d->busy.store(true);
        m_d->mutex.lock();
        m_d->busy.store(false);
    }
    ~CalculationLock() { m_d->mutex.unlock(); }
    CalculationLock(const CalculationLock &) = delete;
    CalculationLock &operator=(const CalculationLock &) = delete;

private:
    ResponseTimeEditorPrivate *m_d;
};

// Filtering, steps 1-3 of the pipeline, under the calculation lock so that
// the stored series always comes from the newest settings.
void filterSeries(ResponseTimeEditorPrivate *d)
{
    CalculationLock calculation(d);
    QSharedPointer<Temporal> series;
    QSharedPointer<IDigitalFilter> smoothing;
    QSharedPointer<IDigitalFilter> limit;
    double rate = 0.0;
    {
        StateLock lock(d->state);
        series = d->temporal;
        if (!series) {
            // No series, no filtered data: the results return to their
            // initial values rather than describing a series no longer held.
            d->filteredData = QVector<double>();
            return;
        }
        rate = series->samplingRate();
        const bool manual = d->mode == ResponseTimeManual;
        try {
            if (manual && d->activeFilter) {
                d->movingAverage.setSamplingRate(rate);
                smoothing = d->activeFilter->clone();
            }
            if (manual && d->limitFilter.isEnabled())
                limit = d->limitFilter.clone();
        } catch (...) {
            smoothing.reset();
            limit.reset();
        }
    }
    QVector<double> data = series->timeAmplitudes();
    try {
        if (smoothing)
            data = smoothing->filter(rate, std::move(data));
        if (limit)
            data = limit->filter(rate, std::move(data));
    } catch (...) {
        // The filters keep their own failures inside; anything else leaves
        // the series unfiltered.
        data = series->timeAmplitudes();
    }
    StateLock lock(d->state);
    d->filteredData = std::move(data);
}

// Extremes of the samples that are numbers (a NaN sample would otherwise
// stop every later comparison from replacing it). False when cancelled.
bool findExtremes(const QVector<double> &data, const std::atomic<bool> &busy, Results &r)
{
    const int n = data.size();
    if (n < 2)
        return true;
    const double *y = data.constData();
    int first = 0;
    while (first < n && std::isnan(y[first]))
        ++first;
    if (first == n)
        return true;
    double minimum = y[first];
    double maximum = y[first];
    int minimumIndex = first;
    int maximumIndex = first;
    for (int start = first + 1; start < n; start += kCancellationStride) {
        if (busy.load(std::memory_order_relaxed))
            return false;
        const int end = std::min(n, start + kCancellationStride);
        for (int i = start; i < end; ++i) {
            if (y[i] < minimum) {
                minimum = y[i];
                minimumIndex = i;
            } else if (y[i] > maximum) {
                maximum = y[i];
                maximumIndex = i;
            }
        }
    }
    r.minimum = minimum;
    r.maximum = maximum;
    r.minimumIndex = minimumIndex;
    r.maximumIndex = maximumIndex;
    return true;
}

} // namespace

QVector<Step> stepsOf(const QVector<TemporalTransitions> &transitions)
{
    const int n = transitions.size();
    const TemporalTransitions *t = transitions.constData();
    const int peaks = static_cast<int>(std::count(t, t + n, TransitionPeak));
    QVector<Step> steps(peaks);
    Step *s = steps.data();
    int found = 0;
    int lastValley = -1;
    // Peaks still waiting for the valley after them: those after the last
    // valley seen.
    int waiting = 0;
    for (int i = 0; i < n; ++i) {
        if (t[i] == TransitionPeak) {
            s[found++] = Step{i, lastValley, -1};
        } else if (t[i] == TransitionValley) {
            for (int k = waiting; k < found; ++k)
                s[k].nextValley = i;
            waiting = found;
            lastValley = i;
        }
    }
    return steps;
}

// The calculation: extremes, then the marks with their noise passes and
// boundary turns. Its results are stored together at the end, or not at all
// when a newer calculation cancelled it.
void calculate(ResponseTimeEditor *editor, ResponseTimeEditorPrivate *d)
{
    // The earlier counts and marks are given up first, and a slot of the
    // first calculationsChanged reads them cleared (the extremes stay until
    // new ones are stored).
    bool hadResults = false;
    {
        CalculationLock calculation(d);
        StateLock lock(d->state);
        Results &r = d->results;
        hadResults = r.peaks != 0 || r.valleys != 0 || !r.transitions.isEmpty();
        r.peaks = 0;
        r.valleys = 0;
        r.transitions = QVector<TemporalTransitions>();
        r.steps = QVector<Step>();
    }
    if (hadResults)
        notify(editor, &ResponseTimeEditor::calculationsChanged);

    bool finished = false;
    {
        CalculationLock calculation(d);
        QVector<double> data;
        int slide = kDefaultSlide;
        double noiseLevel = kDefaultNoiseLevel;
        bool manual = false;
        {
            StateLock lock(d->state);
            data = d->filteredData;
            slide = d->slide;
            noiseLevel = d->noiseLevel;
            manual = d->mode == ResponseTimeManual;
        }
        Results results;
        bool cancelled = false;
        try {
            cancelled = !findExtremes(data, d->busy, results);
            if (!cancelled && !data.isEmpty()) {
                int valleys = 0;
                int peaks = 0;
                QVector<TemporalTransitions> marks = PeakValleyTransitions::findTransitions(data, slide, &valleys,
                                                                                            &peaks);
                const double range = results.maximum - results.minimum;
                const double noise = (manual ? noiseLevel : kAutomaticNoiseFraction) * range;
                cancelled = d->busy.load();
                if (!cancelled)
                    marks = PeakValleyTransitions::filterTransitions(data, std::move(marks), noise, noise, &valleys,
                                                                     &peaks);
                cancelled = cancelled || d->busy.load();
                if (!cancelled)
                    marks = PeakValleyTransitions::addBoundaryTransitions(data, std::move(marks), noise, noise,
                                                                          &valleys, &peaks);
                results.steps = stepsOf(marks);
                results.transitions = std::move(marks);
                results.valleys = valleys;
                results.peaks = peaks;
            }
        } catch (...) {
            // Out of memory or worse: the results of no calculation.
            results = Results();
        }
        if (!cancelled) {
            StateLock lock(d->state);
            d->results = std::move(results);
        }
        finished = !cancelled && !d->busy.load();
    }
    // Once more with the new results; a cancelled calculation leaves that
    // to the one that cancelled it.
    if (finished)
        notify(editor, &ResponseTimeEditor::calculationsChanged);
}

void runPipeline(ResponseTimeEditor *editor, ResponseTimeEditorPrivate *d)
{
    try {
        filterSeries(d);
    } catch (...) {
        // Swallowed: the calculation runs on what is stored.
    }
    notify(editor, &ResponseTimeEditor::temporalChanged);
    calculate(editor, d);
}

} // namespace ResponseTimeDetail

} // namespace Lumetra
