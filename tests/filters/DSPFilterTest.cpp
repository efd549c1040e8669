#include <lumetra/filters/DSPFilter.h>
#include <lumetra/filters/MovingAverageFilter.h>

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QLoggingCategory>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <utility>

using namespace Lumetra;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::string kFailureMessage = "An exception occurred while processing filter";

// Collects Qt's debug messages while alive, one string per message.
class MessageCapture
{
public:
    MessageCapture()
    {
        s_messages.clear();
        s_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(s_previous); }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    std::string text() const { return s_messages.join(QLatin1Char('\n')).toStdString(); }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { s_messages << message; }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_messages;
};

QVector<double> sine(double frequency, double samplingRate, int count, double amplitude = 1.0)
{
    QVector<double> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = amplitude * std::sin(2.0 * kPi * frequency * i / samplingRate);
    return values;
}

// A series with a step, a ramp and an alternating part.
QVector<double> testSeries(int count = 200)
{
    QVector<double> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = 1.0 + 0.01 * i + ((i % 2) ? 0.5 : -0.5) + std::sin(0.3 * i);
    return values;
}

double peak(const QVector<double> &values, int from)
{
    double m = 0.0;
    for (int i = from; i < values.size(); ++i)
        m = std::max(m, std::fabs(values[i]));
    return m;
}

bool bitwiseEqual(const QVector<double> &a, const QVector<double> &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
               return (std::isnan(x) && std::isnan(y)) || x == y;
           });
}

} // namespace

// ---------------------------------------------------------------------------
// Settings, names, validity

TEST(DSPFilter, DefaultsAndConstructors)
{
    DSPFilter filter;
    EXPECT_EQ(filter.family(), FilterFamilyNone);
    EXPECT_EQ(filter.type(), FilterTypeNone);
    EXPECT_TRUE(filter.isEnabled());
    EXPECT_EQ(filter.cutoffFrequency(), 4000.0);
    EXPECT_EQ(filter.bandwidth(), 880.0);
    EXPECT_EQ(filter.order(), 4);
    EXPECT_FALSE(filter.isValid());
    EXPECT_EQ(filter.name(), QStringLiteral("Unknown"));
    EXPECT_EQ(filter.correction(1000.0, 0.1), 1.0);

    DSPFilter two(Butterworth, HighPass);
    EXPECT_EQ(two.family(), Butterworth);
    EXPECT_EQ(two.type(), HighPass);
    EXPECT_EQ(two.order(), 4);
    EXPECT_EQ(two.cutoffFrequency(), 4000.0);

    DSPFilter five(ChebyshevII, BandStop, 7, 12.5, 3.0);
    EXPECT_EQ(five.family(), ChebyshevII);
    EXPECT_EQ(five.type(), BandStop);
    EXPECT_EQ(five.order(), 7);
    EXPECT_EQ(five.cutoffFrequency(), 12.5);
    EXPECT_EQ(five.bandwidth(), 3.0);

    // Setters store anything, unassigned enumeration values included.
    DSPFilter odd;
    odd.setFamily(FilterFamily(1));
    odd.setType(FilterType(42));
    odd.setOrder(-9);
    odd.setCutoffFrequency(kNaN);
    odd.setBandwidth(-1.0);
    EXPECT_EQ(int(odd.family()), 1);
    EXPECT_EQ(int(odd.type()), 42);
    EXPECT_EQ(odd.order(), -9);
    EXPECT_TRUE(std::isnan(odd.cutoffFrequency()));
    EXPECT_EQ(odd.bandwidth(), -1.0);
}

struct NameCase {
    int family;
    int type;
    const char *name;
    bool valid;
};

class DSPFilterName : public testing::TestWithParam<NameCase>
{};

