// Time-domain flicker metrics, the synthetic waveforms, the static formulas
// and the value semantics of Flicker.

#include <lumetra/temporal/Flicker.h>

#include <QByteArray>
#include <QDataStream>
#include <QVariant>
#include <QVector>

#include <gtest/gtest.h>

#include "AddressSpaceLimit.h"
#include "StreamTestSupport.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

using Lumetra::Flicker;
using Lumetra::Temporal;
using Lumetra::TemporalSimulationType;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Flicker has its own isSimilar beside the base's.
[[maybe_unused]] constexpr bool (Flicker::*kIsSimilar)(const Flicker &) const = &Flicker::isSimilar;
[[maybe_unused]] constexpr bool (Temporal::*kIsSimilarBase)(const Temporal &) const = &Flicker::isSimilar;

QVector<double> sine(int n, double periods, double level, double amplitude)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = level + amplitude * std::sin(2 * kPi * periods * i / n);
    return v;
}

// The continuous waveforms give these flicker indices (area above the mean
// over the total area): 1/pi for a full-swing sine, 1/4 for a triangle, 1/2
// for a square wave; the sampled records come close to them.
struct SimulationCase {
    const char *name;
    TemporalSimulationType type;
    int size;
    double rate;
    double frequencyLow, frequencyHigh;
    double percentFlicker, percentFlickerTolerance;
    double flickerIndex, flickerIndexTolerance;
    double modulation, modulationTolerance;
};

class FlickerSimulation : public testing::TestWithParam<SimulationCase>
{};

TEST_P(FlickerSimulation, GivesTheExpectedMetrics)
{
    const SimulationCase &c = GetParam();
    const Flicker f = Flicker::simulate(c.type);
    ASSERT_EQ(f.size(), c.size);
    // The interval is 1 / rate as a single-precision value, widened.
    EXPECT_EQ(f.samplingInterval(), static_cast<double>(1.0f / static_cast<float>(c.rate)));
    EXPECT_NE(f.samplingInterval(), 1.0 / c.rate);
    EXPECT_EQ(f.minimumAmplitudeLimit(), 0.0);
    EXPECT_EQ(f.maximumAmplitudeLimit(), c.type == Lumetra::SimulationPulse ? 100.0 : 50.0);
    EXPECT_EQ(f.maximumflickerSearchFrequency(), 0.0);
    EXPECT_GE(f.flickerFrequency(), c.frequencyLow);
    EXPECT_LE(f.flickerFrequency(), c.frequencyHigh);
    EXPECT_NEAR(f.percentFlicker(), c.percentFlicker, c.percentFlickerTolerance);
    EXPECT_NEAR(f.flickerIndex(), c.flickerIndex, c.flickerIndexTolerance);
    EXPECT_NEAR(f.flickerModulationAmplitude(), c.modulation, c.modulationTolerance);
    EXPECT_EQ(f.status(), Flicker::FlickerStatusOk);
}

INSTANTIATE_TEST_SUITE_P(
    Flicker, FlickerSimulation,
    testing::Values(
        // The half-area estimate spans the pulse's harmonics (bin 1.66), and
        // its one cycle [0, 38.5] holds only the value 100.
        SimulationCase{"pulse", Lumetra::SimulationPulse, 64, 960, 24.85, 24.95, 0, 1e-12, 0.5, 1e-12, 0, 1e-12},
        // Three periods: 120 Hz, weighted 0.01; DC modulation 200 gives 2.
        SimulationCase{"sine", Lumetra::SimulationSine, 1024, 40960, 119.5, 119.6, 100, 1e-3, 1 / kPi, 5e-3, 2.0, 1e-3},
        SimulationCase{"cosine", Lumetra::SimulationCosine, 1024, 40960, 119.5, 119.6, 100, 1e-3, 1 / kPi, 5e-3, 2.0,
                       1e-3},
        SimulationCase{"square", Lumetra::SimulationSquare, 1024, 40960, 119.5, 119.7, 100, 1e-12, 0.5, 1e-12, 2.0,
                       1e-3},
        SimulationCase{"triangle", Lumetra::SimulationTriangle, 1024, 40960, 119.5, 119.6, 100, 0.25, 0.25, 5e-3, 2.0,
                       0.01}),
    [](const testing::TestParamInfo<SimulationCase> &info) { return std::string(info.param.name); });

