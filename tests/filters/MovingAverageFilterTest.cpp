#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

using Lumetra::IDigitalFilter;
using Lumetra::LimitFilter;
using Lumetra::MovingAverageFilter;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Element-wise equality that treats two NaNs as equal.
void expectSameSeries(const QVector<double> &actual, const QVector<double> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << "index " << i;
        else
            EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "index " << i;
    }
}

struct FilterCase {
    const char *name;
    int average;
    bool enabled;
    QVector<double> input;
    QVector<double> expected;
};

class MovingAverageFiltering : public testing::TestWithParam<FilterCase>
{};

TEST_P(MovingAverageFiltering, AveragesForwardOverTheUnfilteredInput)
{
    const FilterCase &c = GetParam();
    MovingAverageFilter filter;
    filter.setAverage(c.average);
    filter.setEnabled(c.enabled);
    // The sampling-rate argument plays no part.
    expectSameSeries(filter.filter(-1.0, c.input), c.expected);
    expectSameSeries(filter.filter(1000.0, c.input), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovingAverageFiltering,
    testing::Values(FilterCase{"WindowThree", 3, true, {1, 2, 3, 4}, {2, 3, 3.5, 4}},
                    FilterCase{"WindowOnePassesThrough", 1, true, {1, 2, 3, 4}, {1, 2, 3, 4}},
                    FilterCase{"WindowZeroPassesThrough", 0, true, {1, 2, 3, 4}, {1, 2, 3, 4}},
                    FilterCase{"NegativeWindowPassesThrough", -3, true, {1, 2, 3, 4}, {1, 2, 3, 4}},
                    FilterCase{"DisabledPassesThrough", 3, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
                    FilterCase{"WindowLongerThanSeries", 10, true, {1, 2, 3, 4}, {2.5, 3, 3.5, 4}},
                    // i + average would overflow an int.
                    FilterCase{"WindowOfIntMax", INT_MAX, true, {1, 2, 3, 4}, {2.5, 3, 3.5, 4}},
                    FilterCase{"Empty", 5, true, {}, {}}, FilterCase{"SingleSample", 5, true, {7}, {7}},
                    // Each output reads the input, not outputs already written.
                    FilterCase{"ReadsInputNotOutput", 2, true, {0, 4, 0, 4}, {2, 2, 2, 4}},
                    // A NaN spoils only the windows that contain it.
                    FilterCase{"NaNStaysInItsWindows", 2, true, {1, kNaN, 3, 5, 7}, {kNaN, kNaN, 4, 6, 7}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

struct CorrectionCase {
    const char *name;
    int average;
    double samplingRate; // stored in the filter
    double value;        // duration in seconds
    double expected;
};

class MovingAverageCorrection : public testing::TestWithParam<CorrectionCase>
{};

TEST_P(MovingAverageCorrection, InterpolatesTheWindowToDurationTable)
{
    const CorrectionCase &c = GetParam();
    MovingAverageFilter filter;
    filter.setAverage(c.average);
    filter.setSamplingRate(c.samplingRate);
    // Only the stored sampling rate counts, not the argument.
    EXPECT_NEAR(filter.correction(12345.0, c.value), c.expected, 1e-15);
}

// r = average / samplingRate / value.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovingAverageCorrection,
    testing::Values(
        CorrectionCase{"NegativeRatio", 5, 1000, -0.01, 1.0}, CorrectionCase{"ZeroDuration", 5, 1000, 0.0, 1.0},
        CorrectionCase{"DurationAtZeroThreshold", 5, 1000, 1e-12, 1.0},
        CorrectionCase{"NegativeStoredRate", 5, -1000, 0.01, 1.0}, CorrectionCase{"NaNStoredRate", 5, kNaN, 0.01, 1.0},
        CorrectionCase{"InfiniteDuration", 5, 1000, kInf, 1.0}, CorrectionCase{"ZeroWindow", 0, 1000, 0.01, 1.0},
        CorrectionCase{"HalfFirstInterval", 1, 80, 1.0, 0.9999}, // r = 0.0125
        CorrectionCase{"AtKnot0_7", 7, 10, 1.0, 0.838},          // r = 0.7
        CorrectionCase{"BetweenKnots", 3, 4, 1.0, 0.8095},       // r = 0.75
        CorrectionCase{"RatioOne", 10, 10, 1.0, 0.635},
        CorrectionCase{"JustBelowEnd", 1248, 1000, 1.0, 0.1}, // r = 1.248
        CorrectionCase{"RatioAtEnd", 5, 4, 1.0, 0.0},         // r = 1.25
        CorrectionCase{"RatioBeyondEnd", 5, 1, 1.0, 0.0}, CorrectionCase{"ZeroStoredRate", 5, 0, 0.01, 0.0}, // r = inf
        CorrectionCase{"ZeroStoredRateNegativeDuration", 5, 0, -0.01, 1.0},
        CorrectionCase{"ZeroOverZero", 0, 0, 0.01, 0.0}), // r = NaN
    [](const testing::TestParamInfo<CorrectionCase> &info) { return std::string(info.param.name); });

} // namespace

TEST(MovingAverageFilter, DefaultsAndUnclampedSettings)
{
    MovingAverageFilter filter;
    EXPECT_EQ(filter.average(), 5);
    EXPECT_EQ(MovingAverageFilter::defaultAverage(), 5);
    EXPECT_EQ(filter.minimumAverage(), 1);
    EXPECT_EQ(filter.maximumAverage(), 20);
    EXPECT_EQ(filter.samplingRate(), 1.0);
    EXPECT_TRUE(filter.isEnabled());
    EXPECT_TRUE(filter.isValid());
    EXPECT_EQ(filter.name(), QStringLiteral("Moving Window Average"));
    EXPECT_EQ(MovingAverageFilter::movingAverageCorrection(3, -1, kNaN), 1.0);

    filter.setAverage(1000);
    EXPECT_EQ(filter.average(), 1000);
    filter.setAverage(1);
    EXPECT_FALSE(filter.isValid());
    filter.setAverage(2);
    EXPECT_TRUE(filter.isValid());
    filter.setSamplingRate(-3.5);
    EXPECT_EQ(filter.samplingRate(), -3.5);
}

TEST(MovingAverageFilter, CopiesAndMovesTakeEverythingButTheSamplingRate)
{
    MovingAverageFilter source;
    source.setAverage(7);
    source.setEnabled(false);
    source.setSamplingRate(250.0);

    MovingAverageFilter copy(source);
    EXPECT_EQ(copy.average(), 7);
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.samplingRate(), 1.0);

    MovingAverageFilter assigned;
    assigned.setSamplingRate(48000.0);
    assigned = source;
    EXPECT_EQ(assigned.average(), 7);
    EXPECT_FALSE(assigned.isEnabled());
    EXPECT_EQ(assigned.samplingRate(), 48000.0);

    // A move has the same outcome as the copy it replaces.
    MovingAverageFilter moveSource(source);
    moveSource.setSamplingRate(250.0);
    MovingAverageFilter moved(std::move(moveSource));
    EXPECT_EQ(moved.average(), 7);
    EXPECT_EQ(moved.samplingRate(), 1.0);

    MovingAverageFilter moveAssigned;
    moveAssigned.setSamplingRate(96000.0);
    MovingAverageFilter temporary(source);
    moveAssigned = std::move(temporary);
    EXPECT_EQ(moveAssigned.average(), 7);
    EXPECT_EQ(moveAssigned.samplingRate(), 96000.0);

    // The moved-from filter can be assigned again.
    moveSource = copy;
    EXPECT_EQ(moveSource.average(), 7);
    EXPECT_EQ(moveSource.samplingRate(), 1.0);
}

TEST(MovingAverageFilter, ComparesWindowAndEnabledButNotSamplingRate)
{
    MovingAverageFilter a;
    MovingAverageFilter b;
    b.setSamplingRate(1000.0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.isSimilar(&b));

    b.setAverage(6);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.isSimilar(&b));

    b = a;
    b.setEnabled(false);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.isSimilar(&b));
}