TEST_P(DSPFilterName, NamesFamilyAndTypeAndCountsOnlyButterworthPassAndStopValid)
{
    const NameCase &c = GetParam();
    DSPFilter filter(FilterFamily(c.family), FilterType(c.type));
    EXPECT_EQ(filter.name(), QString::fromLatin1(c.name));
    EXPECT_EQ(filter.isValid(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DSPFilterName,
    testing::Values(NameCase{2, 1, "Butterworth Low Pass", true}, NameCase{2, 2, "Butterworth High Pass", true},
                    NameCase{2, 3, "Butterworth Band Pass", true}, NameCase{2, 4, "Butterworth Band Pass", true},
                    NameCase{2, 5, "Butterworth Band Stop", true}, NameCase{2, 6, "Butterworth Low Shelf", false},
                    NameCase{2, 7, "Butterworth High Shelf", false}, NameCase{2, 8, "Butterworth Band Shelf", false},
                    NameCase{2, 0, "Unknown", false}, NameCase{2, 9, "Unknown", false},
                    NameCase{2, -1, "Unknown", false}, NameCase{3, 1, "Chebyshev I Low Pass", false},
                    NameCase{3, 4, "Chebyshev I Band Pass", false}, NameCase{3, 6, "Chebyshev I Low Shelf", false},
                    NameCase{3, 0, "Unknown", false}, NameCase{4, 2, "Chebyshev II High Pass", false},
                    NameCase{4, 5, "Chebyshev II Band Stop", false}, NameCase{4, 8, "Chebyshev II Band Shelf", false},
                    NameCase{0, 1, "Unknown", false}, NameCase{1, 1, "Unknown", false},
                    NameCase{5, 1, "Unknown", false}, NameCase{-2, 3, "Unknown", false}),
    [](const testing::TestParamInfo<NameCase> &info) {
        return "Family" + std::to_string(info.param.family + 10) + "Type" + std::to_string(info.param.type + 10);
    });

TEST(DSPFilter, EveryComparedSettingCounts)
{
    DSPFilter base(Butterworth, LowPass, 4, 10.0, 880.0);
    DSPFilter copy(base);
    EXPECT_TRUE(copy == base);
    EXPECT_TRUE(base.isSimilar(&copy));

    for (int field = 0; field < 6; ++field) {
        DSPFilter other(base);
        switch (field) {
        case 0:
            other.setFamily(ChebyshevI);
            break;
        case 1:
            other.setType(HighPass);
            break;
        case 2:
            other.setEnabled(false);
            break;
        case 3:
            other.setCutoffFrequency(10.5);
            break;
        case 4:
            other.setBandwidth(881.0);
            break;
        case 5:
            other.setOrder(5);
            break;
        }
        EXPECT_TRUE(other != base) << "field " << field;
        EXPECT_FALSE(base.isSimilar(&other)) << "field " << field;
        EXPECT_FALSE(other.isSimilar(base.clone())) << "field " << field;
    }
}

TEST(DSPFilter, CopiesMovesAndClones)
{
    DSPFilter source(Butterworth, BandStop, 6, 50.0, 10.0);

    DSPFilter assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);

    DSPFilter temporary(source);
    DSPFilter moved(std::move(temporary));
    EXPECT_EQ(moved, source);
    temporary = source; // a moved-from filter can be assigned again
    EXPECT_EQ(temporary, source);

    DSPFilter moveAssigned;
    DSPFilter other(source);
    moveAssigned = std::move(other);
    EXPECT_EQ(moveAssigned, source);

    const QSharedPointer<IDigitalFilter> clone = source.clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(source.isSimilar(clone));
    EXPECT_EQ(clone->name(), source.name());
    clone.dynamicCast<DSPFilter>()->setOrder(2);
    EXPECT_EQ(source.order(), 6);
    EXPECT_FALSE(source.isSimilar(clone));

    MovingAverageFilter average;
    EXPECT_FALSE(source.isSimilar(&average));
    EXPECT_FALSE(source.isSimilar(static_cast<const IDigitalFilter *>(nullptr)));
    EXPECT_FALSE(source.isSimilar(QSharedPointer<IDigitalFilter>()));
}

// ---------------------------------------------------------------------------
// Filtering

TEST(DSPFilter, LowPassStopsHundredHertzAndPassesOneHertz)
{
    DSPFilter filter(Butterworth, LowPass, 4, 10.0, 880.0);
    constexpr double kRate = 1000.0;
    constexpr int kCount = 4000;
    // Judge the steady state, after the start-up transient.
    constexpr int kSettled = 2000;

    const QVector<double> fast = filter.filter(kRate, sine(100.0, kRate, kCount));
    EXPECT_LT(peak(fast, kSettled), 1e-4); // about -81 dB

    const QVector<double> slow = filter.filter(kRate, sine(1.0, kRate, kCount));
    EXPECT_NEAR(peak(slow, kSettled), 1.0, 1e-3);
}

TEST(DSPFilter, EveryCallStartsFromZeroStateAndRunsFirstToLast)
{
    DSPFilter filter(Butterworth, BandPass, 3, 80.0, 40.0);
    const QVector<double> series = testSeries(300);
    const QVector<double> first = filter.filter(1000.0, series);
    const QVector<double> second = filter.filter(1000.0, series);
    EXPECT_TRUE(bitwiseEqual(first, second));
    EXPECT_FALSE(bitwiseEqual(first, series));

    // Causal from a zero state: a prefix filters to the prefix of the output.
    const QVector<double> prefix = filter.filter(1000.0, series.mid(0, 120));
    EXPECT_TRUE(bitwiseEqual(prefix, first.mid(0, 120)));

    // A fresh state at every call: the transient starts anew, so the second
    // half filtered alone differs from the second half of the whole.
    const QVector<double> tail = filter.filter(1000.0, series.mid(150));
    EXPECT_FALSE(bitwiseEqual(tail, first.mid(150)));
}

TEST(DSPFilter, BothBandPassTypesAreTheSameFilter)
{
    DSPFilter three(Butterworth, BandPass, 5, 120.0, 60.0);
    DSPFilter four(Butterworth, BandPass2, 5, 120.0, 60.0);
    EXPECT_EQ(three.name(), four.name());
    EXPECT_TRUE(bitwiseEqual(three.filter(1000.0, testSeries()), four.filter(1000.0, testSeries())));
    EXPECT_FALSE(three == four);
}

TEST(DSPFilter, LowShelfFiltersThoughNotValidWithBandwidthAsGain)
{
    DSPFilter shelf(Butterworth, LowShelf, 2, 10.0, 12.0);
    EXPECT_FALSE(shelf.isValid());
    // A constant settles at the shelf's gain at 0 Hz, +12 dB.
    const QVector<double> out = shelf.filter(1000.0, QVector<double>(3000, 1.0));
    EXPECT_NEAR(out.last(), std::pow(10.0, 12.0 / 20.0), 1e-9);
}

TEST(DSPFilter, CutoffExactlyAtNyquistIsFilteredAsTheLimitDesign)
{
    MessageCapture capture;
    const QVector<double> series = testSeries();
    // Cutoff -> Nyquist: the low-pass passes everything, the high-pass
    // nothing, the shelf applies its gain everywhere.
    EXPECT_TRUE(bitwiseEqual(DSPFilter(Butterworth, LowPass, 4, 500.0, 0.0).filter(1000.0, series), series));
    const QVector<double> high = DSPFilter(Butterworth, HighPass, 4, 500.0, 0.0).filter(1000.0, series);
    EXPECT_EQ(peak(high, 0), 0.0);
    const QVector<double> shelf = DSPFilter(Butterworth, LowShelf, 3, 500.0, -6.0).filter(1000.0, series);
    for (int i = 0; i < series.size(); ++i)
        EXPECT_DOUBLE_EQ(shelf[i], series[i] * std::pow(10.0, -6.0 / 20.0));
    EXPECT_EQ(capture.text(), "");
}

TEST(DSPFilter, NaNSampleSpoilsOnlyWhatFollows)
{
    DSPFilter filter(Butterworth, HighPass, 4, 50.0, 0.0);
    QVector<double> series = testSeries();
    const QVector<double> clean = filter.filter(1000.0, series);
    series[100] = kNaN;
    const QVector<double> out = filter.filter(1000.0, series);
    ASSERT_EQ(out.size(), series.size());
    EXPECT_TRUE(bitwiseEqual(out.mid(0, 100), clean.mid(0, 100)));
    EXPECT_TRUE(std::isnan(out[100]));
}

struct PassThroughCase {
    const char *name;
    DSPFilter filter;
    double samplingRate;
};

void PrintTo(const PassThroughCase &c, std::ostream *os)
{
    *os << c.name;
}

DSPFilter disabled(DSPFilter filter)
{
    filter.setEnabled(false);
    return filter;
}

class DSPFilterPassThrough : public testing::TestWithParam<PassThroughCase>
{};

TEST_P(DSPFilterPassThrough, ReturnsDataUnchangedWithoutMessage)
{
    const PassThroughCase &c = GetParam();
    DSPFilter filter = c.filter;
    MessageCapture capture;
    const QVector<double> series = testSeries();
    EXPECT_TRUE(bitwiseEqual(filter.filter(c.samplingRate, series), series));
    EXPECT_TRUE(filter.filter(c.samplingRate, QVector<double>()).isEmpty());
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::Unchanged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DSPFilterPassThrough,
    testing::Values(PassThroughCase{"Default", DSPFilter(), 48000.0},
                    PassThroughCase{"Disabled", disabled(DSPFilter(Butterworth, LowPass, 4, 10.0, 880.0)), 1000.0},
                    // Nyquist 7.5 Hz lies below the 10 Hz cutoff.
                    PassThroughCase{"CutoffAboveNyquist", DSPFilter(Butterworth, LowPass, 4, 10.0, 880.0), 15.0},
                    PassThroughCase{"ZeroSamplingRate", DSPFilter(Butterworth, LowPass, 4, 10.0, 880.0), 0.0},
                    PassThroughCase{"NegativeSamplingRate", DSPFilter(Butterworth, HighPass, 4, 10.0, 880.0), -1000.0},
                    PassThroughCase{"InfiniteCutoff", DSPFilter(Butterworth, LowPass, 4, kInf, 880.0), 1000.0},
                    PassThroughCase{"ChebyshevI", DSPFilter(ChebyshevI, LowPass, 4, 10.0, 880.0), 1000.0},
                    PassThroughCase{"ChebyshevII", DSPFilter(ChebyshevII, BandPass, 4, 100.0, 20.0), 1000.0},
                    PassThroughCase{"UnassignedFamily", DSPFilter(FilterFamily(1), LowPass, 4, 10.0, 880.0), 1000.0},
                    PassThroughCase{"TypeNone", DSPFilter(Butterworth, FilterTypeNone, 4, 10.0, 880.0), 1000.0},
                    PassThroughCase{"HighShelf", DSPFilter(Butterworth, HighShelf, 4, 10.0, 6.0), 1000.0},
                    PassThroughCase{"BandShelf", DSPFilter(Butterworth, BandShelf, 4, 10.0, 6.0), 1000.0},
                    PassThroughCase{"UnknownType", DSPFilter(Butterworth, FilterType(99), 4, 10.0, 880.0), 1000.0},
                    PassThroughCase{"OrderZero", DSPFilter(Butterworth, LowPass, 0, 10.0, 880.0), 1000.0},
                    PassThroughCase{"Order51", DSPFilter(Butterworth, BandPass, 51, 100.0, 20.0), 1000.0},
                    PassThroughCase{"NegativeOrder", DSPFilter(Butterworth, HighPass, -4, 10.0, 880.0), 1000.0},
                    PassThroughCase{"OrderIntMax", DSPFilter(Butterworth, LowPass, INT_MAX, 10.0, 880.0), 1000.0},
                    PassThroughCase{"OrderIntMin", DSPFilter(Butterworth, LowShelf, INT_MIN, 10.0, 6.0), 1000.0}),
    [](const testing::TestParamInfo<PassThroughCase> &info) { return std::string(info.param.name); });

class DSPFilterImpossibleDesign : public testing::TestWithParam<PassThroughCase>
{};

TEST_P(DSPFilterImpossibleDesign, ReportsOnceAndReturnsDataUnchanged)
{
    const PassThroughCase &c = GetParam();
    DSPFilter filter = c.filter;
    MessageCapture capture;
    const QVector<double> series = testSeries();
    EXPECT_TRUE(bitwiseEqual(filter.filter(c.samplingRate, series), series));
    EXPECT_EQ(capture.text(), kFailureMessage);
    // The caller reads the failure without the log.
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::DesignFailed);
}

