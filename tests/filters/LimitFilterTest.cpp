#include <lumetra/filters/LimitFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using Lumetra::IDigitalFilter;
using Lumetra::LimitFilter;
using Lumetra::MovingAverageFilter;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FilterCase {
    const char *name;
    double lower, upper;
    bool enabled;
    QVector<double> input;
    QVector<double> expected;
};

class LimitFiltering : public testing::TestWithParam<FilterCase>
{};

TEST_P(LimitFiltering, ClampsToFractionsOfTheRange)
{
    const FilterCase &c = GetParam();
    LimitFilter filter;
    filter.setLimits(c.lower, c.upper);
    filter.setEnabled(c.enabled);
    const QVector<double> out = filter.filter(1000.0, c.input);
    ASSERT_EQ(out.size(), c.expected.size());
    for (int i = 0; i < out.size(); ++i) {
        if (std::isnan(c.expected[i]))
            EXPECT_TRUE(std::isnan(out[i])) << "index " << i;
        else
            EXPECT_DOUBLE_EQ(out[i], c.expected[i]) << "index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitFiltering,
    testing::Values(FilterCase{"DefaultLimitsPassThrough", 0.0, 1.0, true, {3, -1, 8, 2}, {3, -1, 8, 2}},
                    FilterCase{"QuarterToThreeQuarters", 0.25, 0.75, true, {0, 4, 8}, {2, 4, 6}},
                    FilterCase{"NegativeRange", 0.25, 0.75, true, {-8, -4, 0}, {-6, -4, -2}},
                    // low = 6, high = 2: above high wins, everything else is raised to low.
                    FilterCase{"LowerAboveUpper", 0.75, 0.25, true, {0, 4, 8}, {6, 2, 2}},
                    FilterCase{"UpperAboveOneIsInvalid", 0.25, 1.5, true, {0, 4, 8}, {0, 4, 8}},
                    FilterCase{"NegativeLowerIsInvalid", -0.1, 0.75, true, {0, 4, 8}, {0, 4, 8}},
                    FilterCase{"NaNLimitIsInvalid", kNaN, 0.75, true, {0, 4, 8}, {0, 4, 8}},
                    FilterCase{"DisabledPassesThrough", 0.25, 0.75, false, {0, 4, 8}, {0, 4, 8}},
                    FilterCase{"Empty", 0.25, 0.75, true, {}, {}},
                    FilterCase{"ConstantSeries", 0.25, 0.75, true, {5, 5, 5}, {5, 5, 5}},
                    // The range comes from the numbers wherever a NaN stands.
                    FilterCase{"NaNFirst", 0.25, 0.75, true, {kNaN, 0, 4, 8}, {kNaN, 2, 4, 6}},
                    FilterCase{"NaNInside", 0.25, 0.75, true, {0, kNaN, 4, 8}, {2, kNaN, 4, 6}},
                    FilterCase{"OnlyNaN", 0.25, 0.75, true, {kNaN, kNaN}, {kNaN, kNaN}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

} // namespace

TEST(LimitFilter, DefaultsAndUnclampedSettings)
{
    LimitFilter filter;
    EXPECT_EQ(filter.lowerLimit(), 0.0);
    EXPECT_EQ(filter.upperLimit(), 1.0);
    EXPECT_EQ(LimitFilter::defaultLowerLimit(), 0.0);
    EXPECT_EQ(LimitFilter::defaultUpperLimit(), 1.0);
    EXPECT_EQ(filter.minimumLimit(), 0.0);
    EXPECT_EQ(filter.maximumLimit(), 1.0);
    EXPECT_EQ(filter.samplingRate(), 1.0);
    EXPECT_TRUE(filter.isEnabled());
    EXPECT_TRUE(filter.isValid());
    EXPECT_EQ(filter.correction(1000.0, 0.5), 1.0);
    EXPECT_FALSE(filter.name().isEmpty());
    EXPECT_NE(filter.name(), MovingAverageFilter().name());

    filter.setLowerLimit(-2.0);
    filter.setUpperLimit(7.0);
    EXPECT_EQ(filter.lowerLimit(), -2.0);
    EXPECT_EQ(filter.upperLimit(), 7.0);
    EXPECT_FALSE(filter.isValid());
    filter.setLimits(0.9, 0.1);
    EXPECT_TRUE(filter.isValid());
    filter.setSamplingRate(44100.0);
    EXPECT_EQ(filter.samplingRate(), 44100.0);
}

TEST(LimitFilter, CopiesAndMovesTakeEverythingButTheSamplingRate)
{
    LimitFilter source;
    source.setLimits(0.1, 0.9);
    source.setEnabled(false);
    source.setSamplingRate(250.0);

    LimitFilter copy(source);
    EXPECT_EQ(copy.lowerLimit(), 0.1);
    EXPECT_EQ(copy.upperLimit(), 0.9);
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.samplingRate(), 1.0);

    LimitFilter assigned;
    assigned.setSamplingRate(48000.0);
    assigned = source;
    EXPECT_EQ(assigned, source);
    EXPECT_EQ(assigned.samplingRate(), 48000.0);

    LimitFilter temporary(source);
    temporary.setSamplingRate(250.0);
    LimitFilter moved(std::move(temporary));
    EXPECT_EQ(moved, source);
    EXPECT_EQ(moved.samplingRate(), 1.0);

    LimitFilter moveAssigned;
    moveAssigned.setSamplingRate(96000.0);
    LimitFilter other(source);
    moveAssigned = std::move(other);
    EXPECT_EQ(moveAssigned, source);
    EXPECT_EQ(moveAssigned.samplingRate(), 96000.0);

    temporary = copy;
    EXPECT_EQ(temporary, copy);
}

TEST(LimitFilter, ComparesLimitsAndEnabledButNotSamplingRate)
{
    LimitFilter a;
    LimitFilter b;
    b.setSamplingRate(3.0);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.isSimilar(&b));

    for (int field = 0; field < 3; ++field) {
        LimitFilter c;
        if (field == 0)
            c.setLowerLimit(0.5);
        else if (field == 1)
            c.setUpperLimit(0.5);
        else
            c.setEnabled(false);
        EXPECT_TRUE(a != c) << "field " << field;
        EXPECT_FALSE(a.isSimilar(&c)) << "field " << field;
    }
}

TEST(LimitFilter, SimilarOnlyToTheSameClassAndClonesIndependently)
{
    LimitFilter filter;
    filter.setLimits(0.25, 0.75);
    MovingAverageFilter average;
    EXPECT_FALSE(filter.isSimilar(&average));
    EXPECT_FALSE(average.isSimilar(&filter));
    EXPECT_FALSE(filter.isSimilar(static_cast<const IDigitalFilter *>(nullptr)));
    EXPECT_FALSE(filter.isSimilar(QSharedPointer<IDigitalFilter>()));

    const QSharedPointer<IDigitalFilter> clone = filter.clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(filter.isSimilar(clone));
    EXPECT_EQ(clone->filter(0, {0, 4, 8}), (QVector<double>{2, 4, 6}));
    filter.setUpperLimit(1.0);
    EXPECT_FALSE(filter.isSimilar(clone));
}
