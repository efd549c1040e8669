#include "ResponseTimeEditor_p.h"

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

// The crossing of level on the segment between samples j and next = j +- 1,
// taken from the lower index to the higher whichever way the search runs.
Crossing segment(const double *y, int j, int next, double level)
{
    return between(y, std::min(j, next), std::max(j, next), level);
}

// The edge from the valley v to the peak p: rising for v < p, falling for
// v > p, each searched in the same way with the direction turned.
//
// From the valley (mode 1) a level that no sample of the edge reaches is
// placed at the valley (the lower level) or at the peak (the upper level,
// also when the lower one was not reached): a zone limit above 1 measures
// the time to the peak, and the edge is always measured. A level that is not
// a number is crossed nowhere.
//
// From the peak (mode 2) such a level is not found, and the edge is not
// measured, rather than measured from the first sample of the record.
Edge edge(TemporalTransitionMode mode, const double *y, int v, int p, double low, double high)
{
    Edge e;
    const int dir = p > v ? 1 : -1;
    const int first = std::min(v, p);
    const int last = std::max(v, p);
    const auto inside = [&](int j) { return j >= first && j <= last; };
    if (mode == TransitionFromValley) {
        if (std::isnan(low) || std::isnan(high))
            return e;
        int j = v + dir;
        while (inside(j) && !(y[j] >= low))
            j += dir;
        e.low = inside(j) ? segment(y, j - dir, j, low) : at(v);
        while (inside(j) && !(y[j] >= high))
            j += dir;
        e.high = inside(j) ? segment(y, j - dir, j, high) : at(p);
    } else {
        int j = p;
        while (inside(j) && !(y[j] <= high))
            j -= dir;
        if (inside(j))
            e.high = j == p ? atPeak(y, p, high) : segment(y, j, j + dir, high);
        while (inside(j) && !(y[j] <= low))
            j -= dir;
        if (inside(j))
            e.low = j == p ? atPeak(y, p, low) : segment(y, j, j + dir, low);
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

// The zone fields of one edge.
struct EdgeFields {
    double ResponseTimeZone::*base;
    double ResponseTimeZone::*lowLevel;
    double ResponseTimeZone::*highLevel;
    double ResponseTimeZone::*lowTime;
    double ResponseTimeZone::*highTime;
};

constexpr EdgeFields kRiseFields{&ResponseTimeZone::riseStartLevel, &ResponseTimeZone::riseLowLevel,
                                 &ResponseTimeZone::riseHighLevel, &ResponseTimeZone::riseLowTime,
                                 &ResponseTimeZone::riseHighTime};
constexpr EdgeFields kFallFields{&ResponseTimeZone::fallEndLevel, &ResponseTimeZone::fallLowLevel,
                                 &ResponseTimeZone::fallHighLevel, &ResponseTimeZone::fallLowTime,
                                 &ResponseTimeZone::fallHighTime};

// The time of the edge from the valley v to the peak p, its levels and
// crossings written into the zone's fields of that edge when there is a zone.
double edgeTime(const Measured &m, TemporalTransitionMode mode, int v, int p, ResponseTimeZone *zone,
                const EdgeFields &fields)
{
    const double *y = m.data.constData();
    const double g = y[p];
    const double base = y[v];
    const double low = edgeLevel(m.zoneLower, g, base);
    const double high = edgeLevel(m.zoneUpper, g, base);
    const Edge e = edge(mode, y, v, p, low, high);
    if (zone) {
        zone->*fields.base = base;
        zone->*fields.lowLevel = low;
        zone->*fields.highLevel = high;
        zone->risePeakLevel = g;
        zone->fallPeakLevel = g;
        storeTime(zone->*fields.lowTime, e.low, m.dt);
        storeTime(zone->*fields.highTime, e.high, m.dt);
    }
    return m.series && e.low.found && e.high.found ? duration(e.high.at, e.low.at, m.dt) : 0.0;
}

// Manual measurement: from sample j on, in direction dir within [a, b], the
// first sample at or above level; w becomes where the edge crosses level
// before it, unless the sample before it lies above level. False when no
// sample reaches level.
bool climb(const double *y, int a, int b, int dir, int &j, double level, double &w)
{
    while (j >= a && j <= b && !(y[j] >= level))
        j += dir;
    if (j < a || j > b)
        return false;
    if (y[j - dir] <= level)
        w = crossingIndex(segment(y, j - dir, j, level));
    return true;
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
    if (pv >= 0)
        rise = edgeTime(m, mode, pv, p, zone, kRiseFields);
    if (nv >= 0)
        fall = edgeTime(m, mode, nv, p, zone, kFallFields);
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
    // A rising interval is searched from its start, a falling one from its
    // end, towards the higher level.
    const int dir = PeakValleyTransitions::leastSquaresSlope(data, a, b) < 0.0 ? -1 : 1;
    int j = (dir > 0 ? a : b) + dir;
    if (!climb(y, a, b, dir, j, low, wLow) || !climb(y, a, b, dir, j, high, wHigh))
        return;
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
