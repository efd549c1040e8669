// The response-time editor: its pipeline and results, its signals, and the
// rise and fall times it measures on marked steps.

#include "AddressSpaceLimit.h"
#include "WithoutDebugMessages.h"

#include <lumetra/filters/IDigitalFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>
#include <lumetra/temporal/ResponseTimeEditor.h>
#include <lumetra/temporal/Temporal.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

using namespace Lumetra;

namespace {

using Marks = QVector<TemporalTransitions>;
constexpr TemporalTransitions V = TransitionValley;
constexpr TemporalTransitions P = TransitionPeak;
constexpr TemporalTransitions o = TransitionNone;

// The noise passes report their count as a debug message on every
// calculation; keep them out of the test output.
class Editor : public LumetraTest::WithoutDebugMessages<>
{};

// The worked series: a step up to 100 and back, sampled every millisecond.
QSharedPointer<Temporal> workedSeries()
{
    return QSharedPointer<Temporal>::create(0.001, QVector<double>{0, 0, 10, 20, 100, 100, 20, 0, 0}, 0, 0);
}

QSharedPointer<Temporal> series(double interval, QVector<double> samples)
{
    return QSharedPointer<Temporal>::create(interval, std::move(samples), 0, 0);
}

// Every field of a zone, for comparisons.
std::vector<double> fieldsOf(const ResponseTimeZone &z)
{
    return {z.riseStartLevel, z.riseLowLevel,  z.riseHighLevel, z.risePeakLevel, z.fallEndLevel,
            z.fallLowLevel,   z.fallHighLevel, z.fallPeakLevel, z.riseLowTime,   z.riseHighTime,
            z.fallHighTime,   z.fallLowTime,   z.zoneStartTime, z.zoneEndTime};
}

TEST_F(Editor, MeasuresTheWorkedStepInBothModes)
{
    ResponseTimeEditor editor;
    ASSERT_TRUE(editor.setTemporal(workedSeries()));
    EXPECT_EQ(editor.transitions(), (Marks{V, o, o, o, o, P, o, V, o}));
    EXPECT_EQ(editor.peaks(), 1);
    EXPECT_EQ(editor.valleys(), 2);
    EXPECT_EQ(editor.minimum(), 0.0);
    EXPECT_EQ(editor.maximum(), 100.0);
    EXPECT_EQ(editor.minimumIndex(), 0);
    EXPECT_EQ(editor.maximumIndex(), 4);
    EXPECT_EQ(editor.contrast(), 0.0);

    for (TemporalTransitionMode mode : {TransitionFromValley, TransitionFromPeak}) {
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(mode, 1, rise, fall, &zone);
        EXPECT_NEAR(rise, 0.001875, 1e-15) << mode;
        EXPECT_NEAR(fall, 0.001375, 1e-15) << mode;
        const std::vector<double> expected{0, 10, 90, 100, 0, 10, 90, 100, 0.002, 0.003875, 0.005125, 0.0065, 0, 0.007};
        const std::vector<double> got = fieldsOf(zone);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-12) << "field " << i << ", mode " << mode;
    }

    int previous = 0;
    int next = 0;
    EXPECT_EQ(editor.findPeakValleyIndices(1, previous, next), 5);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(next, 7);
    EXPECT_EQ(editor.findPeakValleyIndices(0, previous, next), -1);
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(editor.correction(0.002), 1.0);
}

TEST_F(Editor, MeasuresNothingForOtherModesAndPeaks)
{
    ResponseTimeEditor editor;
    editor.setTemporal(workedSeries());
    const std::vector<double> untouched = fieldsOf(ResponseTimeZone());
    for (int mode : {0, 3, -1}) {
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(static_cast<TemporalTransitionMode>(mode), 1, rise, fall, &zone);
        EXPECT_EQ(rise + fall, 0.0);
        EXPECT_EQ(fieldsOf(zone), untouched);
    }
    for (int peak : {0, 2, -1, 1000}) {
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(TransitionFromValley, peak, rise, fall, &zone);
        EXPECT_EQ(rise + fall, 0.0);
        EXPECT_EQ(fieldsOf(zone), untouched);
    }
    // Without a zone.
    double rise = 0;
    double fall = 0;
    editor.responseTime(TransitionFromPeak, 1, rise, fall, nullptr);
    EXPECT_NEAR(rise, 0.001875, 1e-15);
}

TEST_F(Editor, PeakWithoutAnEarlierValleyMeasuresOnlyTheFall)
{
    ResponseTimeEditor editor;
    editor.setTemporal(series(0.001, {95, 100, 100, 20, 0, 0}));
    ASSERT_EQ(editor.transitions(), (Marks{o, o, P, o, V, o}));
    double rise = -1;
    double fall = -1;
    ResponseTimeZone zone;
    editor.responseTime(TransitionFromValley, 1, rise, fall, &zone);
    EXPECT_EQ(rise, 0.0);
    EXPECT_NEAR(fall, 0.001375, 1e-15);
    EXPECT_EQ(zone.zoneStartTime, 0.0);
    EXPECT_NEAR(zone.zoneEndTime, 0.004, 1e-15);
    EXPECT_EQ(zone.riseStartLevel, -1.0);
    EXPECT_EQ(zone.riseLowTime, -1.0);
    EXPECT_EQ(zone.fallPeakLevel, 100.0);
}

