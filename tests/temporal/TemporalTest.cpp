#include <lumetra/temporal/Temporal.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <gtest/gtest.h>

#include "AddressSpaceLimit.h"
#include "StreamTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using Lumetra::PhotometricType;
using Lumetra::Temporal;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The documented signature: the vector is taken by value.
[[maybe_unused]] constexpr int (*kFindClosestIndex)(double, QVector<double>, double) = &Temporal::findClosestIndex;

TEST(Temporal, DefaultIsEmptyAndUncalibrated)
{
    const Temporal t;
    EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(t.samplingInterval(), 0.0);
    EXPECT_EQ(t.samplingRate(), 0.0);
    EXPECT_EQ(t.calibrationFactor(), 0.0);
    EXPECT_EQ(t.photometricType(), Lumetra::PhotometricTypeNone);
    EXPECT_EQ(t.photometricType(), -1);
    EXPECT_TRUE(t.timeAmplitudes().isEmpty());
    EXPECT_TRUE(t.intervals().isEmpty());
    EXPECT_EQ(t.maximumAmplitude(), 0.0);
    EXPECT_EQ(t.minimumAmplitude(), 0.0);
    EXPECT_EQ(t.maximumAmplitudeIndex(), 0);
    EXPECT_EQ(t.minimumAmplitudeIndex(), 0);
    EXPECT_EQ(t.maximumAmplitudeLimit(), 0.0);
    EXPECT_EQ(t.minimumAmplitudeLimit(), 0.0);
}

struct ExtremesCase {
    const char *name;
    QVector<double> samples;
    double maximum;
    int maximumIndex;
    double minimum;
    int minimumIndex;
};

class TemporalExtremes : public testing::TestWithParam<ExtremesCase>
{};

// Strict comparisons: the first occurrence of an extreme wins.
TEST_P(TemporalExtremes, DescribeTheSamples)
{
    const ExtremesCase &c = GetParam();
    const Temporal t(0.25, c.samples, -1, 1);
    EXPECT_EQ(t.maximumAmplitude(), c.maximum);
    EXPECT_EQ(t.maximumAmplitudeIndex(), c.maximumIndex);
    EXPECT_EQ(t.minimumAmplitude(), c.minimum);
    EXPECT_EQ(t.minimumAmplitudeIndex(), c.minimumIndex);
    EXPECT_EQ(t.timeAmplitudes(), c.samples);
    EXPECT_EQ(t.size(), c.samples.size());
}

INSTANTIATE_TEST_SUITE_P(
    Temporal, TemporalExtremes,
    testing::Values(ExtremesCase{"empty", {}, 0, 0, 0, 0}, ExtremesCase{"repeated_maximum", {3, 1, 3, 0}, 3, 0, 0, 3},
                    ExtremesCase{"repeated_minimum", {-2, 5, -2, 5}, 5, 1, -2, 0},
                    ExtremesCase{"single", {7}, 7, 0, 7, 0}, ExtremesCase{"falling", {4, 3, 2, 1}, 4, 0, 1, 3},
                    ExtremesCase{"nan_is_passed_over", {1, kNaN, 5, -1}, 5, 2, -1, 3}),
    [](const testing::TestParamInfo<ExtremesCase> &info) { return std::string(info.param.name); });

TEST(Temporal, TimeAxisIsIndexTimesInterval)
{
    const Temporal t(0.125, QVector<double>{1, 2, 3, 4}, 0, 0);
    EXPECT_EQ(t.intervals(), (QVector<double>{0, 0.125, 0.25, 0.375}));
    const Temporal zero(0.0, QVector<double>{1, 2, 3}, 0, 0);
    EXPECT_EQ(zero.intervals(), (QVector<double>{0, 0, 0}));
    EXPECT_EQ(zero.samplingRate(), 0.0);
    EXPECT_TRUE(Temporal(0.5, QVector<double>(), 0, 0).intervals().isEmpty());
}