TEST(Flicker, SimulatedShapes)
{
    const QVector<double> pulse = Flicker::simulate(Lumetra::SimulationPulse).timeAmplitudes();
    EXPECT_EQ(pulse[47], 100.0);
    EXPECT_EQ(pulse[48], 0.0);
    EXPECT_EQ(pulse[63], 0.0);
    const QVector<double> square = Flicker::simulate(Lumetra::SimulationSquare).timeAmplitudes();
    const QVector<double> triangle = Flicker::simulate(Lumetra::SimulationTriangle).timeAmplitudes();
    // u = i * 6 / 1024 crosses 0.5 between samples 85 and 86.
    EXPECT_EQ(square[0], 100.0);
    EXPECT_EQ(square[85], 100.0);
    EXPECT_EQ(square[86], 0.0);
    EXPECT_EQ(triangle[0], 50.0);
    EXPECT_NEAR(triangle[85], 99.8046875, 1e-12);
    EXPECT_NEAR(triangle[86], 99.609375, 1e-12);
    const QVector<double> sineSamples = Flicker::simulate(Lumetra::SimulationSine).timeAmplitudes();
    EXPECT_NEAR(sineSamples[1], 50 + 50 * std::sin(6 * kPi / 1024), 1e-12);
}

TEST(Flicker, UnknownSimulationIsEmpty)
{
    for (int type : {-1, 5, 1000}) {
        const Flicker f = Flicker::simulate(static_cast<TemporalSimulationType>(type));
        EXPECT_TRUE(f.isEmpty()) << type;
        EXPECT_EQ(f.size(), 0);
        EXPECT_EQ(f.samplingInterval(), 0.0);
        EXPECT_TRUE(f.frequencyAmplitudes().isEmpty());
    }
}

// One whole period: the flicker frequency sits just below bin 1, so not one
// whole cycle of it fits.
TEST(Flicker, LessThanOneCycleIsReported)
{
    const Flicker f(1.0 / 1000, sine(1000, 1, 50, 40), 0, 100, 0);
    EXPECT_GT(f.flickerFrequency(), 0.9);
    EXPECT_LT(f.cycleCount(f.flickerFrequency()), 1.0);
    EXPECT_EQ(f.status(), Flicker::FlickerStatusNoCycles);
    EXPECT_EQ(f.percentFlicker(), 0.0);
    EXPECT_EQ(f.flickerIndex(), 0.0);
}

// Partial modulation: 100 (max - min) / (max + min) for percent flicker; the
// peak modulation 100 (max - min) / max is 40 here, above the threshold of 13
// once weighted by 1 (a 10 Hz tone), so it is what the modulation reports.
TEST(Flicker, PartialModulationAtLowFrequency)
{
    const Flicker f(1.0 / 1000, sine(1000, 10, 50, 10), 0, 100, 0);
    EXPECT_NEAR(f.flickerFrequency(), 10, 0.02);
    EXPECT_NEAR(f.percentFlicker(), 20, 1e-3);
    EXPECT_NEAR(f.flickerModulationAmplitude(), 100 * 20.0 / 60, 1e-3);
    EXPECT_EQ(f.status(), Flicker::FlickerStatusOk);
}

// Four cycles of 4 Hz in 1024 samples at 1024 Hz, cycle c riding 10c higher:
// each cycle has its own percent flicker 100 * 40 / (50 + 10c).
struct CycleCase {
    const char *name;
    int cycle;
    int evaluated;
};

class FlickerSingleCycle : public testing::TestWithParam<CycleCase>
{};

Flicker steppedCycles()
{
    QVector<double> v(1024);
    for (int i = 0; i < v.size(); ++i)
        v[i] = 50 + 10 * (i / 256) + 40 * std::sin(2 * kPi * 4 * i / 1024);
    return Flicker(1.0 / 1024, v, 0, 100, 0);
}

