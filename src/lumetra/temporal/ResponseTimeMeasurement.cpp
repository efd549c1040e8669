#include "ResponseTimeEditorPrivate.h"

#include <lumetra/temporal/PeakValleyTransitions.h>
#include <lumetra/temporal/Temporal.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumetra {

using namespace ResponseTimeDetail;

namespace {

// What a measurement reads, taken under the lock in one go.
struct Measured {
    QVector<double> data;
    QVector<TemporalTransitions> marks;
    QVector<Step> steps;
    bool series = false;
    double dt = 0.0;
    double zoneLower = 0.0;
    double zoneUpper = 0.0;
    double seriesMinimum = 0.0;
    double seriesMaximum = 0.0;
};

// The time base of the measurements: the series' interval when it is a
// positive number of seconds. Without one (no series, or a zero, negative
// or NaN interval) every time comes out 0 rather than negative or NaN.
double timeBase(const Temporal &series)
{
    const double dt = series.samplingInterval();
    return dt > 0.0 && std::isfinite(dt) ? dt : 0.0;
}

Measured measured(const ResponseTimeEditorPrivate *d)
{
    Measured m;
    StateLock lock(d->state);
    m.data = d->filteredData;
    m.marks = d->results.transitions;
    m.steps = d->results.steps;
    m.series = !d->temporal.isNull();
    if (m.series) {
        m.dt = timeBase(*d->temporal);
        m.seriesMinimum = d->temporal->minimumAmplitude();
        m.seriesMaximum = d->temporal->maximumAmplitude();
    }
    m.zoneLower = d->stepResponseZoneLowerLimit;
    m.zoneUpper = d->stepResponseZoneUpperLimit;
    return m;
}

// A threshold crossing of an edge, as a fractional sample index.
struct Crossing {
    bool found = false;
    double at = 0.0;
};

// The crossing of level on the segment from sample a to b = a +- 1, placed by
// linear interpolation (by extrapolation along the segment when the level lies
// beyond it, as for limits given in the opposite order). An infinite sample or
// level leaves no place on the segment: not found.
Crossing between(const double *y, int a, int b, double level)
{
    const double f = PeakValleyTransitions::intersect(y[a], y[b], level);
    if (!std::isfinite(f))
        return {};
    return {true, a + f * (b - a)};
}

// The level at the fraction z of the step from base to the peak g. A level
// that rounding leaves within a few ulps of the peak or of the base is taken
// as that sample value: z = 1 gives (g - base) + base, which may lie a
// rounding step above the peak, and the peak would then never reach its own
// level.
double edgeLevel(double z, double g, double base)
{
    const double level = z * (g - base) + base;
    const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * (std::fabs(g) + std::fabs(base));
    if (std::fabs(level - g) <= tolerance)
        return g;
    if (std::fabs(level - base) <= tolerance)
        return base;
    return level;
}

// The crossing at the peak itself, where the neighbour beyond it lies on the
// other edge (or outside the data): only a level equal to the peak's. A level
// above the peak (an upper limit above 1) is not found.
Crossing atPeak(const double *y, int p, double level)
{
    if (y[p] == level)
        return {true, double(p)};
    return {};
}

struct Edge {
    Crossing low;
    Crossing high;
};

// A crossing placed at a mark: where the search from the valley takes a
// level that no sample of the edge reaches.
Crossing at(int index)
{
    return {true, double(index)};
}

// Rising edge from the valley pv to the peak p.
//
// From the valley (mode 1) a level that no sample of the edge reaches is
// placed at the valley (the lower level) or at the peak (the upper level,
// also when the lower one was not reached): a zone limit above 1 measures
// the time to the peak, and the edge is always measured. A level that is not
// a number is crossed nowhere.
//
// From the peak (mode 2) such a level is not found, and the edge is not
// measured, rather than measured from the first sample of the record.
Edge risingEdge(TemporalTransitionMode mode, const double *y, int pv, int p, double low, double high)
{
    Edge e;
    if (mode == TransitionFromValley) {
        if (std::isnan(low) || std::isnan(high))
            return e;
        int j = pv + 1;
        while (j <= p && !(y[j] >= low))
            ++j;
        e.low = j <= p ? between(y, j - 1, j, low) : at(pv);
        while (j <= p && !(y[j] >= high))
            ++j;
        e.high = j <= p ? between(y, j - 1, j, high) : at(p);
    } else {
        int j = p;
        while (j >= pv && !(y[j] <= high))
            --j;
        if (j >= pv)
            e.high = j == p ? atPeak(y, p, high) : between(y, j, j + 1, high);
        while (j >= pv && !(y[j] <= low))
            --j;
        if (j >= pv)
            e.low = j == p ? atPeak(y, p, low) : between(y, j, j + 1, low);
    }
    return e;
}

// Falling edge from the peak p to the valley nv, likewise.
Edge fallingEdge(TemporalTransitionMode mode, const double *y, int p, int nv, double low, double high)
{
    Edge e;
    if (mode == TransitionFromValley) {
        if (std::isnan(low) || std::isnan(high))
            return e;
        int j = nv - 1;
        while (j >= p && !(y[j] >= low))
            --j;
        e.low = j >= p ? between(y, j, j + 1, low) : at(nv);
        while (j >= p && !(y[j] >= high))
            --j;
        e.high = j >= p ? between(y, j, j + 1, high) : at(p);
    } else {
        int j = p;
        while (j <= nv && !(y[j] <= high))
            ++j;
        if (j <= nv)
            e.high = j == p ? atPeak(y, p, high) : between(y, j - 1, j, high);
        while (j <= nv && !(y[j] <= low))
            ++j;
        if (j <= nv)
            e.low = j == p ? atPeak(y, p, low) : between(y, j - 1, j, low);
    }
    return e;
}

// The crossing's index, -1 when it was not found (an infinite sample or
// level leaves no place between two samples).
double crossingIndex(const Crossing &c)
{
    return c.found ? c.at : -1.0;
}

// The time between two crossings. Crossings extrapolated far along a nearly
// flat segment may lie so far apart that their distance overflows; with no
// time base (dt 0) that is still 0, not inf * 0.
double duration(double a, double b, double dt)
{
    return dt > 0.0 ? std::fabs(a - b) * dt : 0.0;
}

// A crossing's time into a zone field; a crossing not found leaves the field
// as it was (-1 in a fresh zone).
void storeTime(double &field, const Crossing &c, double dt)
{
    if (c.found)
        field = c.at * dt;
}

// The peak-th peak (from 1) and its valleys, looked up in the steps of the
// marks rather than searched for in them, so that measuring every peak of
// a record stays linear in its length.
int peakIndices(const QVector<Step> &steps, int peak, int &previousValley, int &nextValley)
{
    previousValley = -1;
    nextValley = -1;
    if (peak < 1 || peak > steps.size())
        return -1;
    const Step &s = steps.at(peak - 1);
    previousValley = s.previousValley;
    nextValley = s.nextValley;
    return s.peak;
}

} // namespace