// No memory for the time axis: the series keeps its samples and extremes
// (the axis is made only when intervals() is called), and intervals() gives
// an empty axis instead of throwing std::bad_alloc. The 64 MiB axis of 8 Mi
// samples cannot be had under a limit of 8 MiB more.
TEST(Temporal, WithoutMemoryForTheTimeAxisKeepsTheSamples)
{
    if (!AddressSpaceLimit::available())
        GTEST_SKIP() << "no address space limit on this platform or build";
    const QVector<double> samples(1 << 23, 2.0);
    bool threw = false;
    Temporal t;
    QVector<double> axis{1.0};
    {
        const AddressSpaceLimit limit(8 << 20);
        if (!limit.active())
            GTEST_SKIP() << "the address space limit could not be set";
        try {
            t = Temporal(0.001, samples, -1, 5, 2.5, static_cast<PhotometricType>(3));
            axis = t.intervals();
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(t.size(), samples.size());
    EXPECT_TRUE(axis.isEmpty());
    EXPECT_EQ(t.maximumAmplitude(), 2.0);
    EXPECT_EQ(t.minimumAmplitude(), 2.0);
    EXPECT_EQ(t.samplingInterval(), 0.001);
    EXPECT_EQ(t.minimumAmplitudeLimit(), -1.0);
    EXPECT_EQ(t.maximumAmplitudeLimit(), 5.0);
    EXPECT_EQ(t.calibrationFactor(), 2.5);
    EXPECT_FALSE(t.isEmpty());
}

struct CalibrationCase {
    const char *name;
    double factor;
    int type;
    double storedFactor;
    int storedType;
};

class TemporalCalibration : public testing::TestWithParam<CalibrationCase>
{};

TEST_P(TemporalCalibration, StoresOnlyAPositiveFactorWithItsType)
{
    const CalibrationCase &c = GetParam();
    const Temporal t(0.001, QVector<double>{1, 2}, 0.5, 9.5, c.factor, static_cast<PhotometricType>(c.type));
    EXPECT_EQ(t.calibrationFactor(), c.storedFactor);
    EXPECT_EQ(t.photometricType(), c.storedType);
    EXPECT_EQ(t.minimumAmplitudeLimit(), 0.5);
    EXPECT_EQ(t.maximumAmplitudeLimit(), 9.5);
    EXPECT_EQ(t.samplingInterval(), 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Temporal, TemporalCalibration,
    testing::Values(CalibrationCase{"zero", 0, 3, 1.0, -1}, CalibrationCase{"negative", -2, 1, 1.0, -1},
                    CalibrationCase{"nan", kNaN, 2, 1.0, -1}, CalibrationCase{"positive", 2.5, 3, 2.5, 3},
                    CalibrationCase{"type_outside_enumeration", 0.1, 42, 0.1, 42}),
    [](const testing::TestParamInfo<CalibrationCase> &info) { return std::string(info.param.name); });

TEST(Temporal, FourArgumentConstructorIsUncalibrated)
{
    const Temporal t(0.5, QVector<double>{1}, -3, 3);
    EXPECT_EQ(t.calibrationFactor(), 0.0);
    EXPECT_EQ(t.photometricType(), Lumetra::PhotometricTypeNone);
    EXPECT_EQ(t.minimumAmplitudeLimit(), -3.0);
    EXPECT_EQ(t.maximumAmplitudeLimit(), 3.0);
}

struct RateCase {
    const char *name;
    double interval;
    double rate;
};

class TemporalSamplingRate : public testing::TestWithParam<RateCase>
{};

TEST_P(TemporalSamplingRate, IsTheReciprocalOfAPositiveInterval)
{
    const Temporal t(GetParam().interval, QVector<double>{1, 2, 3}, 0, 0);
    EXPECT_EQ(t.samplingRate(), GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(Temporal, TemporalSamplingRate,
                         testing::Values(RateCase{"half", 0.5, 2}, RateCase{"zero", 0, 0},
                                         RateCase{"negative", -0.5, 0}, RateCase{"nan", kNaN, 0},
                                         // The reciprocal overflows: degenerate like a zero interval.
                                         RateCase{"subnormal", 1e-320, 0}, RateCase{"just_too_small", 5e-309, 0},
                                         RateCase{"smallest_normal", 2.2250738585072014e-308, 4.4942328371557898e307},
                                         RateCase{"infinite", std::numeric_limits<double>::infinity(), 0}),
                         [](const testing::TestParamInfo<RateCase> &info) { return std::string(info.param.name); });

struct EmptyCase {
    const char *name;
    double interval;
    int samples;
    bool empty;
};

class TemporalEmptiness : public testing::TestWithParam<EmptyCase>
{};

TEST_P(TemporalEmptiness, NeedsZeroIntervalAndNoSamples)
{
    const Temporal t(GetParam().interval, QVector<double>(GetParam().samples, 1.0), 0, 0);
    EXPECT_EQ(t.isEmpty(), GetParam().empty);
    EXPECT_EQ(t.isValid(), !GetParam().empty);
}

INSTANTIATE_TEST_SUITE_P(Temporal, TemporalEmptiness,
                         testing::Values(EmptyCase{"nothing", 0.0, 0, true},
                                         EmptyCase{"negative_zero_interval", -0.0, 0, true},
                                         EmptyCase{"interval_only", 0.01, 0, false},
                                         EmptyCase{"samples_only", 0.0, 3, false}, EmptyCase{"both", 0.01, 3, false}),
                         [](const testing::TestParamInfo<EmptyCase> &info) { return std::string(info.param.name); });

struct ClosestCase {
    const char *name;
    double interval;
    int length;
    double time;
    int index;
};

class TemporalClosestIndex : public testing::TestWithParam<ClosestCase>
{};

TEST_P(TemporalClosestIndex, FindsTheNearestSample)
{
    const ClosestCase &c = GetParam();
    EXPECT_EQ(Temporal::findClosestIndex(c.interval, QVector<double>(c.length, 0.0), c.time), c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Temporal, TemporalClosestIndex,
    testing::Values(ClosestCase{"tie_goes_down", 0.5, 10, 1.25, 2}, ClosestCase{"rounds_up", 0.5, 10, 1.3, 3},
                    ClosestCase{"last_tie", 0.5, 10, 4.25, 8}, ClosestCase{"at_last", 0.5, 10, 4.5, 9},
                    ClosestCase{"past_last_by_half", 0.5, 10, 4.75, 9},
                    ClosestCase{"never_past_the_end", 0.5, 10, 4.85, 9}, ClosestCase{"far_past", 0.5, 10, 100, 9},
                    ClosestCase{"start", 0.5, 10, 0, 0}, ClosestCase{"before_start", 0.5, 10, -1.3, 0},
                    ClosestCase{"zero_interval_positive_time", 0, 10, 2, 9},
                    ClosestCase{"zero_interval_zero_time", 0, 10, 0, 0}, ClosestCase{"nan_time", 0.5, 10, kNaN, 0},
                    ClosestCase{"infinite_time", 0.5, 10, std::numeric_limits<double>::infinity(), 9},
                    ClosestCase{"no_values", 0.5, 0, 1, -1}),
    [](const testing::TestParamInfo<ClosestCase> &info) { return std::string(info.param.name); });

TEST(Temporal, EqualityComparesIntervalAndSamplesOnly)
{
    const Temporal a(0.01, QVector<double>{1, 2, 3}, 0, 10);
    const Temporal b(0.01, QVector<double>{1, 2, 3}, -5, 50, 2.0, Lumetra::PhotometricTypeIlluminance);
    const Temporal otherInterval(0.02, QVector<double>{1, 2, 3}, 0, 10);
    const Temporal otherSamples(0.01, QVector<double>{1, 2, 4}, 0, 10);
    const Temporal shorter(0.01, QVector<double>{1, 2}, 0, 10);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_NE(a, otherInterval);
    EXPECT_NE(a, otherSamples);
    EXPECT_NE(a, shorter);
    EXPECT_TRUE(a.isSimilar(otherSamples));
    EXPECT_TRUE(a.isSimilar(shorter));
    EXPECT_FALSE(a.isSimilar(otherInterval));
}

TEST(Temporal, WritingASampleLeavesTheExtremes)
{
    Temporal t(0.1, QVector<double>{1, 5, 2}, 0, 0);
    t[0] = 100;
    t[2] = -100;
    EXPECT_EQ(t.at(0), 100.0);
    EXPECT_EQ(static_cast<const Temporal &>(t)[2], -100.0);
    EXPECT_EQ(t.maximumAmplitude(), 5.0);
    EXPECT_EQ(t.maximumAmplitudeIndex(), 1);
    EXPECT_EQ(t.minimumAmplitude(), 1.0);
    EXPECT_EQ(t.minimumAmplitudeIndex(), 0);
}

TEST(Temporal, CopiesAreIndependent)
{
    Temporal original(0.1, QVector<double>{1, 2, 3}, 0, 4, 1.5, Lumetra::PhotometricTypeLuminance);
    Temporal copy(original);
    Temporal assigned;
    assigned = original;
    original[1] = 42;
    for (const Temporal *t : {&copy, &assigned}) {
        EXPECT_EQ(t->timeAmplitudes(), (QVector<double>{1, 2, 3}));
        EXPECT_EQ(t->samplingInterval(), 0.1);
        EXPECT_EQ(t->calibrationFactor(), 1.5);
        EXPECT_EQ(t->photometricType(), Lumetra::PhotometricTypeLuminance);
        EXPECT_EQ(t->maximumAmplitudeLimit(), 4.0);
        EXPECT_EQ(t->maximumAmplitude(), 3.0);
        EXPECT_EQ(t->intervals().size(), 3);
    }
    Temporal &self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.timeAmplitudes(), (QVector<double>{1, 2, 3}));

    Temporal moved(std::move(copy));
    EXPECT_EQ(moved.timeAmplitudes(), (QVector<double>{1, 2, 3}));
    copy = moved; // a moved-from series can be assigned again
    EXPECT_EQ(copy.samplingInterval(), 0.1);
}

// A series has no persistent form: what is read back is discarded.
TEST(Temporal, StreamsCarryNothing)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Temporal(0.5, QVector<double>{1, 2, 3}, 0, 3);
        out << 42;
    }
    Temporal reader(0.25, QVector<double>{9, 8}, 1, 2);
    QDataStream in(bytes);
    in >> reader;
    int after = 0;
    in >> after;
    EXPECT_EQ(after, 42) << "exactly one QVariant was written";
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(reader.samplingInterval(), 0.25);
    EXPECT_EQ(reader.timeAmplitudes(), (QVector<double>{9, 8}));

    QDataStream written(bytes);
    QVariant first;
    written >> first;
    EXPECT_FALSE(first.isValid());

    QVariant variant(17);
    variant << Temporal(0.5, QVector<double>{1}, 0, 1);
    EXPECT_EQ(variant.type(), QVariant::Map);
    EXPECT_TRUE(variant.toMap().isEmpty());
    QVariantMap map;
    map.insert(QStringLiteral("Amplitudes"), QVariantList{1, 2});
    QVariant(map) >> reader;
    EXPECT_EQ(reader.timeAmplitudes(), (QVector<double>{9, 8}));

    QString text;
    QTextStream textStream(&text);
    textStream << reader;
    textStream >> reader;
    textStream.flush();
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(reader.samplingInterval(), 0.25);
}

TEST(Temporal, TruncatedStreamLeavesTheSeries)
{
    Temporal reader(0.25, QVector<double>{9, 8}, 1, 2);
    const QByteArray truncated("\x00\x00", 2);
    QDataStream in(truncated);
    in >> reader;
    EXPECT_NE(in.status(), QDataStream::Ok);
    EXPECT_EQ(reader.timeAmplitudes(), (QVector<double>{9, 8}));
}

// Before, the series handed the bytes straight to Qt's QVariant reader, which
// recursed into every level (stack overflow).
TEST(Temporal, DeeplyNestedStreamIsRefusedWithoutRecursion)
{
    const QByteArray bytes = LumetraTest::nestedListStream(30000);
    QDataStream in(bytes);
    Temporal reader(0.25, QVector<double>{9, 8}, 1, 2);
    in >> reader;
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(reader.timeAmplitudes(), (QVector<double>{9, 8}));

    QDataStream huge(LumetraTest::hugeCountListStream());
    huge >> reader;
    EXPECT_EQ(huge.status(), QDataStream::ReadPastEnd);
}

} // namespace