TEST_P(FlickerSingleCycle, OutsideIndicesTakeTheMiddleCycle)
{
    const Flicker f = steppedCycles();
    ASSERT_EQ(f.cycleCount(4), 4.0);
    const double expected = 100 * 40.0 / (50 + 10 * GetParam().evaluated);
    EXPECT_NEAR(f.percentFlicker(4, GetParam().cycle, 0), expected, 1e-9);
    EXPECT_EQ(f.averageArea(4, GetParam().cycle), f.averageArea(4, GetParam().evaluated));
    EXPECT_EQ(f.flickerIndex(4, GetParam().cycle, 0), f.flickerIndex(4, GetParam().evaluated, 0));
    EXPECT_NEAR(f.averageArea(4, GetParam().cycle), 50 + 10 * GetParam().evaluated, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Flicker, FlickerSingleCycle,
                         testing::Values(CycleCase{"first", 0, 0}, CycleCase{"last", 3, 3},
                                         CycleCase{"negative", -1, 2}, CycleCase{"far_past", 1000, 2},
                                         CycleCase{"equal_to_whole_count", 4, 2}, CycleCase{"int_max", INT_MAX, 2},
                                         CycleCase{"int_min", INT_MIN, 2}),
                         [](const testing::TestParamInfo<CycleCase> &info) { return std::string(info.param.name); });

// A ramp 0 ... 9 at 1 Hz with 3.75 cycles: a cycle spans 2.67 samples and
// ends between samples, so its interpolated end value weighs its fraction in
// the average area.
TEST(Flicker, SingleCycleEndsBetweenSamples)
{
    QVector<double> ramp(10);
    for (int i = 0; i < ramp.size(); ++i)
        ramp[i] = i;
    const Flicker f(1.0, ramp, 0, 10, 0);
    ASSERT_EQ(f.cycleCount(0.375), 3.75);
    // Cycle 0: samples 0, 1 and 1.667 (weight 2/3).
    EXPECT_NEAR(f.averageArea(0.375, 0), (0 + 1 + 5.0 / 3) / (2 + 2.0 / 3), 1e-12);
    EXPECT_NEAR(f.percentFlicker(0.375, 0, 0), 100, 1e-12);
    // Cycle 1: samples 2, 3, 4 and 4.333 (weight 1/3); level 4.
    EXPECT_NEAR(f.averageArea(0.375, 1), 4, 1e-12);
    EXPECT_NEAR(f.percentFlicker(0.375, 1, 0), 100 * (13.0 / 3 - 2) / (13.0 / 3 + 2), 1e-12);
    EXPECT_NEAR(f.flickerIndex(0.375, 1, 0), (1.0 / 3) / (9 + 13.0 / 3), 1e-12);
}

// Cycles that cannot be measured give 0 instead of windows reaching outside
// the samples: fewer than one whole cycle (the window would run past the
// end), a negative or NaN frequency (negative indices), or infinitely many
// cycles (no length to a cycle).
struct UnmeasurableCase {
    const char *name;
    double frequency;
};

class FlickerUnmeasurableCycle : public testing::TestWithParam<UnmeasurableCase>
{};

TEST_P(FlickerUnmeasurableCycle, GivesZero)
{
    const Flicker f = Flicker::simulate(Lumetra::SimulationSine);
    const double frequency = GetParam().frequency;
    for (int cycle : {-1, 0, 1, 1000}) {
        EXPECT_EQ(f.percentFlicker(frequency, cycle, 0), 0.0) << cycle;
        EXPECT_EQ(f.flickerIndex(frequency, cycle, 0), 0.0) << cycle;
        EXPECT_EQ(f.flickerModulationAmplitude(frequency, cycle, 0), 0.0) << cycle;
        EXPECT_EQ(f.averageArea(frequency, cycle), 0.0) << cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flicker, FlickerUnmeasurableCycle,
    testing::Values(UnmeasurableCase{"zero", 0}, UnmeasurableCase{"quarter_cycle", 10},
                    UnmeasurableCase{"negative", -120}, UnmeasurableCase{"nan", kNaN},
                    UnmeasurableCase{"infinite", kInf}),
    [](const testing::TestParamInfo<UnmeasurableCase> &info) { return std::string(info.param.name); });

// More cycles than samples: a cycle spans less than one sample and is still
// measured, from the sample it holds (if any) and its interpolated end. On
// the simulated sine, 81920 Hz gives 2048.00003 cycles (the interval is
// 1/40960 rounded to single precision, a hair long), so spc = n / cycles is
// just under 0.5: cycle k ends at (k + 1) spc - 1. Cycles 0 and 1 end before
// sample 0, where no value exists to interpolate from, and give 0. Cycle 2
// holds sample 0 and ends halfway to sample 1; cycle 3 holds no whole sample
// (it starts at 1 and ends at 0.99999997); cycle -1 and cycle 2048 (past the
// last whole one) become the middle cycle 1024, ending halfway from 511 to
// 512. Expected values: the single-cycle rule (middle cycle, windows, end
// interpolation, the average area weighting the end by its fraction) run in
// double precision by a short Python model over the same samples, interval
// and single-precision DC level of the earlier build, kModelDcLevel (the
// index-order single-precision mean); the modulation, taken against the DC
// level, is compared after scaling it to the analysis's own (the mean rounded
// once, a few ulp away). At 1e300 Hz the middle cycle (about 1.25e298,
// not an int) starts on sample 512 and ends exactly on 511: no extent, all 0.
struct ManyCyclesCase {
    const char *name;
    double frequency;
    int cycle;
    double percentFlicker, averageArea, flickerIndex, modulation;
};

class FlickerMoreCyclesThanSamples : public testing::TestWithParam<ManyCyclesCase>
{};

constexpr double kModelDcLevel = 49.999977111816406;

TEST_P(FlickerMoreCyclesThanSamples, MeasuresTheFractionalCycle)
{
    const ManyCyclesCase &c = GetParam();
    const Flicker f = Flicker::simulate(Lumetra::SimulationSine);
    constexpr double kTolerance = 1e-9;
    EXPECT_NEAR(f.percentFlicker(c.frequency, c.cycle, 0), c.percentFlicker, kTolerance);
    EXPECT_NEAR(f.averageArea(c.frequency, c.cycle), c.averageArea, kTolerance);
    EXPECT_NEAR(f.flickerIndex(c.frequency, c.cycle, 0), c.flickerIndex, kTolerance);
    EXPECT_NEAR(f.flickerModulationAmplitude(c.frequency, c.cycle, 0),
                c.modulation * kModelDcLevel / f.flickerDCLevel(), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Flicker, FlickerMoreCyclesThanSamples,
    testing::Values(
        ManyCyclesCase{"ends_before_sample_0", 81920, 0, 0, 0, 0, 0},
        ManyCyclesCase{"ends_just_before_sample_0", 81920, 1, 0, 0, 0, 0},
        ManyCyclesCase{"holds_sample_0", 81920, 2, 0.4580603787501768, 66.97344648269811, 0, 0.009203368548736551},
        ManyCyclesCase{"holds_no_whole_sample", 81920, 3, 2.6932426731255e-08, 50.920337985406384, 0,
                       5.485635314194716e-10},
        ManyCyclesCase{"cycle_1000", 81920, 1000, 0.3635187032668845, 82.1699473085313, 0, 0.008961053154937204},
        ManyCyclesCase{"last_whole_cycle", 81920, 2047, 1.4301711635530867e-05, 49.08039837368265, 0,
                       2.807693599408241e-07},
        ManyCyclesCase{"negative_is_middle", 81920, -1, 0.4538951432949509, 67.5873519503555, 0, 0.009203228390754771},
        ManyCyclesCase{"past_the_end_is_middle", 81920, 2048, 0.4538951432949509, 67.5873519503555, 0,
                       0.009203228390754771},
        ManyCyclesCase{"huge_middle", 1e300, -1, 0, 0, 0, 0}, ManyCyclesCase{"huge_first", 1e300, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<ManyCyclesCase> &info) { return std::string(info.param.name); });

TEST(Flicker, SingleCycleMetricsOfTheSine)
{
    const Flicker f = Flicker::simulate(Lumetra::SimulationSine);
    // 120 Hz gives just over 3 cycles (the interval is a rounded single).
    EXPECT_NEAR(f.cycleCount(120), 3, 1e-6);
    EXPECT_NEAR(f.percentFlicker(120, 1, 0), 100, 0.01);
    EXPECT_NEAR(f.averageArea(120, 1), 50, 0.1);
    EXPECT_NEAR(f.flickerIndex(120, 1, 0), 1 / kPi, 5e-3);
    // Peak modulation 100 weighted 0.01 is below 13: DC modulation 200 * 0.01.
    EXPECT_NEAR(f.flickerModulationAmplitude(120, 1, 0), 2, 1e-3);
    // Two samples a cycle is still measurable.
    EXPECT_GT(f.percentFlicker(20480, 5, 0), 0.0);
    // No sampling rate: nothing to measure.
    const Flicker noRate(0.0, f.timeAmplitudes(), 0, 100, 0);
    EXPECT_EQ(noRate.percentFlicker(120, 1, 0), 0.0);
    EXPECT_EQ(noRate.averageArea(120, 1), 0.0);
}

// Degenerate input never crashes, never reports a negative or non-finite
// frequency, and leaves the metrics at 0 when there is nothing to measure.
struct DegenerateCase {
    const char *name;
    double interval;
    QVector<double> samples;
    int spectrumSize;
    bool noFrequency;   // the flicker frequency must be 0
    bool finite = true; // samples all finite: single-cycle metrics are numbers
};

class FlickerDegenerateInput : public testing::TestWithParam<DegenerateCase>
{};

QVector<double> withSample(QVector<double> v, int i, double value)
{
    v[i] = value;
    return v;
}

TEST_P(FlickerDegenerateInput, GivesFiniteResults)
{
    const DegenerateCase &c = GetParam();
    const Flicker f(c.interval, c.samples, 0, 100, 120);
    EXPECT_EQ(f.frequencyAmplitudes().size(), c.spectrumSize);
    EXPECT_TRUE(std::isfinite(f.flickerFrequency()));
    EXPECT_GE(f.flickerFrequency(), 0.0);
    if (c.noFrequency) {
        EXPECT_EQ(f.flickerFrequency(), 0.0);
        EXPECT_EQ(f.status(), Flicker::FlickerStatusOk);
        EXPECT_EQ(f.percentFlicker(), 0.0);
        EXPECT_EQ(f.flickerIndex(), 0.0);
        EXPECT_EQ(f.flickerModulationAmplitude(), 0.0);
    }
    EXPECT_TRUE(std::isfinite(f.flickerLevel()));
    EXPECT_TRUE(std::isfinite(f.totalFrequencyAmplitude()) || !c.finite);
    // A cycle holding a NaN sample has a NaN metric; none may read outside
    // the samples (the sanitizer build checks).
    for (int cycle : {-1, 0, 2, 1000}) {
        for (double frequency : {f.flickerFrequency(), 120.0, 1e6}) {
            const double metrics[] = {f.percentFlicker(frequency, cycle, 0), f.averageArea(frequency, cycle),
                                      f.flickerIndex(frequency, cycle, 0),
                                      f.flickerModulationAmplitude(frequency, cycle, 0)};
            for (double metric : metrics)
                EXPECT_TRUE(!std::isnan(metric) || !c.finite) << frequency << " Hz, cycle " << cycle;
        }
    }
}

const QVector<double> kSine = sine(1000, 12, 50, 50);

INSTANTIATE_TEST_SUITE_P(
    Flicker, FlickerDegenerateInput,
    testing::Values(DegenerateCase{"no_samples", 0.001, {}, 0, true}, DegenerateCase{"one_sample", 0.001, {5}, 1, true},
                    DegenerateCase{"two_samples", 0.001, {0, 10}, 2, false},
                    DegenerateCase{"three_samples", 0.001, {0, 10, 0}, 3, false},
                    DegenerateCase{"zero_interval", 0.0, kSine, 1000, true},
                    DegenerateCase{"negative_interval", -0.001, kSine, 1000, true},
                    DegenerateCase{"nan_interval", kNaN, kSine, 1000, true},
                    DegenerateCase{"denormal_interval", 1e-310, kSine, 1000, true},
                    // Not analysed (SpectrumNonFiniteSample): no spectrum.
                    DegenerateCase{"nan_sample", 0.001, withSample(kSine, 17, kNaN), 0, true, false},
                    DegenerateCase{"infinite_sample", 0.001, withSample(kSine, 17, kInf), 0, true, false},
                    DegenerateCase{"beyond_single_precision", 0.001, withSample(kSine, 3, 1e300), 1000, true, false},
                    DegenerateCase{"all_negative", 0.001, sine(1000, 12, -50, 10), 1000, false}),
    [](const testing::TestParamInfo<DegenerateCase> &info) { return std::string(info.param.name); });

TEST(Flicker, ZeroIntervalLeavesFrequenciesZero)
{
    const Flicker f(0.0, kSine, 0, 100, 120);
    const QVector<double> frequencies = f.frequencies();
    ASSERT_EQ(frequencies.size(), 500);
    for (double frequency : frequencies)
        ASSERT_EQ(frequency, 0.0);
    // The spectrum is still there and searched, every bin eligible.
    EXPECT_NEAR(f.maximumFrequency(), 50, 1e-3);
    EXPECT_EQ(f.maximumFlickerLevelIndex(), 12);
}

struct FormulaCase {
    const char *name;
    std::function<double()> value;
    double expected;
};

class FlickerFormula : public testing::TestWithParam<FormulaCase>
{};

TEST_P(FlickerFormula, Evaluates)
{
    EXPECT_NEAR(GetParam().value(), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Flicker, FlickerFormula,
    testing::Values(
        FormulaCase{"maximum_percent_flicker_100Hz", [] { return Flicker::maximumPercentFlicker(100); }, 10.4},
        FormulaCase{"maximum_percent_flicker_35Hz", [] { return Flicker::maximumPercentFlicker(35); }, 0},
        FormulaCase{"acceptability_equal", [] { return Flicker::stroboscopicEffectAcceptability(1, 1); }, 0},
        FormulaCase{"acceptability_three", [] { return Flicker::stroboscopicEffectAcceptability(3, 1); }, 1},
        FormulaCase{"borderline_e", [] { return Flicker::stroboscopicEffectBorderlineFrequency(std::exp(1.0)); }, 57},
        FormulaCase{"detection_no_x", [] { return Flicker::stroboscopicEffectDetection(0, 3); }, 100},
        FormulaCase{"detection_half", [] { return Flicker::stroboscopicEffectDetection(140, 0); }, 50},
        FormulaCase{"observer_no_dc", [] { return Flicker::scaleToObserver(5, 120, 0); }, 0},
        FormulaCase{"observer_unweighted", [] { return Flicker::scaleToObserver(25, 10, 50); }, 0},
        FormulaCase{"observer_weighted", [] { return Flicker::scaleToObserver(50, 120, 50); },
                    20 * std::log10(2 * static_cast<double>(0.01f))}),
    [](const testing::TestParamInfo<FormulaCase> &info) { return std::string(info.param.name); });

TEST(Flicker, DefaultHoldsNoResults)
{
    const Flicker f;
    EXPECT_TRUE(f.isEmpty());
    EXPECT_TRUE(f.frequencyAmplitudes().isEmpty());
    EXPECT_EQ(f.maximumflickerSearchFrequency(), 120.0);
    EXPECT_EQ(f.flickerFrequency(), 0.0);
    EXPECT_EQ(f.flickerLevel(), 0.0);
    EXPECT_EQ(f.status(), Flicker::FlickerStatusOk);
    const Temporal &base = f;
    EXPECT_FALSE(base.isValid());
}

TEST(Flicker, ConstructorsAgree)
{
    const QVector<double> v = sine(2048, 30, 40, 20);
    const Temporal series(0.0005, v, 1, 90, 3.5, Lumetra::PhotometricTypeIlluminance);
    const Flicker fromSeries(series, 200);
    const Flicker calibrated(0.0005, v, 1, 90, 200, 3.5, Lumetra::PhotometricTypeIlluminance);
    const Flicker plain(0.0005, v, 1, 90, 200);
    for (const Flicker *f : {&fromSeries, &calibrated}) {
        EXPECT_EQ(f->calibrationFactor(), 3.5);
        EXPECT_EQ(f->photometricType(), Lumetra::PhotometricTypeIlluminance);
    }
    EXPECT_EQ(plain.calibrationFactor(), 0.0);
    for (const Flicker *f : {&fromSeries, &calibrated}) {
        EXPECT_EQ(*f, plain);
        EXPECT_EQ(f->flickerFrequency(), plain.flickerFrequency());
        EXPECT_EQ(f->percentFlicker(), plain.percentFlicker());
        EXPECT_EQ(f->flickerIndex(), plain.flickerIndex());
        EXPECT_EQ(f->maximumflickerSearchFrequency(), 200.0);
        EXPECT_EQ(f->minimumAmplitudeLimit(), 1.0);
        EXPECT_EQ(f->maximumAmplitudeLimit(), 90.0);
    }
    EXPECT_NEAR(plain.flickerFrequency(), 29.3, 0.1);
}

TEST(Flicker, AssignmentCopiesEverything)
{
    Flicker source = Flicker::simulate(Lumetra::SimulationSine);
    Flicker target;
    target = source;
    EXPECT_EQ(target.timeAmplitudes(), source.timeAmplitudes());
    EXPECT_EQ(target.samplingInterval(), source.samplingInterval());
    EXPECT_EQ(target.frequencyAmplitudes(), source.frequencyAmplitudes());
    EXPECT_EQ(target.frequencies(), source.frequencies());
    EXPECT_EQ(target.flickerFrequency(), source.flickerFrequency());
    EXPECT_EQ(target.flickerDCLevel(), source.flickerDCLevel());
    EXPECT_EQ(target.percentFlicker(), source.percentFlicker());
    EXPECT_EQ(target.flickerIndex(), source.flickerIndex());
    EXPECT_EQ(target.flickerModulationAmplitude(), source.flickerModulationAmplitude());
    EXPECT_EQ(target.flickerLevel(), source.flickerLevel());
    EXPECT_EQ(target.maximumFrequencyIndex(), source.maximumFrequencyIndex());
    EXPECT_EQ(target.maximumflickerSearchFrequency(), source.maximumflickerSearchFrequency());
    EXPECT_EQ(target.status(), source.status());

    // Independent records: spectrum access writes only the copy.
    Flicker copy(source);
    copy[3] = -1;
    EXPECT_EQ(copy.at(3), -1.0);
    EXPECT_NEAR(source[3], 50, 1e-4);
    EXPECT_NE(copy, source);

    Flicker moved(std::move(copy));
    EXPECT_EQ(moved.at(3), -1.0);
    copy = source; // a moved-from Flicker can be assigned again
    EXPECT_EQ(copy, source);
    Flicker &self = copy;
    copy = self;
    EXPECT_EQ(copy.flickerFrequency(), source.flickerFrequency());
}

// Equality looks at the spectra only.
TEST(Flicker, EqualSpectraCompareEqual)
{
    const Flicker sineFlicker = Flicker::simulate(Lumetra::SimulationSine);
    const Flicker sameSpectrum = Flicker::fromFrequencyData(sineFlicker.samplingInterval(),
                                                            sineFlicker.frequencyAmplitudes(), 0, 0, 0);
    EXPECT_NE(sameSpectrum.timeAmplitudes(), sineFlicker.timeAmplitudes());
    EXPECT_TRUE(sameSpectrum == sineFlicker);
    EXPECT_TRUE(sineFlicker != Flicker::simulate(Lumetra::SimulationSquare));
    EXPECT_TRUE(sineFlicker.isSimilar(Flicker::simulate(Lumetra::SimulationSquare)));
    EXPECT_FALSE(sineFlicker.isSimilar(Flicker::simulate(Lumetra::SimulationPulse)));
    // Against any series the base's rule applies.
    EXPECT_TRUE(sineFlicker.isSimilar(Temporal(sineFlicker.samplingInterval(), {1.0}, 0, 0)));
    EXPECT_FALSE(sineFlicker.isSimilar(Temporal()));
}

TEST(Flicker, FromFrequencyDataAnalysesTheGivenSpectrum)
{
    // 64 bins at 64 Hz: 1 Hz apart; a DC level of 20 and a 5 Hz line.
    QVector<double> spectrum(64, 0.0);
    spectrum[0] = 20;
    spectrum[5] = 8;
    spectrum[59] = 8;
    const Flicker f = Flicker::fromFrequencyData(1.0 / 64, spectrum, 0, 40, 0);
    EXPECT_EQ(f.size(), 64);
    EXPECT_EQ(f.timeAmplitudes(), QVector<double>(64, 0.0));
    EXPECT_EQ(f.flickerDCLevel(), 20.0);
    EXPECT_EQ(f.frequencyAmplitudes()[0], 0.0);
    EXPECT_EQ(f.maximumFrequency(), 8.0);
    EXPECT_NEAR(f.flickerFrequency(), 4.99, 0.005);
    EXPECT_EQ(f.maximumFlickerLevelIndex(), 5.0);
    EXPECT_NEAR(f.flickerLevel(), 20 * std::log10(8.0 / 20), 1e-12);
    EXPECT_EQ(f.totalFrequencyAmplitude(), 8.0);
    // The samples are zeros: no modulation to measure.
    EXPECT_EQ(f.percentFlicker(), 0.0);
    EXPECT_EQ(f.flickerIndex(), 0.0);
    EXPECT_EQ(f.status(), Flicker::FlickerStatusOk);
    EXPECT_TRUE(Flicker::fromFrequencyData(0.001, QVector<double>(), 0, 0, 0).frequencyAmplitudes().isEmpty());
}

// No memory for the buffers of a long series: every entry point falls back
// to an empty result instead of throwing std::bad_alloc. Each buffer of the
// 8 Mi samples (32 or 64 MiB, mapped on their own rather than taken from
// memory the heap keeps) cannot be had under a limit of 8 MiB more.
TEST(Flicker, WithoutMemoryFallsBackToEmptyResults)
{
    if (!AddressSpaceLimit::available())
        GTEST_SKIP() << "no address space limit on this platform or build";
    const QVector<double> samples = sine(1 << 23, 1000, 50, 50);
    bool threw = false;
    Flicker analysed;
    Flicker fromSpectrum;
    QVector<double> spectrum{1.0};
    {
        const AddressSpaceLimit limit(8 << 20);
        if (!limit.active())
            GTEST_SKIP() << "the address space limit could not be set";
        try {
            analysed = Flicker(1.0 / 40000, samples, 0, 100, 0);
            fromSpectrum = Flicker::fromFrequencyData(1.0 / 40000, samples, 0, 100, 0);
            spectrum = Flicker::amplitudeSpectrum(samples);
        } catch (...) {
            threw = true;
        }
    }
    ASSERT_FALSE(threw);
    // The series keeps its samples (the time axis is made only when asked
    // for), without a spectrum.
    EXPECT_EQ(analysed.size(), samples.size());
    EXPECT_EQ(analysed.samplingInterval(), 1.0 / 40000);
    EXPECT_TRUE(analysed.frequencyAmplitudes().isEmpty());
    EXPECT_EQ(analysed.flickerFrequency(), 0.0);
    EXPECT_EQ(analysed.status(), Flicker::FlickerStatusOk);
    EXPECT_TRUE(fromSpectrum.isEmpty());
    EXPECT_EQ(fromSpectrum.size(), 0);
    EXPECT_TRUE(fromSpectrum.frequencyAmplitudes().isEmpty());
    EXPECT_TRUE(spectrum.isEmpty());
}

TEST(Flicker, StreamsCarryNothing)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Flicker::simulate(Lumetra::SimulationSine);
    }
    Flicker reader = Flicker::simulate(Lumetra::SimulationPulse);
    const Flicker before = reader;
    QDataStream in(bytes);
    in >> reader;
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(reader, before);
    EXPECT_EQ(reader.timeAmplitudes(), before.timeAmplitudes());
    QVariant variant;
    variant << reader;
    EXPECT_TRUE(variant.toMap().isEmpty());
    variant >> reader;
    EXPECT_EQ(reader.flickerFrequency(), before.flickerFrequency());
}

// Before, the stream went straight to Qt's QVariant reader (stack overflow).
TEST(Flicker, DeeplyNestedStreamIsRefusedWithoutRecursion)
{
    const QByteArray bytes = LumetraTest::nestedListStream(30000);
    QDataStream in(bytes);
    Flicker reader = Flicker::simulate(Lumetra::SimulationPulse);
    const Flicker before = reader;
    in >> reader;
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(reader, before);
}

} // namespace

// An interval whose reciprocal overflows (a rate of 1e320 Hz) or an infinite
// one (a rate of 1e-320 Hz, inverted) has no sampling rate: no frequencies,
// no cycles, zeros as for a zero interval.
TEST(Flicker, IntervalWithoutFiniteRateIsDegenerate)
{
    for (const double interval : {1e-320, std::numeric_limits<double>::infinity(), 1.0 / 1e-320}) {
        SCOPED_TRACE(interval);
        const Flicker f(interval, sine(1000, 10, 50, 10), 0, 100, 0);
        EXPECT_EQ(f.samplingRate(), 0.0);
        EXPECT_EQ(f.flickerFrequency(), 0.0);
        EXPECT_EQ(f.cycleCount(10), 0.0);
        EXPECT_EQ(f.percentFlicker(), 0.0);
        EXPECT_EQ(f.percentFlicker(10, 0), 0.0);
        EXPECT_TRUE(std::isfinite(f.flickerLevel()));
        for (const double frequency : f.frequencies())
            ASSERT_EQ(frequency, 0.0);
    }
}