void ResponseTimeEditor::responseTime(TemporalTransitionMode mode, int peak, double &rise, double &fall,
                                      ResponseTimeZone *zone) const
{
    rise = 0.0;
    fall = 0.0;
    if (mode != TransitionFromValley && mode != TransitionFromPeak)
        return;
    const Measured m = measured(d.get());
    // Marks of other data (the series changed without a calculation yet)
    // cannot be measured against it.
    if (m.marks.size() != m.data.size())
        return;
    int pv = -1;
    int nv = -1;
    const int p = peakIndices(m.steps, peak, pv, nv);
    if (p < 0)
        return;
    const double dt = m.dt;
    if (zone) {
        zone->zoneStartTime = pv >= 0 ? pv * dt : 0.0;
        zone->zoneEndTime = nv >= 0 ? nv * dt : (m.marks.size() - 1) * dt;
    }
    const double *y = m.data.constData();
    const double g = y[p];
    if (pv >= 0) {
        const double base = y[pv];
        const double low = edgeLevel(m.zoneLower, g, base);
        const double high = edgeLevel(m.zoneUpper, g, base);
        const Edge e = risingEdge(mode, y, pv, p, low, high);
        if (m.series && e.low.found && e.high.found)
            rise = duration(e.high.at, e.low.at, dt);
        if (zone) {
            zone->riseStartLevel = base;
            zone->riseLowLevel = low;
            zone->riseHighLevel = high;
            zone->risePeakLevel = g;
            zone->fallPeakLevel = g;
            storeTime(zone->riseLowTime, e.low, dt);
            storeTime(zone->riseHighTime, e.high, dt);
        }
    }
    if (nv >= 0) {
        const double base = y[nv];
        const double low = edgeLevel(m.zoneLower, g, base);
        const double high = edgeLevel(m.zoneUpper, g, base);
        const Edge e = fallingEdge(mode, y, p, nv, low, high);
        if (m.series && e.low.found && e.high.found)
            fall = duration(e.low.at, e.high.at, dt);
        if (zone) {
            zone->fallEndLevel = base;
            zone->fallLowLevel = low;
            zone->fallHighLevel = high;
            zone->risePeakLevel = g;
            zone->fallPeakLevel = g;
            storeTime(zone->fallLowTime, e.low, dt);
            storeTime(zone->fallHighTime, e.high, dt);
        }
    }
}

