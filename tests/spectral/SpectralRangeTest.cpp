#include <lumetra/spectral/SpectralRange.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QtGlobal>
#include <QIODevice>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMETRA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LUMETRA_TEST_ASAN 1
#endif

#ifdef LUMETRA_TEST_ASAN
// Qt reports a failed allocation by throwing std::bad_alloc after malloc
// returns null; AddressSanitizer aborts on such requests unless told to
// return null like the C library does. Defined once per executable: the
// other test files of tests/spectral/ rely on this definition.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

using Lumetra::InterpolationMethod;
using Lumetra::SpectralRange;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Fields {
    double minimumRange, maximumRange, start, end, delta, minimumDelta, maximumDelta;
    int method;
    bool autoRange;
};

void expectFields(const SpectralRange &r, const Fields &f)
{
    EXPECT_EQ(r.minimumRange(), f.minimumRange);
    EXPECT_EQ(r.maximumRange(), f.maximumRange);
    EXPECT_EQ(r.start(), f.start);
    EXPECT_EQ(r.end(), f.end);
    EXPECT_EQ(r.delta(), f.delta);
    EXPECT_EQ(r.minimumDelta(), f.minimumDelta);
    EXPECT_EQ(r.maximumDelta(), f.maximumDelta);
    EXPECT_EQ(static_cast<int>(r.interpolationMethod()), f.method);
    EXPECT_EQ(r.autoRange(), f.autoRange);
}

constexpr Fields kDefaults{300, 1100, 380, 780, 1, 0.5, 10, 0, true};

// A range whose limits are the fallbacks of the validation step rather
// than the constructor defaults: the only way to get other limits is to
// read a stored form.
SpectralRange readFrom(const QVariantMap &map)
{
    SpectralRange r;
    QVariant(map) >> r;
    return r;
}

QByteArray streamed(const SpectralRange &r, int version = QDataStream::Qt_5_15,
                    QDataStream::ByteOrder order = QDataStream::BigEndian)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out.setByteOrder(order);
    out << r;
    return bytes;
}

SpectralRange distinctive()
{
    SpectralRange r;
    r.setRange(400, 700, 2.5);
    r.setAutoRange(false);
    r.setInterpolationMethod(Lumetra::InterpolationMethodLagrange3);
    return r;
}

} // namespace

TEST(SpectralRange, DefaultsCoverTheVisibleAtOneNanometre)
{
    const SpectralRange r;
    expectFields(r, kDefaults);
    EXPECT_EQ(r.length(), 401);
    EXPECT_FALSE(r.isEmpty());
}

struct SetterCase {
    const char *name;
    std::function<void(SpectralRange &)> change;
    double start, end, delta;
};

class SpectralRangeSetter : public testing::TestWithParam<SetterCase>
{};

TEST_P(SpectralRangeSetter, RepairsNonPositiveValuesOnly)
{
    SpectralRange r;
    GetParam().change(r);
    // The limits are never non-positive here, so validation leaves them.
    expectFields(r, Fields{300, 1100, GetParam().start, GetParam().end, GetParam().delta, 0.5, 10, 0, true});
}

INSTANTIATE_TEST_SUITE_P(
    SpectralRange, SpectralRangeSetter,
    testing::Values(
        SetterCase{"NegativeStart", [](SpectralRange &r) { r.setStart(-5); }, 380, 780, 1},
        SetterCase{"ZeroStartAfterOtherStart",
                   [](SpectralRange &r) {
                       r.setStart(400);
                       r.setStart(0);
                   },
                   380, 780, 1},
        SetterCase{"NaNStart", [](SpectralRange &r) { r.setStart(kNaN); }, 380, 780, 1},
        SetterCase{"NegativeEnd", [](SpectralRange &r) { r.setEnd(-780); }, 380, 780, 1},
        SetterCase{"NegativeZeroDelta", [](SpectralRange &r) { r.setDelta(-0.0); }, 380, 780, 1},
        SetterCase{"NegativeDelta", [](SpectralRange &r) { r.setDelta(-2); }, 380, 780, 1},
        SetterCase{"StartBeyondEndKept", [](SpectralRange &r) { r.setStart(5000); }, 5000, 780, 1},
        SetterCase{"DeltaAboveMaximumDeltaKept", [](SpectralRange &r) { r.setDelta(50); }, 380, 780, 50},
        SetterCase{"DeltaBelowMinimumDeltaKept", [](SpectralRange &r) { r.setDelta(0.01); }, 380, 780, 0.01},
        SetterCase{"EndBeyondMaximumRangeKept", [](SpectralRange &r) { r.setEnd(2500); }, 380, 2500, 1}),
    [](const auto &i) { return std::string(i.param.name); });