TEST_F(Editor, ManualMeasurementBetweenTwoTimes)
{
    ResponseTimeEditor editor;
    editor.setTemporal(workedSeries());
    struct Case {
        double time1, time2, response, low, high;
    };
    const Case cases[] = {
        {0.0, 0.004, 0.001875, 0.002, 0.003875},
        {0.004, 0.0, 0.001875, 0.002, 0.003875}, // swapped
        {0.005, 0.008, 0.001375, 0.0065, 0.005125},
        {0.0081, 0.0049, 0.001375, 0.0065, 0.005125},
        {0.0, 0.0, 0, 0, 0},    // one sample: no crossing
        {0.0065, 1.0, 0, 0, 0}, // from the middle of the fall: the low level is crossed first
    };
    for (const Case &c : cases) {
        double response = -1;
        double low = -1;
        double high = -1;
        editor.manualResponseTime(c.time1, c.time2, response, low, high);
        EXPECT_NEAR(response, c.response, 1e-15) << c.time1 << " " << c.time2;
        EXPECT_NEAR(low, c.low, 1e-15) << c.time1 << " " << c.time2;
        EXPECT_NEAR(high, c.high, 1e-15) << c.time1 << " " << c.time2;
    }
    editor.setCustomRange(0.004, 0.0);
    EXPECT_EQ(editor.customRangeStart(), 0.004);
    double response = 0;
    double low = 0;
    double high = 0;
    editor.manualResponseTime(response, low, high);
    EXPECT_NEAR(response, 0.001875, 1e-15);
    editor.clearCustomRange();
    EXPECT_EQ(editor.customRangeStart() + editor.customRangeEnd(), 0.0);

    ResponseTimeEditor empty;
    empty.manualResponseTime(0, 1, response, low, high);
    EXPECT_EQ(response + low + high, 0.0);
}

// A display step: 0, then 100 (1 - exp(-t / tauRise)) from tOn, then an
// exponential decay with tauFall from tOff. The 10 %-90 % time of an
// exponential edge is tau ln 9.
QVector<double> exponentialStep(double rate, double tauRise, double tauFall, double noise, uint32_t seed)
{
    const double tOn = 5 * tauRise;
    const double tOff = tOn + 20 * tauRise;
    const double end = tOff + 20 * tauFall;
    const int n = static_cast<int>(end * rate);
    QVector<double> v(n);
    uint32_t state = seed;
    const double top = 100 * (1 - std::exp(-(tOff - tOn) / tauRise));
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        double y = 0;
        if (t >= tOff)
            y = top * std::exp(-(t - tOff) / tauFall);
        else if (t >= tOn)
            y = 100 * (1 - std::exp(-(t - tOn) / tauRise));
        state = state * 1664525u + 1013904223u;
        v[i] = y + noise * (static_cast<double>(state >> 8) / (1 << 24) * 2 - 1);
    }
    return v;
}

struct StepCase {
    const char *name;
    double rate;
    double tauRise;
    double tauFall;
    double noise; // peak of the uniform noise, in units of the 100 step
    ResponseTimeMode mode;
};

class ExponentialSteps : public LumetraTest::WithoutDebugMessages<testing::TestWithParam<StepCase>>
{};