void ResponseTimeEditor::manualResponseTime(double time1, double time2, double &responseTime, double &lowTime,
                                            double &highTime) const
{
    responseTime = 0.0;
    lowTime = 0.0;
    highTime = 0.0;
    const Measured m = measured(d.get());
    if (!m.series)
        return;
    const QVector<double> &data = m.data;
    const int n = data.size();
    const int i1 = Temporal::findClosestIndex(m.dt, data, time1);
    const int i2 = Temporal::findClosestIndex(m.dt, data, time2);
    const int a = std::min(i1, i2);
    const int b = std::max(i1, i2);
    if (a < 0 || a >= n || b < 0 || b >= n)
        return;
    const double span = m.seriesMaximum - m.seriesMinimum;
    const double low = m.zoneLower * span + m.seriesMinimum;
    const double high = m.zoneUpper * span + m.seriesMinimum;
    const double *y = data.constData();
    double wLow = -1.0;
    double wHigh = -1.0;
    if (!(PeakValleyTransitions::leastSquaresSlope(data, a, b) < 0.0)) {
        int j = a + 1;
        while (j <= b && !(y[j] >= low))
            ++j;
        if (j > b)
            return;
        if (y[j - 1] <= low)
            wLow = crossingIndex(between(y, j - 1, j, low));
        int k = j;
        while (k <= b && !(y[k] >= high))
            ++k;
        if (k > b)
            return;
        if (y[k - 1] <= high)
            wHigh = crossingIndex(between(y, k - 1, k, high));
    } else {
        int j = b - 1;
        while (j >= a && !(y[j] >= low))
            --j;
        if (j < a)
            return;
        if (y[j + 1] <= low)
            wLow = crossingIndex(between(y, j, j + 1, low));
        int k = j;
        while (k >= a && !(y[k] >= high))
            --k;
        if (k < a)
            return;
        if (y[k + 1] <= high)
            wHigh = crossingIndex(between(y, k, k + 1, high));
    }
    if (wLow < 0.0 || wHigh < 0.0)
        return;
    lowTime = wLow * m.dt;
    highTime = wHigh * m.dt;
    // From the indices: the two times may overflow for an absurd interval,
    // their difference then being no number.
    responseTime = std::fabs(wHigh - wLow) * m.dt;
}

void ResponseTimeEditor::manualResponseTime(double &responseTime, double &lowTime, double &highTime) const
{
    double start = 0.0;
    double end = 0.0;
    {
        StateLock lock(d->state);
        start = d->customRangeStart;
        end = d->customRangeEnd;
    }
    manualResponseTime(start, end, responseTime, lowTime, highTime);
}

int ResponseTimeEditor::findPeakValleyIndices(int peak, int &previousValley, int &nextValley) const
{
    QVector<Step> steps;
    {
        StateLock lock(d->state);
        steps = d->results.steps;
    }
    return peakIndices(steps, peak, previousValley, nextValley);
}

} // namespace Lumetra