// The failure message goes to the category "lumetra.filters", which the
// logging rules can switch off.
TEST(DSPFilterMessage, UsesItsOwnLoggingCategory)
{
    static QStringList categories;
    categories.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &) {
            categories << QString::fromLatin1(context.category);
        });
    DSPFilter filter(Butterworth, LowPass, 4, 10.0, 0.0);
    const QVector<double> series = testSeries();
    filter.filter(kNaN, series);
    EXPECT_EQ(categories, QStringList{QStringLiteral("lumetra.filters")});
    QLoggingCategory::setFilterRules(QStringLiteral("lumetra.filters.debug=false"));
    filter.filter(kNaN, series);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(categories.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DSPFilterImpossibleDesign,
    testing::Values(PassThroughCase{"NaNSamplingRate", DSPFilter(Butterworth, LowPass, 4, 10.0, 0.0), kNaN},
                    PassThroughCase{"InfiniteSamplingRate", DSPFilter(Butterworth, LowPass, 4, 10.0, 0.0), kInf},
                    PassThroughCase{"NegativeRateAndCutoff", DSPFilter(Butterworth, LowPass, 4, -600.0, 0.0), -1000.0},
                    PassThroughCase{"ZeroCutoff", DSPFilter(Butterworth, HighPass, 4, 0.0, 0.0), 1000.0},
                    PassThroughCase{"NegativeCutoff", DSPFilter(Butterworth, LowPass, 4, -10.0, 0.0), 1000.0},
                    PassThroughCase{"NaNCutoff", DSPFilter(Butterworth, LowPass, 4, kNaN, 0.0), 1000.0},
                    // Rounds to poles on the unit circle.
                    PassThroughCase{"VanishingCutoff", DSPFilter(Butterworth, LowPass, 2, 1e-300, 0.0), 1000.0},
                    PassThroughCase{"ZeroBandwidth", DSPFilter(Butterworth, BandPass, 4, 100.0, 0.0), 1000.0},
                    PassThroughCase{"NegativeBandwidth", DSPFilter(Butterworth, BandStop, 4, 100.0, -20.0), 1000.0},
                    PassThroughCase{"NaNBandwidth", DSPFilter(Butterworth, BandPass, 4, 100.0, kNaN), 1000.0},
                    PassThroughCase{"NaNShelfGain", DSPFilter(Butterworth, LowShelf, 4, 10.0, kNaN), 1000.0},
                    PassThroughCase{"OverflowingShelfGain", DSPFilter(Butterworth, LowShelf, 4, 10.0, 1e6), 1000.0},
                    PassThroughCase{"UnderflowingShelfGain", DSPFilter(Butterworth, LowShelf, 4, 10.0, -1e6), 1000.0}),
    [](const testing::TestParamInfo<PassThroughCase> &info) { return std::string(info.param.name); });