TEST_P(ExponentialSteps, AgreeWithTheAnalyticTimesWithinASample)
{
    const StepCase &c = GetParam();
    ResponseTimeEditor editor;
    editor.setMode(c.mode);
    editor.setTemporal(series(1.0 / c.rate, exponentialStep(c.rate, c.tauRise, c.tauFall, c.noise, 99u)));
    ASSERT_EQ(editor.peaks(), 1);
    const double expectedRise = c.tauRise * std::log(9.0);
    const double expectedFall = c.tauFall * std::log(9.0);
    for (TemporalTransitionMode mode : {TransitionFromValley, TransitionFromPeak}) {
        double rise = 0;
        double fall = 0;
        editor.responseTime(mode, 1, rise, fall, nullptr);
        EXPECT_NEAR(rise, expectedRise, 1.0 / c.rate) << "mode " << mode;
        EXPECT_NEAR(fall, expectedFall, 1.0 / c.rate) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Editor, ExponentialSteps,
                         testing::Values(StepCase{"clean1kHz", 1000, 0.004, 0.012, 0, ResponseTimeAutomatic},
                                         StepCase{"clean20kHz", 20000, 0.001, 0.0025, 0, ResponseTimeAutomatic},
                                         StepCase{"noisy10kHz", 10000, 0.001, 0.002, 0.1, ResponseTimeAutomatic},
                                         StepCase{"noisy10kHzManual", 10000, 0.002, 0.001, 0.1, ResponseTimeManual}),
                         [](const auto &info) { return std::string(info.param.name); });

// With the pair rule an upper zone limit above 1 is stored; its level lies
// above the peak. The scans from the peak of TransitionFromPeak then stopped
// on the peak itself and interpolated towards the sample beyond it, outside
// the edge (and outside the data for a peak on an end sample).
// From the valley (mode 1) a level that no sample of the edge reaches is
// placed at the valley (the lower level) or at the peak (the upper one), so
// limits outside 0 ... 1 still measure the edge: on the worked step 0.2/1.5
// gives rise 2 ms and fall 1 ms, 1.5/0.8 gives 5 ms and 2 ms. These used to
// measure nothing (rise and fall 0).
TEST_F(Editor, ZoneLimitsBeyondTheStepFallBackToTheTurnsFromTheValley)
{
    struct Case {
        const char *name;
        QVector<double> samples;
        int peak;
        double lower, upper;
        double rise, fall;                           // seconds; 0: no valley on that side
        double riseLow, riseHigh, fallHigh, fallLow; // zone times; -1: not measured
    };
    const QVector<double> worked{0, 0, 10, 20, 100, 100, 20, 0, 0};
    const Case cases[] = {
        {"upperAboveOne", worked, 1, 0.2, 1.5, 0.002, 0.001, 0.003, 0.005, 0.005, 0.006},
        {"lowerAboveOne", worked, 1, 1.5, 0.8, 0.005, 0.002, 0.0, 0.005, 0.005, 0.007},
        // A negative lower limit extrapolates along the segment next to the
        // valley: the fall's lower crossing lies beyond the 9-sample record.
        {"lowerBelowZero", worked, 1, -0.5, 0.8, 0.00375, 0.00425, 0.0, 0.00375, 0.00525, 0.0095},
        {"peakOnLastSample", {0, 100, 0, 0, 50, 100}, 2, 0.2, 1.5, 0.0016, 0.0, 0.0034, 0.005, -1, -1},
        {"peakOnFirstSample", {100, 0, 100, 0, 0}, 1, 0.2, 1.5, 0.0, 0.0008, -1, -1, 0.0, 0.0008},
    };
    for (const Case &c : cases) {
        ResponseTimeEditor editor;
        editor.setTemporal(series(0.001, c.samples));
        editor.setStepResponseZoneLimits(c.lower, c.upper);
        ASSERT_EQ(editor.stepResponseZoneLowerLimit(), c.lower) << c.name;
        ASSERT_EQ(editor.stepResponseZoneUpperLimit(), c.upper) << c.name;
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(TransitionFromValley, c.peak, rise, fall, &zone);
        EXPECT_NEAR(rise, c.rise, 1e-15) << c.name;
        EXPECT_NEAR(fall, c.fall, 1e-15) << c.name;
        EXPECT_NEAR(zone.riseLowTime, c.riseLow, 1e-15) << c.name;
        EXPECT_NEAR(zone.riseHighTime, c.riseHigh, 1e-15) << c.name;
        EXPECT_NEAR(zone.fallHighTime, c.fallHigh, 1e-15) << c.name;
        EXPECT_NEAR(zone.fallLowTime, c.fallLow, 1e-15) << c.name;
    }
}

// From the peak (mode 2) an upper limit above 1 is never reached: the edge is
// not measured (0, its zone times left at -1) rather than measured from the
// start of the record, and the scans read nothing beyond the peak.
TEST_F(Editor, ZoneLimitAboveOneMeasuresNothingFromThePeak)
{
    struct Case {
        const char *name;
        QVector<double> samples;
        int peak;
        Marks marks;
    };
    const Case cases[] = {
        {"interior", {0, 0, 10, 20, 100, 100, 20, 0, 0}, 1, {V, o, o, o, o, P, o, V, o}},
        {"peakOnLastSample", {0, 100, 0, 0, 50, 100}, 2, {V, P, V, o, o, P}},
        {"peakOnFirstSample", {100, 0, 100, 0, 0}, 1, {P, V, P, V, o}},
    };
    for (const Case &c : cases) {
        ResponseTimeEditor editor;
        editor.setTemporal(series(0.001, c.samples));
        ASSERT_EQ(editor.transitions(), c.marks) << c.name;
        editor.setStepResponseZoneLimits(0.2, 1.5);
        ASSERT_EQ(editor.stepResponseZoneUpperLimit(), 1.5);
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(TransitionFromPeak, c.peak, rise, fall, &zone);
        EXPECT_EQ(rise, 0.0) << c.name;
        EXPECT_EQ(fall, 0.0) << c.name;
        EXPECT_EQ(zone.riseHighTime, -1.0) << c.name;
        EXPECT_EQ(zone.fallHighTime, -1.0) << c.name;
    }
}

// A zone upper limit of exactly 1 puts the high level on the peak; computed
// as base + 1 * (peak - base) it may lie one rounding step above the peak.
// It is still crossed on the peak, in both modes.
TEST_F(Editor, ZoneUpperLimitOfOneCrossesOnThePeakDespiteRounding)
{
    // 94.944809399143125 - 10.69 + 10.69 rounds above the peak.
    const double peak = 94.944809399143125;
    const double base = 10.691266857273995;
    ASSERT_GT((peak - base) + base, peak);
    ResponseTimeEditor editor;
    editor.setTemporal(series(0.001, {base, base, 50, peak, 60, base, base}));
    int previous = -1;
    int next = -1;
    ASSERT_EQ(editor.findPeakValleyIndices(1, previous, next), 3);
    editor.setStepResponseZoneUpperLimit(1.0);
    for (TemporalTransitionMode mode : {TransitionFromValley, TransitionFromPeak}) {
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(mode, 1, rise, fall, &zone);
        EXPECT_NEAR(zone.riseHighTime, 0.003, 1e-15) << mode;
        EXPECT_NEAR(zone.fallHighTime, 0.003, 1e-15) << mode;
        EXPECT_GT(rise, 0.0) << mode;
        EXPECT_GT(fall, 0.0) << mode;
    }
}

// A lower limit of exactly 0 and an upper one of exactly 1 put the crossings
// on the valley and on the peak, also for peaks on an end sample.
TEST_F(Editor, ZoneLimitsOfZeroAndOneCrossAtTheTurns)
{
    ResponseTimeEditor editor;
    editor.setTemporal(series(0.001, {100, 0, 100, 0, 0}));
    editor.setStepResponseZoneLimits(0.0, 1.0);
    for (TemporalTransitionMode mode : {TransitionFromValley, TransitionFromPeak}) {
        double rise = -1;
        double fall = -1;
        ResponseTimeZone zone;
        editor.responseTime(mode, 1, rise, fall, &zone);
        EXPECT_NEAR(fall, 0.001, 1e-15) << mode;
        EXPECT_NEAR(zone.fallHighTime, 0.0, 1e-15) << mode;
        EXPECT_NEAR(zone.fallLowTime, 0.001, 1e-15) << mode;
    }
}

TEST_F(Editor, NoiseThresholdFollowsTheMode)
{
    // Turns of 30 on a 100 range: kept below a threshold of 30, removed by
    // half the range.
    QVector<double> samples;
    for (int i = 0; i < 4; ++i)
        samples << 0 << 100 << 70 << 100;
    samples << 0;
    ResponseTimeEditor editor;
    editor.setNoiseLevel(0.2);
    editor.setTemporal(series(0.001, samples));
    const int automatic = editor.peaks();
    editor.setNoiseLevel(0.5);
    EXPECT_EQ(editor.peaks(), automatic); // noiseLevel has no say in mode 0
    editor.setMode(ResponseTimeManual);
    editor.setNoiseLevel(0.2);
    const int manual = editor.peaks();
    EXPECT_GT(manual, automatic);
    editor.setNoiseLevel(0.5);
    EXPECT_EQ(editor.peaks(), automatic);
}

TEST_F(Editor, ManualModeFiltersAndCorrects)
{
    ResponseTimeEditor editor;
    const QSharedPointer<Temporal> step = workedSeries();
    editor.setTemporal(step);
    EXPECT_EQ(editor.filteredData(), step->timeAmplitudes());
    editor.setCurrentFilter(ResponseTimeFilterMovingAverage);
    EXPECT_EQ(editor.filteredData(), step->timeAmplitudes()); // mode 0 filters nothing
    IDigitalFilter *average = editor.filter(ResponseTimeFilterMovingAverage);
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(editor.filter(ResponseTimeFilterNone), nullptr);
    static_cast<MovingAverageFilter *>(average)->setAverage(2);
    editor.setMode(ResponseTimeManual);
    EXPECT_EQ(editor.filteredData(), (QVector<double>{0, 5, 15, 60, 100, 60, 10, 0, 0}));
    // The window of 2 samples at 1000 Hz against a 2.5 ms feature: r = 0.8.
    EXPECT_NEAR(editor.correction(0.0025), 0.781, 1e-12);

    editor.setLevelUpperLimit(0.5);
    editor.setLimitsEnabled(true);
    EXPECT_EQ(editor.filteredData(), (QVector<double>{0, 5, 15, 50, 50, 50, 10, 0, 0}));
    editor.setCurrentFilter(ResponseTimeFilterNone);
    EXPECT_EQ(editor.correction(0.0025), 1.0);
    EXPECT_EQ(editor.filteredData(), (QVector<double>{0, 0, 10, 20, 50, 50, 20, 0, 0}));
}

struct BadInput {
    const char *name;
    double interval;
    QVector<double> samples;
};

class BadSeries : public LumetraTest::WithoutDebugMessages<testing::TestWithParam<BadInput>>
{};

// Every measurement of a bad series is defined: nothing is read outside the
// data (ASan), no time is negative or NaN.
TEST_P(BadSeries, GiveDefinedResults)
{
    const BadInput &c = GetParam();
    for (ResponseTimeMode mode : {ResponseTimeAutomatic, ResponseTimeManual}) {
        ResponseTimeEditor editor;
        editor.setMode(mode);
        editor.setCurrentFilter(ResponseTimeFilterMovingAverage);
        editor.setLimitsEnabled(true);
        editor.setTemporal(series(c.interval, c.samples));
        EXPECT_EQ(editor.transitions().size(), c.samples.size());
        EXPECT_EQ(editor.filteredData().size(), c.samples.size());
        for (int peak = 0; peak <= editor.peaks() + 1; ++peak) {
            for (TemporalTransitionMode tm : {TransitionFromValley, TransitionFromPeak}) {
                double rise = -1;
                double fall = -1;
                ResponseTimeZone zone;
                editor.responseTime(tm, peak, rise, fall, &zone);
                EXPECT_TRUE(rise >= 0 && fall >= 0) << c.name << " " << rise << " " << fall;
                EXPECT_FALSE(std::isnan(zone.zoneEndTime));
            }
        }
        double response = -1;
        double low = -1;
        double high = -1;
        editor.manualResponseTime(0, 1e9, response, low, high);
        EXPECT_TRUE(response >= 0) << c.name;
        EXPECT_FALSE(std::isnan(editor.correction(1.0)));
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Editor, BadSeries,
                         testing::Values(BadInput{"empty", 0.001, {}}, BadInput{"oneSample", 0.001, {5}},
                                         BadInput{"zeroInterval", 0.0, {0, 0, 10, 20, 100, 100, 20, 0, 0}},
                                         BadInput{"negativeInterval", -0.001, {0, 0, 10, 20, 100, 100, 20, 0, 0}},
                                         BadInput{"nanInterval", kNaN, {0, 0, 10, 20, 100, 100, 20, 0, 0}},
                                         BadInput{"nanSamples", 0.001, {kNaN, 0, 10, kNaN, 100, 100, 20, 0, kNaN}},
                                         BadInput{"allNaN", 0.001, {kNaN, kNaN, kNaN}},
                                         BadInput{"infiniteSamples", 0.001, {0, kInf, 10, 20, -kInf, 100, 20, 0, 0}},
                                         // Thresholds at infinity: no crossing lies between two samples.
                                         BadInput{"infiniteMaximum", 0.001, {0, 1, kInf, 3, 0, 0}},
                                         BadInput{"hugeInterval", 1e308, {0, 0, 10, 20, 100, 100, 20, 0, 0}},
                                         BadInput{"flat", 0.001, {0.1, 0.1, 0.1, 0.1}},
                                         BadInput{"huge", 0.001, {1e308, -1e308, 1e308, -1e308, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Editor, SmallAndOddSeries)
{
    ResponseTimeEditor editor;
    editor.setTemporal(series(0.001, {5}));
    EXPECT_EQ(editor.minimum(), 0.0);
    EXPECT_EQ(editor.maximum(), 0.0);
    EXPECT_EQ(editor.minimumIndex(), -1);
    EXPECT_EQ(editor.maximumIndex(), -1);
    EXPECT_EQ(editor.transitions(), Marks{o});
    EXPECT_EQ(editor.peaks() + editor.valleys(), 0);

    // A NaN sample first must not stand as both extremes.
    editor.setTemporal(series(0.001, {kNaN, 3, 1, 7, kNaN}));
    EXPECT_EQ(editor.minimum(), 1.0);
    EXPECT_EQ(editor.maximum(), 7.0);
    EXPECT_EQ(editor.minimumIndex(), 2);
    EXPECT_EQ(editor.maximumIndex(), 3);

    // Times need a positive interval: with a negative one they stay 0.
    editor.setTemporal(series(-0.001, {0, 0, 10, 20, 100, 100, 20, 0, 0}));
    double rise = -1;
    double fall = -1;
    ResponseTimeZone zone;
    editor.responseTime(TransitionFromValley, 1, rise, fall, &zone);
    EXPECT_EQ(rise, 0.0);
    EXPECT_EQ(fall, 0.0);
    EXPECT_EQ(zone.zoneEndTime, 0.0);
    EXPECT_EQ(zone.riseHighLevel, 90.0); // the levels are still measured

    // Letting go of the series lets go of its results.
    editor.setTemporal(QSharedPointer<Temporal>());
    EXPECT_TRUE(editor.filteredData().isEmpty());
    EXPECT_TRUE(editor.transitions().isEmpty());
    EXPECT_EQ(editor.peaks(), 0);
    EXPECT_EQ(editor.maximumIndex(), -1);
}

// ---- signals ----------------------------------------------------------------

// Records the editor's signals in the order they come, as letters:
// T temporalChanged, C calculationsChanged, M modeChanged, P propertyChanged,
// Z zoneChanged. QSignalSpy counts each of them besides.
class SignalLog
{
public:
    explicit SignalLog(ResponseTimeEditor &editor)
        : m_temporal(&editor, &ResponseTimeEditor::temporalChanged)
        , m_calculations(&editor, &ResponseTimeEditor::calculationsChanged)
        , m_mode(&editor, &ResponseTimeEditor::modeChanged)
        , m_property(&editor, &ResponseTimeEditor::propertyChanged)
        , m_zone(&editor, &ResponseTimeEditor::zoneChanged)
    {
        QObject::connect(&editor, &ResponseTimeEditor::temporalChanged, [this] { m_order += 'T'; });
        QObject::connect(&editor, &ResponseTimeEditor::calculationsChanged, [this] { m_order += 'C'; });
        QObject::connect(&editor, &ResponseTimeEditor::modeChanged, [this] { m_order += 'M'; });
        QObject::connect(&editor, &ResponseTimeEditor::propertyChanged, [this] { m_order += 'P'; });
        QObject::connect(&editor, &ResponseTimeEditor::zoneChanged, [this] { m_order += 'Z'; });
    }

    // The order, checked against the spies' counts.
    std::string order() const
    {
        const auto letters = [&](char c) { return static_cast<int>(std::count(m_order.begin(), m_order.end(), c)); };
        EXPECT_EQ(m_temporal.count(), letters('T'));
        EXPECT_EQ(m_calculations.count(), letters('C'));
        EXPECT_EQ(m_mode.count(), letters('M'));
        EXPECT_EQ(m_property.count(), letters('P'));
        EXPECT_EQ(m_zone.count(), letters('Z'));
        return m_order;
    }
    const QSignalSpy &zone() const { return m_zone; }

private:
    std::string m_order;
    QSignalSpy m_temporal;
    QSignalSpy m_calculations;
    QSignalSpy m_mode;
    QSignalSpy m_property;
    QSignalSpy m_zone;
};

struct SignalCase {
    const char *name;
    std::function<void(ResponseTimeEditor &)> act;
    const char *expected;
    bool autoUpdate = true;
};

class Signals : public LumetraTest::WithoutDebugMessages<testing::TestWithParam<SignalCase>>
{};

// Every row starts from an editor holding the worked series with its
// results, so a calculation emits calculationsChanged twice: once giving up
// the earlier results and once with the new ones.
TEST_P(Signals, ComeInOrder)
{
    const SignalCase &c = GetParam();
    ResponseTimeEditor editor;
    editor.setTemporal(workedSeries());
    editor.setAutoUpdate(c.autoUpdate);
    SignalLog log(editor);
    c.act(editor);
    EXPECT_EQ(log.order(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, Signals,
    testing::Values(
        SignalCase{"noiseLevel", [](ResponseTimeEditor &e) { e.setNoiseLevel(0.1); }, "PCC"},
        SignalCase{"noiseLevelMaximum", [](ResponseTimeEditor &e) { e.setNoiseLevel(0.9); }, "PCC"},
        SignalCase{"noiseLevelAbove", [](ResponseTimeEditor &e) { e.setNoiseLevel(0.95); }, ""},
        SignalCase{"noiseLevelNaN", [](ResponseTimeEditor &e) { e.setNoiseLevel(kNaN); }, ""},
        SignalCase{"noiseLevelSame", [](ResponseTimeEditor &e) { e.setNoiseLevel(e.noiseLevel()); }, ""},
        SignalCase{"slide", [](ResponseTimeEditor &e) { e.setSlide(20); }, "PCC"},
        SignalCase{"slideAbove", [](ResponseTimeEditor &e) { e.setSlide(21); }, ""},
        SignalCase{"slideBelow", [](ResponseTimeEditor &e) { e.setSlide(1); }, ""},
        SignalCase{"slideSame", [](ResponseTimeEditor &e) { e.setSlide(2); }, ""},
        SignalCase{"levelLower", [](ResponseTimeEditor &e) { e.setLevelLowerLimit(0.2); }, "PTCC"},
        SignalCase{"levelLowerAbove", [](ResponseTimeEditor &e) { e.setLevelLowerLimit(1.5); }, ""},
        SignalCase{"levelLowerNoUpdate", [](ResponseTimeEditor &e) { e.setLevelLowerLimit(0.2); }, "P", false},
        SignalCase{"levelUpper", [](ResponseTimeEditor &e) { e.setLevelUpperLimit(0.8); }, "PTCC"},
        SignalCase{"levelUpperSame", [](ResponseTimeEditor &e) { e.setLevelUpperLimit(1.0); }, ""},
        SignalCase{"limitsEnabled", [](ResponseTimeEditor &e) { e.setLimitsEnabled(true); }, "PTCC"},
        SignalCase{"limitsEnabledNoUpdate", [](ResponseTimeEditor &e) { e.setLimitsEnabled(true); }, "P", false},
        SignalCase{"limitsEnabledSame", [](ResponseTimeEditor &e) { e.setLimitsEnabled(false); }, ""},
        SignalCase{"mode", [](ResponseTimeEditor &e) { e.setMode(ResponseTimeManual); }, "MTCC"},
        SignalCase{"modeNoUpdate", [](ResponseTimeEditor &e) { e.setMode(ResponseTimeManual); }, "MTCC", false},
        SignalCase{"modeSame", [](ResponseTimeEditor &e) { e.setMode(ResponseTimeAutomatic); }, ""},
        SignalCase{"filter", [](ResponseTimeEditor &e) { e.setCurrentFilter(ResponseTimeFilterMovingAverage); },
                   "TCC"},
        SignalCase{"filterNoUpdate",
                   [](ResponseTimeEditor &e) { e.setCurrentFilter(ResponseTimeFilterMovingAverage); }, "", false},
        SignalCase{"zoneEnabled", [](ResponseTimeEditor &e) { e.setStepResponseZoneEnabled(false); }, "PC"},
        SignalCase{"zoneEnabledSame", [](ResponseTimeEditor &e) { e.setStepResponseZoneEnabled(true); }, ""},
        SignalCase{"zoneLower", [](ResponseTimeEditor &e) { e.setStepResponseZoneLowerLimit(0.2); }, "PC"},
        SignalCase{"zoneLowerAbove", [](ResponseTimeEditor &e) { e.setStepResponseZoneLowerLimit(1.5); }, ""},
        SignalCase{"zoneUpper", [](ResponseTimeEditor &e) { e.setStepResponseZoneUpperLimit(0.8); }, "PC"},
        SignalCase{"zoneUpperSame", [](ResponseTimeEditor &e) { e.setStepResponseZoneUpperLimit(0.9); }, ""},
        SignalCase{"zoneLimits", [](ResponseTimeEditor &e) { e.setStepResponseZoneLimits(0.2, 5); }, "PC"},
        SignalCase{"zoneLimitsUpperOnly", [](ResponseTimeEditor &e) { e.setStepResponseZoneLimits(0.1, 0.8); }, "PC"},
        SignalCase{"zoneLimitsRefused", [](ResponseTimeEditor &e) { e.setStepResponseZoneLimits(0.1, 1.5); }, ""},
        SignalCase{"customRange", [](ResponseTimeEditor &e) { e.setCustomRange(0.001, 0.002); }, ""},
        SignalCase{"setZone", [](ResponseTimeEditor &e) { e.setZone(ResponseTimeZone()); }, "Z"},
        SignalCase{"update", [](ResponseTimeEditor &e) { e.update(); }, "TCC"},
        SignalCase{"updateNoAutoUpdate", [](ResponseTimeEditor &e) { e.update(); }, "TCC", false},
        SignalCase{"sameSeries", [](ResponseTimeEditor &e) { EXPECT_FALSE(e.setTemporal(e.temporal())); }, "C"},
        SignalCase{"newSeries", [](ResponseTimeEditor &e) { EXPECT_TRUE(e.setTemporal(workedSeries())); }, "TCC"},
        SignalCase{"newSeriesNoUpdate", [](ResponseTimeEditor &e) { EXPECT_TRUE(e.setTemporal(workedSeries())); },
                   "", false},
        SignalCase{"resetAtDefaults", [](ResponseTimeEditor &e) { e.reset(); }, ""},
        SignalCase{"reset",
                   [](ResponseTimeEditor &e) {
                       e.setNoiseLevel(0.2);
                       e.setLevelLowerLimit(0.1);
                       e.setSlide(5);
                       e.setMode(ResponseTimeManual);
                       e.setCurrentFilter(ResponseTimeFilterMovingAverage);
                       e.setLevelUpperLimit(0.9);
                       e.setStepResponseZoneLimits(0.3, 0.7);
                       e.setLimitsEnabled(true);
                       e.setAutoUpdate(true);
                       SignalLog log(e);
                       e.reset();
                       // noise, lower level, slide, mode, filter; the rest silently.
                       EXPECT_EQ(log.order(), "PCC" "PTCC" "PCC" "MTCC" "TCC");
                   },
                   "PCC" "PTCC" "PCC" "MTCC" "TCC" "PTCC" "PC" "PTCC" "PCC" "PTCC" "PCC" "MTCC" "TCC"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Editor, SetTemporalTwiceWithTheSamePointer)
{
    ResponseTimeEditor editor;
    const QSharedPointer<Temporal> step = workedSeries();
    SignalLog log(editor);
    EXPECT_TRUE(editor.setTemporal(step));
    EXPECT_FALSE(editor.setTemporal(step));
    // The first calculation had no earlier results to give up.
    EXPECT_EQ(log.order(), "TCC");
    EXPECT_EQ(editor.temporal(), step);
}

TEST_F(Editor, WithoutAutoUpdateTheSeriesWaitsForUpdate)
{
    ResponseTimeEditor editor;
    editor.setAutoUpdate(false);
    SignalLog log(editor);
    EXPECT_TRUE(editor.setTemporal(workedSeries()));
    EXPECT_EQ(log.order(), "");
    EXPECT_TRUE(editor.filteredData().isEmpty());
    EXPECT_EQ(editor.peaks(), 0);
    editor.update();
    EXPECT_EQ(log.order(), "TC");
    EXPECT_EQ(editor.peaks(), 1);
}

TEST_F(Editor, ResetRestoresTheDefaults)
{
    ResponseTimeEditor editor;
    editor.setTemporal(workedSeries());
    editor.setNoiseLevel(0.3);
    editor.setSlide(7);
    editor.setLevelLowerLimit(0.25);
    editor.setLevelUpperLimit(0.75);
    editor.setLimitsEnabled(true);
    editor.setMode(ResponseTimeManual);
    editor.setCurrentFilter(ResponseTimeFilterMovingAverage);
    static_cast<MovingAverageFilter *>(editor.filter(ResponseTimeFilterMovingAverage))->setAverage(9);
    editor.setStepResponseZoneEnabled(false);
    editor.setStepResponseZoneLimits(0.3, 0.6);
    editor.reset();
    EXPECT_EQ(editor.noiseLevel(), 0.05);
    EXPECT_EQ(editor.slide(), 2);
    EXPECT_EQ(editor.levelLowerLimit(), 0.0);
    EXPECT_EQ(editor.levelUpperLimit(), 1.0);
    EXPECT_FALSE(editor.isLimitsEnabled());
    EXPECT_EQ(editor.mode(), ResponseTimeAutomatic);
    EXPECT_EQ(editor.currentFilter(), ResponseTimeFilterNone);
    EXPECT_EQ(static_cast<MovingAverageFilter *>(editor.filter(ResponseTimeFilterMovingAverage))->average(), 5);
    EXPECT_TRUE(editor.isStepResponseZoneEnabled());
    EXPECT_EQ(editor.stepResponseZoneLowerLimit(), 0.1);
    EXPECT_EQ(editor.stepResponseZoneUpperLimit(), 0.9);
    EXPECT_EQ(editor.peaks(), 1); // recomputed by the last step that ran the pipeline
}

TEST_F(Editor, BoundsAndDefaults)
{
    ResponseTimeEditor editor;
    EXPECT_EQ(ResponseTimeEditor::defaultNoiseLevel(), 0.05);
    EXPECT_EQ(editor.minimumNoiseLevel(), 0.0);
    EXPECT_EQ(editor.maximumNoiseLevel(), 0.9);
    EXPECT_EQ(editor.minimumLevel(), 0.0);
    EXPECT_EQ(editor.maximumLevel(), 1.0);
    EXPECT_EQ(editor.minimumSlide(), 2);
    EXPECT_EQ(editor.maximumSlide(), 20);
    EXPECT_EQ(editor.noiseLevel(), 0.05);
    EXPECT_EQ(editor.slide(), 2);
    EXPECT_FALSE(editor.isLimitsEnabled());
    EXPECT_TRUE(editor.isStepResponseZoneEnabled());
    EXPECT_EQ(editor.stepResponseZoneLowerLimit(), 0.1);
    EXPECT_EQ(editor.stepResponseZoneUpperLimit(), 0.9);
    EXPECT_EQ(editor.minimumIndex(), -1);
    EXPECT_TRUE(editor.temporal().isNull());
    EXPECT_EQ(editor.contrast(), 0.0);
    editor.update(); // no series: nothing to do, nothing breaks
    EXPECT_EQ(editor.peaks(), 0);
    EXPECT_EQ(QCoreApplication::instance(), nullptr); // all of this without an application object
}

TEST_F(Editor, MetaObjectListsSignalsThenSlotsAndNoProperties)
{
    const QMetaObject &meta = ResponseTimeEditor::staticMetaObject;
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(methods,
              (QStringList{QStringLiteral("temporalChanged()"), QStringLiteral("calculationsChanged()"),
                           QStringLiteral("modeChanged()"), QStringLiteral("propertyChanged()"),
                           QStringLiteral("zoneChanged(Lumetra::ResponseTimeZone)"),
                           QStringLiteral("setStepResponseZoneEnabled(bool)"),
                           QStringLiteral("setStepResponseZoneLimits(double,double)"), QStringLiteral("reset()")}));
    EXPECT_EQ(meta.method(meta.methodOffset() + 4).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(meta.method(meta.methodOffset() + 5).methodType(), QMetaMethod::Slot);
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

TEST_F(Editor, ZoneTravelsThroughAQueuedConnection)
{
    // Posted events are delivered only with an application object; the
    // editor itself needs none.
    int argc = 1;
    char name[] = "lumetra_temporal_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    ResponseTimeEditor editor;
    EXPECT_NE(QMetaType::type("Lumetra::ResponseTimeZone"), 0);
    QObject receiver;
    double received = 0;
    QObject::connect(
        &editor, &ResponseTimeEditor::zoneChanged, &receiver,
        [&](const ResponseTimeZone &zone) { received = zone.riseHighTime; }, Qt::QueuedConnection);
    // The slots are invokable by name, queued too.
    EXPECT_TRUE(QMetaObject::invokeMethod(&editor, "setStepResponseZoneLimits", Qt::QueuedConnection,
                                          Q_ARG(double, 0.25), Q_ARG(double, 0.75)));
    SignalLog log(editor);
    ResponseTimeZone zone;
    zone.riseHighTime = 0.125;
    editor.setZone(zone);
    EXPECT_EQ(received, 0.0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(received, 0.125);
    EXPECT_EQ(editor.stepResponseZoneLowerLimit(), 0.25);
    EXPECT_EQ(log.order(), "ZPC");
    ASSERT_EQ(log.zone().count(), 1);
    EXPECT_EQ(log.zone().at(0).at(0).value<ResponseTimeZone>().riseHighTime, 0.125);
}

// A calculation emits calculationsChanged once with the earlier counts and
// marks given up, then once with the new ones. Both emissions used to come
// after the new results were stored, so the first already read 1, 2, 9.
TEST_F(Editor, FirstCalculationsChangedReadsTheClearedResults)
{
    ResponseTimeEditor editor;
    editor.setTemporal(workedSeries());
    ASSERT_EQ(editor.peaks(), 1);
    std::vector<std::vector<int>> seen;
    QObject::connect(&editor, &ResponseTimeEditor::calculationsChanged, [&] {
        seen.push_back({editor.peaks(), editor.valleys(), int(editor.transitions().size())});
    });
    editor.update();
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 0, 0}, {1, 2, 9}}));
    int previous = 0;
    int next = 0;
    seen.clear();
    QObject::connect(&editor, &ResponseTimeEditor::calculationsChanged,
                     [&] { seen.push_back({editor.findPeakValleyIndices(1, previous, next)}); });
    editor.setSlide(3);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], std::vector<int>{-1}); // no marks: no peak to find
    EXPECT_EQ(seen[3], std::vector<int>{editor.findPeakValleyIndices(1, previous, next)});
    EXPECT_GE(seen[3][0], 0);
}

// A slot connected directly may call back into the editor from inside a
// signal: no lock is held while signals are emitted.
TEST_F(Editor, SlotsMayCallBackIntoTheEditor)
{
    ResponseTimeEditor editor;
    int peaksSeen = -1;
    bool again = true;
    QObject::connect(&editor, &ResponseTimeEditor::calculationsChanged, [&] {
        peaksSeen = editor.peaks();
        if (again) {
            again = false;
            editor.setSlide(3);
        }
    });
    QObject::connect(&editor, &ResponseTimeEditor::temporalChanged, [&] { (void)editor.filteredData(); });
    editor.setTemporal(workedSeries());
    EXPECT_EQ(editor.slide(), 3);
    EXPECT_EQ(peaksSeen, 1);
}

// An exception from a connected slot does not leave the library, and the
// setter's work is done all the same.
TEST_F(Editor, ThrowingSlotsStayInside)
{
    ResponseTimeEditor editor;
    editor.setTemporal(workedSeries());
    QObject::connect(&editor, &ResponseTimeEditor::propertyChanged, [] { throw std::runtime_error("slot"); });
    QObject::connect(&editor, &ResponseTimeEditor::calculationsChanged, [] { throw std::bad_alloc(); });
    QObject::connect(&editor, &ResponseTimeEditor::zoneChanged, [] { throw 1; });
    EXPECT_NO_THROW(editor.setSlide(3));
    EXPECT_EQ(editor.slide(), 3);
    EXPECT_EQ(editor.peaks(), 1);
    EXPECT_NO_THROW(editor.update());
    EXPECT_NO_THROW(editor.setZone(ResponseTimeZone()));
    EXPECT_NO_THROW(editor.reset());
    EXPECT_EQ(editor.slide(), 2);
}

// ---- size and memory --------------------------------------------------------

QVector<double> squareSteps(int n, int period)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = (i / (period / 2)) % 2 ? 100.0 - 0.5 * (i % 7) : 0.5 * (i % 5);
    return v;
}

// 10^7 samples in manual mode with both filters finish, and the editor needs
// no more than three copies of the series beside the caller's (the series
// holds its samples and its time axis): the filtered series, the copy a
// filter makes of it, and the marks at half a copy each, old and new.
TEST_F(Editor, TenMillionSamplesFitInThreeCopies)
{
    constexpr int kSamples = 10000000;
    constexpr int kPeriod = 100000;
    const QSharedPointer<Temporal> big = series(1e-5, squareSteps(kSamples, kPeriod));
    ResponseTimeEditor editor;
    editor.setAutoUpdate(false);
    editor.setTemporal(big);
    editor.setMode(ResponseTimeManual);
    editor.setCurrentFilter(ResponseTimeFilterMovingAverage);
    editor.setLimitsEnabled(true);
    editor.setLevelUpperLimit(0.99);
    {
        const size_t copy = sizeof(double) * kSamples;
        AddressSpaceLimit limit(3 * copy + (64u << 20));
        editor.update();
        editor.setSlide(3); // a second calculation over the first one's results
    }
    EXPECT_EQ(editor.filteredData().size(), kSamples);
    EXPECT_EQ(editor.transitions().size(), kSamples);
    EXPECT_EQ(editor.peaks(), kSamples / kPeriod);
    double rise = 0;
    double fall = 0;
    editor.responseTime(TransitionFromValley, 50, rise, fall, nullptr);
    EXPECT_GT(rise, 0.0);
    EXPECT_GT(fall, 0.0);
}

// When memory runs out inside the pipeline nothing escapes, the lock is
// released, and the results stay defined; with memory back the next update
// gives the full results.
TEST_F(Editor, MemoryRunningOutLeavesDefinedResults)
{
    if (!AddressSpaceLimit::available())
        GTEST_SKIP() << "the address-space limit is not available in this build";
    const QSharedPointer<Temporal> big = series(1e-4, squareSteps(2000000, 20000));
    ResponseTimeEditor editor;
    editor.setAutoUpdate(false);
    editor.setTemporal(big);
    editor.setMode(ResponseTimeManual);
    editor.setCurrentFilter(ResponseTimeFilterMovingAverage);
    editor.setLimitsEnabled(true);
    {
        AddressSpaceLimit limit(1u << 20);
        if (!limit.active())
            GTEST_SKIP() << "could not limit the address space";
        editor.update();
        editor.update();
    }
    EXPECT_TRUE(editor.transitions().isEmpty() || editor.transitions().size() == big->size());
    editor.update();
    EXPECT_EQ(editor.transitions().size(), big->size());
    EXPECT_EQ(editor.peaks(), 100);
}

} // namespace
