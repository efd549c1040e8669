#include "ResponseTimeEditor_p.h"

#include <lumetra/temporal/Temporal.h>

#include <utility>

namespace Lumetra {

using namespace ResponseTimeDetail;

ResponseTimeEditor::ResponseTimeEditor(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ResponseTimeEditorPrivate>())
{
    // The zone travels through queued connections, which look its type up by
    // the name in the signal's signature.
    static const int zoneType = qRegisterMetaType<Lumetra::ResponseTimeZone>();
    Q_UNUSED(zoneType);
}

ResponseTimeEditor::~ResponseTimeEditor() = default;

bool ResponseTimeEditor::setTemporal(QSharedPointer<Temporal> temporal)
{
    bool same = false;
    bool autoUpdate = false;
    {
        StateLock lock(d->state);
        same = d->temporal == temporal;
        if (!same)
            d->temporal.swap(temporal);
        autoUpdate = d->autoUpdate;
    }
    // The series given up (in `temporal` now) is released outside the lock.
    temporal.reset();
    if (same) {
        notify(this, &ResponseTimeEditor::calculationsChanged);
        return false;
    }
    if (autoUpdate)
        runPipeline(this, d.get());
    return true;
}

QSharedPointer<Temporal> ResponseTimeEditor::temporal() const
{
    StateLock lock(d->state);
    return d->temporal;
}

QVector<double> ResponseTimeEditor::filteredData() const
{
    StateLock lock(d->state);
    return d->filteredData;
}

QVector<TemporalTransitions> ResponseTimeEditor::transitions() const
{
    StateLock lock(d->state);
    return d->results.transitions;
}

void ResponseTimeEditor::update()
{
    runPipeline(this, d.get());
}

void ResponseTimeEditor::setAutoUpdate(bool autoUpdate)
{
    StateLock lock(d->state);
    d->autoUpdate = autoUpdate;
}

double ResponseTimeEditor::minimum() const
{
    StateLock lock(d->state);
    return d->results.minimum;
}

double ResponseTimeEditor::maximum() const
{
    StateLock lock(d->state);
    return d->results.maximum;
}

int ResponseTimeEditor::minimumIndex() const
{
    StateLock lock(d->state);
    return d->results.minimumIndex;
}

int ResponseTimeEditor::maximumIndex() const
{
    StateLock lock(d->state);
    return d->results.maximumIndex;
}

int ResponseTimeEditor::peaks() const
{
    StateLock lock(d->state);
    return d->results.peaks;
}

int ResponseTimeEditor::valleys() const
{
    StateLock lock(d->state);
    return d->results.valleys;
}

double ResponseTimeEditor::contrast() const
{
    StateLock lock(d->state);
    return d->results.minimum == 0.0 ? 0.0 : d->results.maximum / d->results.minimum;
}

double ResponseTimeEditor::noiseLevel() const
{
    StateLock lock(d->state);
    return d->noiseLevel;
}

void ResponseTimeEditor::setNoiseLevel(double noiseLevel)
{
    if (!inRange(noiseLevel, kMinimumNoiseLevel, kMaximumNoiseLevel))
        return;
    {
        StateLock lock(d->state);
        if (d->noiseLevel == noiseLevel)
            return;
        d->noiseLevel = noiseLevel;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    calculate(this, d.get());
}

int ResponseTimeEditor::slide() const
{
    StateLock lock(d->state);
    return d->slide;
}

void ResponseTimeEditor::setSlide(int slide)
{
    if (slide < kMinimumSlide || slide > kMaximumSlide)
        return;
    {
        StateLock lock(d->state);
        if (d->slide == slide)
            return;
        d->slide = slide;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    calculate(this, d.get());
}

double ResponseTimeEditor::levelLowerLimit() const
{
    StateLock lock(d->state);
    return d->levelLowerLimit;
}

void ResponseTimeEditor::setLevelLowerLimit(double limit)
{
    if (!inRange(limit, kMinimumLevel, kMaximumLevel))
        return;
    bool autoUpdate = false;
    {
        StateLock lock(d->state);
        if (d->levelLowerLimit == limit)
            return;
        d->levelLowerLimit = limit;
        d->limitFilter.setLowerLimit(limit);
        autoUpdate = d->autoUpdate;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    if (autoUpdate)
        runPipeline(this, d.get());
}

double ResponseTimeEditor::levelUpperLimit() const
{
    StateLock lock(d->state);
    return d->levelUpperLimit;
}

void ResponseTimeEditor::setLevelUpperLimit(double limit)
{
    if (!inRange(limit, kMinimumLevel, kMaximumLevel))
        return;
    bool autoUpdate = false;
    {
        StateLock lock(d->state);
        if (d->levelUpperLimit == limit)
            return;
        d->levelUpperLimit = limit;
        d->limitFilter.setUpperLimit(limit);
        autoUpdate = d->autoUpdate;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    if (autoUpdate)
        runPipeline(this, d.get());
}

bool ResponseTimeEditor::isLimitsEnabled() const
{
    StateLock lock(d->state);
    return d->limitFilter.isEnabled();
}

void ResponseTimeEditor::setLimitsEnabled(bool enabled)
{
    bool autoUpdate = false;
    {
        StateLock lock(d->state);
        if (d->limitFilter.isEnabled() == enabled)
            return;
        d->limitFilter.setEnabled(enabled);
        autoUpdate = d->autoUpdate;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    if (autoUpdate)
        runPipeline(this, d.get());
}

ResponseTimeMode ResponseTimeEditor::mode() const
{
    StateLock lock(d->state);
    return d->mode;
}

void ResponseTimeEditor::setMode(ResponseTimeMode mode)
{
    {
        StateLock lock(d->state);
        if (d->mode == mode)
            return;
        d->mode = mode;
    }
    notify(this, &ResponseTimeEditor::modeChanged);
    runPipeline(this, d.get());
}

ResponseTimeFilter ResponseTimeEditor::currentFilter() const
{
    StateLock lock(d->state);
    return d->currentFilter;
}

void ResponseTimeEditor::setCurrentFilter(ResponseTimeFilter filter)
{
    bool autoUpdate = false;
    {
        StateLock lock(d->state);
        if (d->currentFilter == filter)
            return;
        d->currentFilter = filter;
        d->activeFilter = filter == ResponseTimeFilterMovingAverage ? &d->movingAverage : nullptr;
        autoUpdate = d->autoUpdate;
    }
    if (autoUpdate)
        runPipeline(this, d.get());
}

bool ResponseTimeEditor::isStepResponseZoneEnabled() const
{
    StateLock lock(d->state);
    return d->stepResponseZoneEnabled;
}

void ResponseTimeEditor::setStepResponseZoneEnabled(bool enable)
{
    {
        StateLock lock(d->state);
        if (d->stepResponseZoneEnabled == enable)
            return;
        d->stepResponseZoneEnabled = enable;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    notify(this, &ResponseTimeEditor::calculationsChanged);
}

double ResponseTimeEditor::stepResponseZoneLowerLimit() const
{
    StateLock lock(d->state);
    return d->stepResponseZoneLowerLimit;
}

void ResponseTimeEditor::setStepResponseZoneLowerLimit(double limit)
{
    if (!inRange(limit, kMinimumLevel, kMaximumLevel))
        return;
    {
        StateLock lock(d->state);
        if (d->stepResponseZoneLowerLimit == limit)
            return;
        d->stepResponseZoneLowerLimit = limit;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    notify(this, &ResponseTimeEditor::calculationsChanged);
}

double ResponseTimeEditor::stepResponseZoneUpperLimit() const
{
    StateLock lock(d->state);
    return d->stepResponseZoneUpperLimit;
}

void ResponseTimeEditor::setStepResponseZoneUpperLimit(double limit)
{
    if (!inRange(limit, kMinimumLevel, kMaximumLevel))
        return;
    {
        StateLock lock(d->state);
        if (d->stepResponseZoneUpperLimit == limit)
            return;
        d->stepResponseZoneUpperLimit = limit;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    notify(this, &ResponseTimeEditor::calculationsChanged);
}

void ResponseTimeEditor::setStepResponseZoneLimits(double lower, double upper)
{
    {
        StateLock lock(d->state);
        const bool lowerTaken = lower != d->stepResponseZoneLowerLimit && inRange(lower, kMinimumLevel, kMaximumLevel);
        const bool upperTaken = upper != d->stepResponseZoneUpperLimit && inRange(upper, kMinimumLevel, kMaximumLevel);
        if (!lowerTaken && !upperTaken)
            return;
        // The pair rule: the other value is stored as given, even outside
        // 0 ... 1; the measurement never finds a crossing beyond the edge.
        d->stepResponseZoneLowerLimit = lower;
        d->stepResponseZoneUpperLimit = upper;
    }
    notify(this, &ResponseTimeEditor::propertyChanged);
    notify(this, &ResponseTimeEditor::calculationsChanged);
}

double ResponseTimeEditor::customRangeStart() const
{
    StateLock lock(d->state);
    return d->customRangeStart;
}

double ResponseTimeEditor::customRangeEnd() const
{
    StateLock lock(d->state);
    return d->customRangeEnd;
}

void ResponseTimeEditor::setCustomRange(double start, double end)
{
    StateLock lock(d->state);
    d->customRangeStart = start;
    d->customRangeEnd = end;
}

void ResponseTimeEditor::clearCustomRange()
{
    setCustomRange(0.0, 0.0);
}

double ResponseTimeEditor::defaultNoiseLevel()
{
    return kDefaultNoiseLevel;
}

double ResponseTimeEditor::minimumNoiseLevel() const
{
    return kMinimumNoiseLevel;
}

double ResponseTimeEditor::maximumNoiseLevel() const
{
    return kMaximumNoiseLevel;
}

double ResponseTimeEditor::minimumLevel() const
{
    return kMinimumLevel;
}

double ResponseTimeEditor::maximumLevel() const
{
    return kMaximumLevel;
}

int ResponseTimeEditor::minimumSlide() const
{
    return kMinimumSlide;
}

int ResponseTimeEditor::maximumSlide() const
{
    return kMaximumSlide;
}

IDigitalFilter *ResponseTimeEditor::filter(ResponseTimeFilter filter)
{
    return filter == ResponseTimeFilterMovingAverage ? &d->movingAverage : nullptr;
}

void ResponseTimeEditor::setZone(ResponseTimeZone zone)
{
    try {
        Q_EMIT zoneChanged(zone);
    } catch (...) {
        // As for the other signals (see notify).
    }
}

void ResponseTimeEditor::reset()
{
    bool autoUpdate = false;
    bool changed = false;
    {
        StateLock lock(d->state);
        d->results.peaks = 0;
        d->results.valleys = 0;
        changed = d->noiseLevel != kDefaultNoiseLevel;
        d->noiseLevel = kDefaultNoiseLevel;
    }
    if (changed) {
        notify(this, &ResponseTimeEditor::propertyChanged);
        calculate(this, d.get());
    }
    {
        StateLock lock(d->state);
        changed = d->levelLowerLimit != kMinimumLevel;
        if (changed) {
            d->levelLowerLimit = kMinimumLevel;
            d->limitFilter.setLowerLimit(kMinimumLevel);
        }
        autoUpdate = d->autoUpdate;
    }
    if (changed) {
        notify(this, &ResponseTimeEditor::propertyChanged);
        if (autoUpdate)
            runPipeline(this, d.get());
    }
    {
        StateLock lock(d->state);
        changed = d->slide != kDefaultSlide;
        d->slide = kDefaultSlide;
    }
    if (changed) {
        notify(this, &ResponseTimeEditor::propertyChanged);
        calculate(this, d.get());
    }
    {
        StateLock lock(d->state);
        changed = d->mode != ResponseTimeAutomatic;
        d->mode = ResponseTimeAutomatic;
    }
    if (changed) {
        notify(this, &ResponseTimeEditor::modeChanged);
        runPipeline(this, d.get());
    }
    {
        StateLock lock(d->state);
        d->movingAverage.setAverage(MovingAverageFilter::defaultAverage());
        d->limitFilter.setEnabled(false);
        d->limitFilter.setLimits(LimitFilter::defaultLowerLimit(), LimitFilter::defaultUpperLimit());
        changed = d->currentFilter != ResponseTimeFilterNone;
        d->currentFilter = ResponseTimeFilterNone;
        d->activeFilter = nullptr;
        autoUpdate = d->autoUpdate;
    }
    if (changed && autoUpdate)
        runPipeline(this, d.get());
    StateLock lock(d->state);
    d->levelLowerLimit = d->limitFilter.lowerLimit();
    d->levelUpperLimit = d->limitFilter.upperLimit();
    d->stepResponseZoneLowerLimit = kDefaultZoneLowerLimit;
    d->stepResponseZoneUpperLimit = kDefaultZoneUpperLimit;
    d->stepResponseZoneEnabled = true;
}

double ResponseTimeEditor::correction(double value) const
{
    StateLock lock(d->state);
    if (!d->activeFilter || !d->temporal)
        return 1.0;
    return d->activeFilter->correction(d->temporal->samplingRate(), value);
}

} // namespace Lumetra