struct RangeCase {
    const char *name;
    double start, end, delta;
    bool applied;
    int length;
};

class SpectralRangeSetRange : public testing::TestWithParam<RangeCase>
{};

TEST_P(SpectralRangeSetRange, AppliesOnlyConsistentRanges)
{
    const RangeCase c = GetParam();
    SpectralRange r;
    r.setRange(c.start, c.end, c.delta);
    if (c.applied) {
        EXPECT_EQ(r.start(), c.start);
        EXPECT_EQ(r.end(), c.end);
        EXPECT_EQ(r.delta(), c.delta);
    } else {
        EXPECT_EQ(r, SpectralRange());
    }
    EXPECT_EQ(r.length(), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    SpectralRange, SpectralRangeSetRange,
    testing::Values(RangeCase{"Visible5", 380, 780, 5, true, 81}, RangeCase{"StartEqualsEnd", 400, 400, 1, true, 0},
                    RangeCase{"Reversed", 500, 400, 1, false, 401}, RangeCase{"ZeroDelta", 400, 500, 0, false, 401},
                    RangeCase{"NegativeDelta", 400, 500, -1, false, 401}, RangeCase{"ZeroStart", 0, 500, 1, false, 401},
                    RangeCase{"NaNEnd", 400, kNaN, 1, false, 401}, RangeCase{"NaNDelta", 400, 500, kNaN, false, 401},
                    // Applied as asked; the length saturates instead of overflowing.
                    RangeCase{"AbsurdlyFineStep", 380, 780, 1e-300, true, std::numeric_limits<int>::max()}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectralRange, AssignmentKeepsTheReceiversLimits)
{
    const SpectralRange source = readFrom({{QStringLiteral("Start"), 400.0},
                                           {QStringLiteral("End"), 700.0},
                                           {QStringLiteral("Delta"), 5.0},
                                           {QStringLiteral("AutoRange"), 1},
                                           {QStringLiteral("InterpolationMethod"), 2}});
    ASSERT_EQ(source.minimumRange(), 380.0);
    const Fields sourceFields{380, 1080, 400, 700, 5, 0.5, 10, 2, true};
    expectFields(source, sourceFields);

    SpectralRange copied(source);
    expectFields(copied, sourceFields);

    SpectralRange assigned;
    assigned = source;
    expectFields(assigned, Fields{300, 1100, 400, 700, 5, 0.5, 10, 2, true});
    EXPECT_EQ(assigned, source);

    SpectralRange moveAssigned;
    moveAssigned = SpectralRange(source);
    expectFields(moveAssigned, Fields{300, 1100, 400, 700, 5, 0.5, 10, 2, true});

    SpectralRange moved(std::move(copied));
    expectFields(moved, sourceFields);
    copied = source; // a moved-from range can be assigned again
    EXPECT_EQ(copied, source);

    const SpectralRange &self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.start(), 400.0);
}

TEST(SpectralRange, CopiesAreIndependent)
{
    SpectralRange a;
    SpectralRange b(a);
    b.setStart(400);
    b.setAutoRange(false);
    EXPECT_EQ(a.start(), 380.0);
    EXPECT_TRUE(a.autoRange());
}

struct EqualityCase {
    const char *name;
    std::function<void(SpectralRange &)> change;
    bool equal;
};

class SpectralRangeEquality : public testing::TestWithParam<EqualityCase>
{};

TEST_P(SpectralRangeEquality, ComparesSettingsNotLimits)
{
    SpectralRange a, b;
    GetParam().change(b);
    EXPECT_EQ(a == b, GetParam().equal);
    EXPECT_EQ(a != b, !GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    SpectralRange, SpectralRangeEquality,
    testing::Values(
        EqualityCase{"Same", [](SpectralRange &) {}, true},
        EqualityCase{"Start", [](SpectralRange &r) { r.setStart(std::nextafter(380.0, 0.0)); }, false},
        EqualityCase{"End", [](SpectralRange &r) { r.setEnd(781); }, false},
        EqualityCase{"Delta", [](SpectralRange &r) { r.setDelta(2); }, false},
        EqualityCase{"Method",
                     [](SpectralRange &r) { r.setInterpolationMethod(Lumetra::InterpolationMethodLagrange2); }, false},
        EqualityCase{"AutoRange", [](SpectralRange &r) { r.setAutoRange(false); }, false},
        EqualityCase{"LimitsOnly",
                     [](SpectralRange &r) {
                         // Limits 380/1080 instead of 300/1100, same settings.
                         QVariant stored;
                         stored << r;
                         stored >> r;
                     },
                     true}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectralRange, VariantHoldsFiveKeysWithSixteenBitIntegers)
{
    SpectralRange r = distinctive();
    r.setInterpolationMethod(static_cast<InterpolationMethod>(-2));
    QVariant variant;
    variant << r;
    ASSERT_EQ(variant.userType(), QMetaType::QVariantMap);
    const QVariantMap map = variant.toMap();
    EXPECT_EQ(map.keys(),
              (QStringList{QStringLiteral("AutoRange"), QStringLiteral("Delta"), QStringLiteral("End"),
                           QStringLiteral("InterpolationMethod"), QStringLiteral("Start")}));
    for (const char *key : {"Start", "End", "Delta"})
        EXPECT_EQ(map.value(QLatin1String(key)).userType(), QMetaType::Double) << key;
    EXPECT_EQ(map.value(QStringLiteral("Start")).toDouble(), 400.0);
    EXPECT_EQ(map.value(QStringLiteral("End")).toDouble(), 700.0);
    EXPECT_EQ(map.value(QStringLiteral("Delta")).toDouble(), 2.5);

    const QVariant autoRange = map.value(QStringLiteral("AutoRange"));
    const QVariant method = map.value(QStringLiteral("InterpolationMethod"));
    EXPECT_EQ(autoRange.userType(), 33); // QMetaType::Short
    EXPECT_EQ(method.userType(), 33);
    EXPECT_EQ(autoRange.value<qint16>(), 0);
    EXPECT_EQ(method.value<qint16>(), -2);

    r.setAutoRange(true);
    variant << r;
    EXPECT_EQ(variant.toMap().value(QStringLiteral("AutoRange")).value<qint16>(), 1);
}

struct VariantReadCase {
    const char *name;
    QVariant input;
    Fields expected;
};

class SpectralRangeVariantRead : public testing::TestWithParam<VariantReadCase>
{};

TEST_P(SpectralRangeVariantRead, ReadsConvertsAndValidates)
{
    SpectralRange r = distinctive();
    GetParam().input >> r;
    expectFields(r, GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SpectralRange, SpectralRangeVariantRead, testing::Values(
    VariantReadCase{"WrittenForm",
        QVariantMap{{QStringLiteral("Start"), 400.0}, {QStringLiteral("End"), 700.0}, {QStringLiteral("Delta"), 2.5},
                    {QStringLiteral("AutoRange"), QVariant::fromValue<qint16>(1)},
                    {QStringLiteral("InterpolationMethod"), QVariant::fromValue<qint16>(3)}},
        Fields{380, 1080, 400, 700, 2.5, 0.5, 10, 3, true}},
    VariantReadCase{"OtherTypesConvert",
        QVariantMap{{QStringLiteral("Start"), QStringLiteral("400")}, {QStringLiteral("End"), 700},
                    {QStringLiteral("Delta"), QStringLiteral("2.5")}, {QStringLiteral("AutoRange"), true},
                    {QStringLiteral("InterpolationMethod"), 2.0}},
        Fields{380, 1080, 400, 700, 2.5, 0.5, 10, 2, true}},
    VariantReadCase{"LimitKeysAreRead",
        QVariantMap{{QStringLiteral("Start"), 400.0}, {QStringLiteral("MinimumRange"), 200.0},
                    {QStringLiteral("MaximumRange"), 2500.0}, {QStringLiteral("MinimumDelta"), 0.1},
                    {QStringLiteral("MaximumDelta"), -3.0}},
        Fields{200, 2500, 400, 780, 1, 0.1, 10, 0, false}},
    VariantReadCase{"NonZeroAutoRangeIsTrue",
        QVariantMap{{QStringLiteral("AutoRange"), 7}, {QStringLiteral("InterpolationMethod"), -2}},
        Fields{380, 1080, 380, 780, 1, 0.5, 10, -2, true}},
    VariantReadCase{"UnconvertibleAndNonPositive",
        QVariantMap{{QStringLiteral("Start"), QStringLiteral("blue")}, {QStringLiteral("End"), -1.0},
                    {QStringLiteral("Delta"), 0.0}, {QStringLiteral("AutoRange"), QStringLiteral("yes")}},
        Fields{380, 1080, 380, 780, 1, 0.5, 10, 0, false}},
    VariantReadCase{"EmptyMap", QVariantMap{}, Fields{380, 1080, 380, 780, 1, 0.5, 10, 0, false}},
    VariantReadCase{"NotAMap", QVariant(42), Fields{380, 1080, 380, 780, 1, 0.5, 10, 0, false}},
    VariantReadCase{"Invalid", QVariant(), Fields{380, 1080, 380, 780, 1, 0.5, 10, 0, false}}),
    [](const auto &i) { return std::string(i.param.name); });
// clang-format on

TEST(SpectralRange, VariantRoundTripKeepsSettingsAndResetsLimits)
{
    // Limits 200/2500 read from a stored form are not written back.
    SpectralRange r = readFrom({{QStringLiteral("MinimumRange"), 200.0}, {QStringLiteral("MaximumRange"), 2500.0}});
    r.setRange(350, 1050, 0.5);
    r.setInterpolationMethod(Lumetra::InterpolationMethodLagrange5);
    QVariant variant;
    variant << r;
    SpectralRange back;
    variant >> back;
    EXPECT_EQ(back, r);
    expectFields(back, Fields{380, 1080, 350, 1050, 0.5, 0.5, 10, 3, false});
}

struct StreamFormat {
    const char *name;
    int version;
    QDataStream::ByteOrder order;
};

class SpectralRangeStream : public testing::TestWithParam<StreamFormat>
{};

TEST_P(SpectralRangeStream, IsTheVariantFormWithoutAHeader)
{
    const StreamFormat f = GetParam();
    const SpectralRange r = distinctive();
    const QByteArray bytes = streamed(r, f.version, f.order);

    // Byte for byte what Qt writes for the variant form.
    QVariant variant;
    variant << r;
    QByteArray plain;
    {
        QDataStream out(&plain, QIODevice::WriteOnly);
        out.setVersion(f.version);
        out.setByteOrder(f.order);
        out << variant;
    }
    EXPECT_EQ(bytes, plain);

    QDataStream in(bytes);
    in.setVersion(f.version);
    in.setByteOrder(f.order);
    SpectralRange back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back, r);
}

INSTANTIATE_TEST_SUITE_P(
    SpectralRange, SpectralRangeStream,
    testing::Values(StreamFormat{"Qt515BigEndian", QDataStream::Qt_5_15, QDataStream::BigEndian},
                    StreamFormat{"Qt515LittleEndian", QDataStream::Qt_5_15, QDataStream::LittleEndian},
                    StreamFormat{"Qt48", QDataStream::Qt_4_8, QDataStream::BigEndian}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SpectralRange, TruncatedStreamLeavesTheRangeUnchanged)
{
    const QByteArray bytes = streamed(distinctive());
    SpectralRange untouched;
    untouched.setRange(500, 600, 3);
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        SpectralRange r(untouched);
        QDataStream in(bytes.left(cut));
        in >> r;
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_EQ(r, untouched);
    }
}

TEST(SpectralRange, GarbageStreamGivesADefinedRange)
{
    // Flip bytes of a valid form and append random tails: every read must
    // either fail (range unchanged) or give a validated range.
    const QByteArray valid = streamed(distinctive());
    std::mt19937 random(20240601u);
    const SpectralRange before;
    // Qt warns about every unknown type id it meets; keep the log readable.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) {});
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = valid;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            bytes[static_cast<int>(random() % static_cast<unsigned>(bytes.size()))] = static_cast<char>(random());
        if (round % 3 == 0)
            bytes = bytes.left(static_cast<int>(random() % static_cast<unsigned>(bytes.size())));
        SpectralRange r(before);
        QDataStream in(bytes);
        in >> r;
        if (in.status() != QDataStream::Ok) {
            EXPECT_EQ(r, before);
        } else {
            EXPECT_GT(r.start(), 0.0);
            EXPECT_GT(r.end(), 0.0);
            EXPECT_GT(r.delta(), 0.0);
            EXPECT_GT(r.minimumDelta(), 0.0);
        }
    }
    qInstallMessageHandler(previous);
}

TEST(SpectralRange, HugeElementCountInStreamIsRefused)
{
    // A variant list claiming 2^31 - 1 elements: Qt tries to reserve them
    // before reading any.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0x7fffffff);
    }
    const SpectralRange before = distinctive();
    SpectralRange r(before);
    QDataStream in(bytes);
    in >> r;
    EXPECT_NE(in.status(), QDataStream::Ok);
    EXPECT_EQ(r, before);
}