TEST(MovingAverageFilter, SimilarOnlyToTheSameClass)
{
    MovingAverageFilter filter;
    LimitFilter limit;
    EXPECT_FALSE(filter.isSimilar(&limit));
    EXPECT_FALSE(filter.isSimilar(static_cast<const IDigitalFilter *>(nullptr)));
    EXPECT_FALSE(filter.isSimilar(QSharedPointer<IDigitalFilter>()));
    EXPECT_FALSE(filter.isSimilar(limit.clone()));
}

TEST(MovingAverageFilter, CloneIsAnIndependentCopy)
{
    MovingAverageFilter filter;
    filter.setAverage(3);
    filter.setSamplingRate(500.0);
    const QSharedPointer<IDigitalFilter> clone = filter.clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(filter.isSimilar(clone));
    EXPECT_TRUE(clone->isSimilar(&filter));
    EXPECT_EQ(clone.dynamicCast<MovingAverageFilter>()->samplingRate(), 1.0);
    EXPECT_EQ(clone->filter(0, {1, 2, 3, 4}), (QVector<double>{2, 3, 3.5, 4}));

    filter.setAverage(4);
    EXPECT_FALSE(filter.isSimilar(clone));
    clone->setEnabled(false);
    EXPECT_TRUE(filter.isEnabled());
}
