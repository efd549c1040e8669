// FlickerStandards and LightFlickermeter check a waveform with one guard: the
// same bad record gives the same MeasureStatus from every metric of both.
#include <lumetra/MeasureStatus.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/LightFlickermeter.h>

#include <gtest/gtest.h>

#include <QVector>

#include <cmath>
#include <limits>
#include <string>

using Lumetra::FlickerStandards;
using Lumetra::LightFlickermeter;
using Lumetra::MeasureStatus;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A constant record, whose mean is its level as long as the sum stays finite.
QVector<double> steady(double level, int n = 2000)
{
    return QVector<double>(n, level);
}

// Takes the vector by value and returns the changed copy, so the caller's record is untouched. at
// must be a valid index.
QVector<double> with(QVector<double> v, int at, double value)
{
    v[at] = value;
    return v;
}

// rate and samples go unchanged to both classes; expected is the one status that all their metrics
// must share.
struct Case {
    const char *name;
    double rate;
    QVector<double> samples;
    MeasureStatus expected;
};

class WaveformGuard : public testing::TestWithParam<Case>
{};

TEST_P(WaveformGuard, GivesTheSameStatusFromBothClasses)
{
    const Case &c = GetParam();
    const FlickerStandards standards(c.rate, c.samples);
    const LightFlickermeter meter(c.rate, c.samples);
    EXPECT_EQ(standards.iesStatus(), c.expected);
    EXPECT_EQ(standards.ieee1789Status(), c.expected);
    EXPECT_EQ(standards.svmStatus(), c.expected);
    EXPECT_EQ(meter.status(), c.expected);
    // A refused record leaves the results at 0.0, a number that alone does not reveal the failure,
    // so callers have to look at the status first.
    EXPECT_EQ(standards.percentFlicker(), 0.0);
    EXPECT_EQ(meter.pst(), 0.0);
    EXPECT_FALSE(meter.isComputed());
}

// The order of the checks shows where a record has two faults: no samples and a zero rate report
// the missing samples. Index 1999 is the last of 2000, so the search for non-finite values must
// reach the end. In the overflowing case two samples of 1e308 already exceed the largest double,
// about 1.8e308; the status is then that of a bad mean, not of a non-finite sample.
INSTANTIATE_TEST_SUITE_P(
    Temporal, WaveformGuard,
    testing::Values(Case{"NoSamples", 1000.0, {}, Lumetra::MeasureNoSamples},
                    Case{"NoSamplesAndNoRate", 0.0, {}, Lumetra::MeasureNoSamples},
                    Case{"ZeroRate", 0.0, steady(1.0), Lumetra::MeasureInvalidSamplingRate},
                    Case{"NegativeRate", -1000.0, steady(1.0), Lumetra::MeasureInvalidSamplingRate},
                    Case{"NaNRate", kNaN, steady(1.0), Lumetra::MeasureInvalidSamplingRate},
                    Case{"InfiniteRate", kInf, steady(1.0), Lumetra::MeasureInvalidSamplingRate},
                    Case{"NaNSample", 1000.0, with(steady(1.0), 5, kNaN), Lumetra::MeasureNonFiniteValue},
                    Case{"InfiniteSample", 1000.0, with(steady(1.0), 1999, -kInf), Lumetra::MeasureNonFiniteValue},
                    Case{"ZeroMean", 1000.0, steady(0.0), Lumetra::MeasureNonPositiveMean},
                    Case{"NegativeMean", 1000.0, steady(-2.0), Lumetra::MeasureNonPositiveMean},
                    // The sum overflows although every sample is finite.
                    Case{"OverflowingMean", 1000.0, steady(1e308), Lumetra::MeasureNonPositiveMean}),
    [](const testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

} // namespace