TEST(DSPFilter, EveryOrderUpToTheLimitIsStableWithItsEdgesAtMinus3dB)
{
    // The impulse response of every accepted order dies out (the design is
    // stable) and its DFT at the cutoff, or at both band edges, is 1/sqrt(2);
    // the shelf has half its gain in dB there.
    constexpr double kRate = 1000.0;
    QVector<double> impulse(16384, 0.0);
    impulse[0] = 1.0;
    const auto magnitude = [](const QVector<double> &h, double f) {
        std::complex<double> sum = 0.0;
        for (int n = 0; n < h.size(); ++n)
            sum += h[n] * std::polar(1.0, -2.0 * kPi * f / kRate * n);
        return std::abs(sum);
    };
    for (const FilterType type : {LowPass, HighPass, BandPass, BandStop, LowShelf}) {
        const double parameter = type == LowShelf ? -20.0 : 40.0;
        for (int order = 1; order <= DSPFilter::kMaximumOrder; ++order) {
            const QVector<double> h = DSPFilter(Butterworth, type, order, 100.0, parameter).filter(kRate, impulse);
            ASSERT_EQ(h.size(), impulse.size());
            ASSERT_LT(peak(h, h.size() - 16), 1e-12) << "type " << type << " order " << order;
            if (type == BandPass || type == BandStop) {
                EXPECT_NEAR(magnitude(h, 80.0), std::sqrt(0.5), 1e-9) << "type " << type << " order " << order;
                EXPECT_NEAR(magnitude(h, 120.0), std::sqrt(0.5), 1e-9) << "type " << type << " order " << order;
            } else {
                const double expected = type == LowShelf ? std::pow(10.0, -10.0 / 20.0) : std::sqrt(0.5);
                EXPECT_NEAR(magnitude(h, 100.0), expected, 1e-9) << "type " << type << " order " << order;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Streams carry nothing

// Before, the filter handed the bytes straight to Qt's QVariant reader: the
// nesting overflowed the stack and the list count let std::bad_alloc leave
// the library.
TEST(DSPFilter, HostileStreamsAreRefusedInside)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QDataStream::Status status;
    };
    const Case cases[] = {
        {"nesting", LumetraTest::nestedListStream(30000), QDataStream::ReadCorruptData},
        {"huge count", LumetraTest::hugeCountListStream(), QDataStream::ReadPastEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDataStream in(c.bytes);
        DSPFilter target(Butterworth, HighPass, 7, 1.0, 2.0);
        const DSPFilter before(target);
        EXPECT_NO_THROW(in >> target);
        EXPECT_EQ(in.status(), c.status);
        EXPECT_EQ(target, before);
    }
}

TEST(DSPFilter, StreamsCarryNoSettings)
{
    DSPFilter source(Butterworth, LowPass, 3, 20.0, 5.0);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << source << qint32(1234);
    }
    {
        QDataStream in(bytes);
        QVariant written;
        in >> written;
        EXPECT_FALSE(written.isValid());
    }
    {
        QDataStream in(bytes);
        DSPFilter target(Butterworth, HighPass, 7, 1.0, 2.0);
        DSPFilter before(target);
        qint32 next = 0;
        in >> target >> next;
        EXPECT_EQ(target, before);
        EXPECT_EQ(next, 1234); // exactly one QVariant was consumed
        EXPECT_EQ(in.status(), QDataStream::Ok);
    }

    QVariant variant(42);
    variant << source;
    EXPECT_EQ(variant.userType(), QMetaType::QVariantMap);
    EXPECT_TRUE(variant.toMap().isEmpty());
    DSPFilter fromVariant(ChebyshevI, BandStop);
    QVariantMap map;
    map.insert(QStringLiteral("Order"), 9);
    QVariant(map) >> fromVariant;
    EXPECT_EQ(fromVariant, DSPFilter(ChebyshevI, BandStop));

    QString text = QStringLiteral("12 34");
    QTextStream stream(&text);
    stream << source;
    stream.flush();
    EXPECT_EQ(text, QStringLiteral("12 34"));
    DSPFilter fromText(ChebyshevII, LowPass);
    stream.seek(0);
    stream >> fromText;
    EXPECT_EQ(fromText, DSPFilter(ChebyshevII, LowPass));
    int first = 0;
    stream >> first;
    EXPECT_EQ(first, 12);
}

struct BandLimitCase {
    const char *name;
    DSPFilter band;
    DSPFilter limit; // what the band design becomes with an edge out of range
};

class DSPFilterBandEdgeLimit : public testing::TestWithParam<BandLimitCase>
{};

// A band edge at or beyond 0 Hz or the Nyquist frequency takes the limit of
// the band design, as a low- or high-pass cutoff at the Nyquist frequency does.
TEST_P(DSPFilterBandEdgeLimit, FiltersLikeTheLimitDesign)
{
    constexpr double kRate = 1000.0;
    QVector<double> data;
    for (int i = 0; i < 512; ++i)
        data.append(std::sin(0.3 * i) + 0.5 * std::sin(2.9 * i) + (i == 7 ? 1.0 : 0.0));
    const BandLimitCase &c = GetParam();
    DSPFilter bandFilter = c.band;
    DSPFilter limitFilter = c.limit;
    const QVector<double> band = bandFilter.filter(kRate, data);
    const QVector<double> limit = limitFilter.filter(kRate, data);
    ASSERT_EQ(band.size(), limit.size());
    for (int i = 0; i < band.size(); ++i)
        ASSERT_NEAR(band[i], limit[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DSPFilterBandEdgeLimit,
    testing::Values(
        // The default bandwidth of 880 Hz puts the lower edge at -340 Hz.
        BandLimitCase{"PassLowerEdgeBelowZero", DSPFilter(Butterworth, BandPass, 4, 100.0, 880.0),
                      DSPFilter(Butterworth, LowPass, 4, 540.0, 0.0)},
        BandLimitCase{"StopUpperEdgeAtNyquist", DSPFilter(Butterworth, BandStop, 4, 450.0, 100.0),
                      DSPFilter(Butterworth, LowPass, 4, 400.0, 0.0)},
        BandLimitCase{"PassCentreAtNyquist", DSPFilter(Butterworth, BandPass, 4, 500.0, 10.0),
                      DSPFilter(Butterworth, HighPass, 4, 495.0, 0.0)},
        BandLimitCase{"StopLowerEdgeBelowZero", DSPFilter(Butterworth, BandStop, 3, 50.0, 200.0),
                      DSPFilter(Butterworth, HighPass, 3, 150.0, 0.0)}),
    [](const testing::TestParamInfo<BandLimitCase> &info) { return std::string(info.param.name); });

TEST(DSPFilter, BandWithBothEdgesOutPassesOrStopsEverything)
{
    const QVector<double> data{1.0, -2.0, 3.0, 0.5};
    EXPECT_EQ(DSPFilter(Butterworth, BandPass, 4, 250.0, 1000.0).filter(1000.0, data), data);
    EXPECT_EQ(DSPFilter(Butterworth, BandStop, 4, 250.0, 1000.0).filter(1000.0, data), QVector<double>(4, 0.0));
}

// The outcome of the last call: none yet, a design that ran, data given back
// as it was, a design that failed. It belongs to the object and its copies.
TEST(DSPFilterOutcome, TellsWhatTheLastCallDid)
{
    const QVector<double> series = testSeries();
    DSPFilter filter(Butterworth, LowPass, 4, 10.0, 0.0);
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::NotRun);
    filter.filter(1000.0, series);
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::Filtered);
    const DSPFilter copy = filter;
    EXPECT_EQ(copy.lastOutcome(), DSPFilter::Filtered);
    filter.filter(1000.0, QVector<double>());
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::Unchanged);
    {
        MessageCapture capture; // keeps the failure message out of the test log
        filter.filter(kNaN, series);
    }
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::DesignFailed);
    filter.filter(1000.0, series);
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::Filtered);
    DSPFilter moved = std::move(filter);
    EXPECT_EQ(moved.lastOutcome(), DSPFilter::Filtered);
    EXPECT_EQ(filter.lastOutcome(), DSPFilter::NotRun); // NOLINT(bugprone-use-after-move): a valid default
}
