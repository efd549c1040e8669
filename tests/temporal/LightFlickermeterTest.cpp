// LightFlickermeter: the light flickermeter of IEC TR 61547-1:2015, Annex A.
// Checked against properties of its published equations (A.4) to (A.6) (the
// roots of the weighting filter, the sine of unit Pinst at every rate, the Pst
// formula on a steady Pinst, the scaling with modulation), and against the
// independent numpy/scipy implementation in
// scripts/light_flickermeter_reference.py (skipped without python3, numpy and
// scipy). The tests of the chain itself leave out kChainSettling seconds, so
// that their records stay short; the default settling time of the reference
// implementation published with IEC TR 61547-1 (20 s) has tests of its own.

#include "colorimetry/ColorimetryTestSupport.h"

#include <lumetra/temporal/LightFlickermeter.h>
#include <lumetra/temporal/Temporal.h>

#include <gtest/gtest.h>

#include <QVector>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <utility>

using Lumetra::LightFlickermeter;
using Lumetra::MeasureInvalidSamplingRate;
using Lumetra::MeasureInvalidSettlingTime;
using Lumetra::MeasureNonFiniteValue;
using Lumetra::MeasureNonPositiveMean;
using Lumetra::MeasureNoSamples;
using Lumetra::MeasureOk;
using Lumetra::MeasureRecordTooShort;
using Lumetra::MeasureSamplingRateTooLow;
using Lumetra::MeasureStatus;
using Lumetra::Temporal;

namespace {

constexpr double kPi = 3.141592653589793;
// Settling time of the tests of the chain: the 0.3 s smoothing settles to
// 0.1 % in 2 s, which is all a sine at the chain's sensitive frequencies needs.
constexpr double kChainSettling = 2.0;

// mean (1 + amplitude sin(2 pi f t)) over seconds at rate.
QVector<double> sine(double rate, double seconds, double f, double amplitude, double mean = 1.0)
{
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = mean * (1.0 + amplitude * std::sin(2.0 * kPi * f * i / rate));
    return v;
}

// Rectangular modulation: relative steps of +-depth / 2 at changesPerSecond.
QVector<double> rectangular(double rate, double seconds, double changesPerSecond, double depth)
{
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    for (int i = 0; i < n; ++i) {
        const long change = static_cast<long>(std::floor(i / rate * changesPerSecond));
        v[i] = 1.0 + (change % 2 == 0 ? depth / 2.0 : -depth / 2.0);
    }
    return v;
}

// Equation (A.5) is the IEC 61000-4-15 weighting filter with that meter's
// reference lamp divided out: its poles are the published poles of that
// filter, -lambda +- j sqrt(w1^2 - lambda^2), -w3 and -w4 with
// lambda = 2 pi 4.05981, w1 = 2 pi 9.15494, w3 = 2 pi 1.22535, w4 = 2 pi 21.9,
// and its zeros are 0, that filter's -w2 = -2 pi 2.27979 and two more, -p1 and
// -p2 (numpy.roots on the numerator: 49.47718, 1010.5358 rad/s), the poles of
// the lamp. Hence (A.5) times the lamp's low-pass g / ((1 + s / p1)(1 + s / p2)),
// g = k w1 w3 w4 / (w2 b1 p1 p2), is the IEC 61000-4-15 weighting, to the five
// or six digits the published coefficients carry.
TEST(LightFlickermeter, WeightingFilterIsTheLampWeightingWithoutTheLamp)
{
    const double lambda = 2 * kPi * 4.05981, w1 = 2 * kPi * 9.15494, w2 = 2 * kPi * 2.27979, w3 = 2 * kPi * 1.22535,
                 w4 = 2 * kPi * 21.9, k = 1.74802;
    const double b1 = 0.041661, p1 = 49.47718124, p2 = 1010.53582051;
    const double g = k * w1 * w3 * w4 / (w2 * b1 * p1 * p2);
    EXPECT_NEAR(g, 3.57, 0.01); // the lamp's gain at 0 Hz
    for (double f : {0.5, 1.0, 4.0, 8.8, 15.0, 25.0, 35.0}) {
        SCOPED_TRACE(f);
        const std::complex<double> s(0.0, 2 * kPi * f);
        const double lampWeighting = std::abs(
            k * w1 * s / (s * s + 2.0 * lambda * s + w1 * w1) * (1.0 + s / w2) / ((1.0 + s / w3) * (1.0 + s / w4)));
        const double lamp = g / std::abs((1.0 + s / p1) * (1.0 + s / p2));
        EXPECT_NEAR(LightFlickermeter::weightingResponse(f) * lamp, lampWeighting, 2e-4 * lampWeighting);
    }
    // Its peak: 0.43644 near 9.95 Hz (numpy on a 1 mHz grid).
    EXPECT_NEAR(LightFlickermeter::weightingResponse(9.95355), 0.436443, 1e-5);
    EXPECT_EQ(LightFlickermeter::weightingResponse(0.0), 0.0);
    EXPECT_TRUE(std::isnan(LightFlickermeter::weightingResponse(std::numeric_limits<double>::quiet_NaN())));
}

// The sine of unit sensation of the analog chain, against scipy.signal.freqs
// on the published equations (values of the reference script's --unit).
TEST(LightFlickermeter, UnitPinstAmplitudeOfThePublishedChain)
{
    struct {
        double frequency, amplitude;
    } const published[] = {{1.0, 0.026225188771682187}, {8.8, 0.0031504397957933276}, {20.0, 0.004842367288541793}};
    for (const auto &c : published)
        EXPECT_NEAR(LightFlickermeter::unitPinstAmplitude(c.frequency), c.amplitude, 1e-12 * c.amplitude)
            << c.frequency;
    EXPECT_EQ(LightFlickermeter::unitPinstAmplitude(0.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LightFlickermeter::unitPinstAmplitude(-3.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(LightFlickermeter::unitPinstAmplitude(std::numeric_limits<double>::quiet_NaN())));
}

// The digital chain follows the analog one: a sine of unitPinstAmplitude(f)
// gives a maximum Pinst of 1 at every rate. Its Pinst is nearly steady (the
// 0.3 s smoothing leaves a ripple of |G(2 f)|), so every level is about 1 and
// Pst is sqrt(0.0314 + 0.0525 + 0.0657 + 0.28 + 0.08) = 0.7139.
TEST(LightFlickermeter, SineOfUnitAmplitudeGivesPinstOne)
{
    for (double rate : {500.0, 1000.0, 2000.0, 10000.0}) {
        for (double f : {2.0, 8.8, 20.0}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << f << " Hz sine");
            const LightFlickermeter m(rate, sine(rate, 12.0, f, LightFlickermeter::unitPinstAmplitude(f)),
                                      kChainSettling);
            ASSERT_TRUE(m.isComputed());
            EXPECT_EQ(m.status(), MeasureRecordTooShort);
            // The bilinear transform warps frequencies away from the ones it
            // keeps exact, by up to 1 % at 20 Hz below 2 kHz.
            const double tolerance = rate >= 2000.0 ? 1e-3 : 1e-2;
            EXPECT_NEAR(m.maximumPinst(), 1.0, tolerance);
            const double ripple = 1.0 / std::hypot(1.0, 2 * kPi * 2 * f * 0.3);
            EXPECT_NEAR(m.meanPinst(), 1.0 / (1.0 + ripple), tolerance);
            EXPECT_NEAR(m.pst(), std::sqrt(0.0314 + 0.0525 + 0.0657 + 0.28 + 0.08), 0.01);
            EXPECT_NEAR(m.evaluatedDuration(), 10.0, 1.0 / rate);
        }
    }
}

// Pinst goes with the square of the relative modulation, Pst with the
// modulation; the absolute level (illuminance units) does not matter.
TEST(LightFlickermeter, PstScalesWithModulationNotLevel)
{
    const LightFlickermeter base(2000.0, rectangular(2000.0, 20.0, 2.0, 0.01), kChainSettling);
    const LightFlickermeter twice(2000.0, rectangular(2000.0, 20.0, 2.0, 0.02), kChainSettling);
    QVector<double> bright = rectangular(2000.0, 20.0, 2.0, 0.01);
    for (double &v : bright)
        v *= 750.0;
    const LightFlickermeter lux(2000.0, bright, kChainSettling);
    ASSERT_TRUE(base.isComputed());
    EXPECT_GT(base.pst(), 0.1);
    EXPECT_NEAR(twice.pst() / base.pst(), 2.0, 0.01);
    EXPECT_NEAR(twice.maximumPinst() / base.maximumPinst(), 4.0, 0.04);
    EXPECT_NEAR(lux.pst(), base.pst(), 1e-9 * base.pst());
    EXPECT_NEAR(lux.meanLevel(), 750.0, 1e-9);
}

// Modulation the eye does not follow (100 Hz mains ripple, above the 35 Hz
// low-pass) and steady light give next to nothing; the same depth at 8.8 Hz
// gives far more.
TEST(LightFlickermeter, InvisibleRippleAndSteadyLightGiveNearZero)
{
    const LightFlickermeter steady(1000.0, QVector<double>(8000, 5.0), kChainSettling);
    ASSERT_TRUE(steady.isComputed());
    EXPECT_EQ(steady.pst(), 0.0);
    const LightFlickermeter ripple(4000.0, sine(4000.0, 10.0, 100.0, 0.2), kChainSettling);
    const LightFlickermeter visible(4000.0, sine(4000.0, 10.0, 8.8, 0.2), kChainSettling);
    ASSERT_TRUE(ripple.isComputed());
    EXPECT_LT(ripple.pst(), 0.01 * visible.pst());
}

struct BadCase {
    const char *name;
    double rate;
    QVector<double> samples;
    MeasureStatus status;
    bool computed;
    double settling = LightFlickermeter::defaultSettlingTime;
};

class LightFlickermeterInput : public testing::TestWithParam<BadCase>
{};

TEST_P(LightFlickermeterInput, GivesStatusAndZerosWithoutFigure)
{
    const BadCase &c = GetParam();
    const LightFlickermeter m(c.rate, c.samples, c.settling);
    EXPECT_EQ(m.status(), c.status);
    EXPECT_EQ(m.isComputed(), c.computed);
    EXPECT_TRUE(std::isfinite(m.pst()));
    if (!c.computed) {
        EXPECT_EQ(m.pst(), 0.0);
        EXPECT_EQ(m.maximumPinst(), 0.0);
        EXPECT_EQ(m.evaluatedDuration(), 0.0);
    }
}

QVector<double> withValue(QVector<double> v, int at, double value)
{
    v[at] = value;
    return v;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    LightFlickermeter, LightFlickermeterInput,
    testing::Values(
        BadCase{"empty", 1000.0, {}, MeasureNoSamples, false},
        BadCase{"zero_rate", 0.0, QVector<double>(100, 1.0), MeasureInvalidSamplingRate, false},
        BadCase{"nan_rate", kNaN, QVector<double>(100, 1.0), MeasureInvalidSamplingRate, false},
        BadCase{"nan_sample", 1000.0, withValue(sine(1000.0, 5.0, 8.8, 0.01), 7, kNaN), MeasureNonFiniteValue, false},
        BadCase{"inf_sample", 1000.0, withValue(sine(1000.0, 5.0, 8.8, 0.01), 7, kInf), MeasureNonFiniteValue, false},
        BadCase{"zero_mean", 1000.0, QVector<double>(5000, 0.0), MeasureNonPositiveMean, false},
        BadCase{"negative_mean", 1000.0, sine(1000.0, 5.0, 8.8, 0.01, -2.0), MeasureNonPositiveMean, false},
        BadCase{"rate_too_low", 60.0, sine(60.0, 30.0, 8.8, 0.01), MeasureSamplingRateTooLow, false},
        // Not longer than the default 20 s of settling: refused.
        BadCase{"within_default_settling", 1000.0, sine(1000.0, 20.0, 8.8, 0.01), MeasureRecordTooShort, false},
        BadCase{"beyond_default_settling", 100.0, sine(100.0, 21.0, 8.8, 0.01), MeasureRecordTooShort, true},
        BadCase{"within_given_settling", 1000.0, sine(1000.0, 2.0, 8.8, 0.01), MeasureRecordTooShort, false, 2.0},
        BadCase{"short_but_evaluated", 1000.0, sine(1000.0, 3.0, 8.8, 0.01), MeasureRecordTooShort, true, 2.0},
        BadCase{"no_settling", 1000.0, sine(1000.0, 1.0, 8.8, 0.01), MeasureRecordTooShort, true, 0.0},
        BadCase{"lowest_rate", 100.0, sine(100.0, 5.0, 8.8, 0.01), MeasureRecordTooShort, true, 2.0},
        BadCase{"negative_settling", 1000.0, sine(1000.0, 3.0, 8.8, 0.01), MeasureInvalidSettlingTime, false, -1.0},
        BadCase{"nan_settling", 1000.0, sine(1000.0, 3.0, 8.8, 0.01), MeasureInvalidSettlingTime, false, kNaN},
        BadCase{"infinite_settling", 1000.0, sine(1000.0, 3.0, 8.8, 0.01), MeasureInvalidSettlingTime, false, kInf}),
    [](const auto &i) { return std::string(i.param.name); });

// The default settling time follows the reference implementation published
// with IEC TR 61547-1: the first 20 s of Pinst are left out, long enough for
// the 0.05 Hz high-pass (time constant 3.2 s) to forget the record's start.
// The 39 changes-per-minute rectangular modulation of depth 2.5383763 %
// reads PstLM = 1 over a whole 10-minute observation at 2 kHz (the numpy/scipy
// chain of scripts/light_flickermeter_reference.py, 20 s left out); a 140 s
// record of it reads 1.000 too, where leaving out only 2 s read 0.9987.
TEST(LightFlickermeter, DefaultSettlingReadsAShortRecordAsTheWholeObservation)
{
    const double rate = 2000.0, depth = 0.025383762738095447;
    const QVector<double> record = rectangular(rate, 140.0, 39.0 / 60.0, depth);
    const LightFlickermeter m(rate, record);
    ASSERT_TRUE(m.isComputed());
    EXPECT_EQ(m.status(), MeasureRecordTooShort);
    EXPECT_EQ(m.settlingTime(), 20.0);
    EXPECT_NEAR(m.evaluatedDuration(), 120.0, 1.0 / rate);
    EXPECT_NEAR(m.pst(), 1.0, 5e-4);
    const LightFlickermeter early(rate, record, 2.0);
    EXPECT_NEAR(early.pst(), 0.99871, 5e-5);
}

// A whole observation time is MeasureOk (at a low rate, to keep the test fast).
TEST(LightFlickermeter, WholeObservationTimeIsOk)
{
    const LightFlickermeter m(
        100.0, sine(100.0, LightFlickermeter::observationTime, 8.8, LightFlickermeter::unitPinstAmplitude(8.8)));
    EXPECT_EQ(m.status(), MeasureOk);
    EXPECT_NEAR(m.maximumPinst(), 1.0, 0.01);
}

TEST(LightFlickermeter, TemporalCopiesAndMovesKeepFigures)
{
    const QVector<double> samples = rectangular(1000.0, 8.0, 3.0, 0.02);
    const Temporal t(1.0 / 1000.0, samples, 0, 0);
    const LightFlickermeter fromSeries(t, kChainSettling);
    const LightFlickermeter direct(1000.0, samples, kChainSettling);
    ASSERT_TRUE(direct.isComputed());
    EXPECT_EQ(fromSeries.pst(), direct.pst());
    EXPECT_EQ(fromSeries.settlingTime(), kChainSettling);
    EXPECT_EQ(LightFlickermeter(t).settlingTime(), LightFlickermeter::defaultSettlingTime);
    LightFlickermeter copy(direct);
    EXPECT_EQ(copy.pst(), direct.pst());
    LightFlickermeter moved(std::move(copy));
    EXPECT_EQ(moved.pst(), direct.pst());
    // A moved-from meter is a default one.
    EXPECT_EQ(copy.status(), MeasureNoSamples);
    EXPECT_EQ(copy.pst(), 0.0);
    EXPECT_EQ(copy.size(), 0);
    EXPECT_EQ(copy.settlingTime(), LightFlickermeter::defaultSettlingTime);
    copy = moved;
    EXPECT_EQ(copy.p50s(), direct.p50s());
    const LightFlickermeter none;
    EXPECT_EQ(none.status(), MeasureNoSamples);
    EXPECT_FALSE(none.isComputed());
}

// ---------------------------------------------------------------------------
// The independent numpy/scipy implementation.

struct Waveform {
    const char *name;
    double rate;
    QVector<double> samples;
};

class LightFlickermeterAgainstScipy : public testing::TestWithParam<Waveform>
{};

TEST_P(LightFlickermeterAgainstScipy, FiguresAgree)
{
    const Waveform &w = GetParam();
    const LightFlickermeter m(w.rate, w.samples, kChainSettling);
    ASSERT_TRUE(m.isComputed());
    QByteArray input = QByteArray::number(w.rate, 'g', 17) + '\n';
    for (double v : w.samples)
        input += QByteArray::number(v, 'g', 17) + ' ';
    const auto r = ColorimetryTestSupport::runReferencePython(
        "import sys\nsys.path.insert(0, sys.argv[1] + '/scripts')\n"
        "import light_flickermeter_reference as r\nsys.exit(r.main(['--settling', '2']))\n",
        input, "numpy, scipy.signal");
    if (!r.available)
        GTEST_SKIP() << r.message.toStdString();
    ASSERT_TRUE(r.ran) << r.message.toStdString();
    const QVector<QVector<double>> rows = ColorimetryTestSupport::parseRows(r.output);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), 8);
    const double mine[] = {m.pst(), m.p0_1(), m.p1s(), m.p3s(), m.p10s(), m.p50s(), m.maximumPinst(), m.meanPinst()};
    const char *names[] = {"pst", "p0_1", "p1s", "p3s", "p10s", "p50s", "maximumPinst", "meanPinst"};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(mine[i], rows[0][i], 1e-6 * std::max(1e-3, std::fabs(rows[0][i]))) << names[i];
}

QVector<double> driver(double rate, double seconds)
{
    // 100 Hz ripple of a mains driver with a slow 2.5 Hz modulation and a
    // step in level half way.
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        v[i] = (t < seconds / 2 ? 1.0 : 0.97) * (1.0 + 0.15 * std::sin(2 * kPi * 100.0 * t))
            * (1.0 + 0.004 * std::sin(2 * kPi * 2.5 * t));
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    LightFlickermeter, LightFlickermeterAgainstScipy,
    testing::Values(Waveform{"sine_8_8_hz", 1000.0, sine(1000.0, 12.0, 8.8, 0.003)},
                    Waveform{"rectangular_1_hz", 2000.0, rectangular(2000.0, 15.0, 2.0, 0.01)},
                    Waveform{"rectangular_13_5_hz", 1000.0, rectangular(1000.0, 12.0, 27.0, 0.005)},
                    Waveform{"driver", 5000.0, driver(5000.0, 10.0)}),
    [](const auto &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The figures of the digital chain as the library designed it before its
// design moved into the filters' analog stage (recorded with %.17g from that
// build): the move may change them by rounding only.

struct Recorded {
    const char *name;
    double rate;
    QVector<double> samples;
    double figures[8]; // pst, p0_1, p1s, p3s, p10s, p50s, maximumPinst, meanPinst
};

class LightFlickermeterRecorded : public testing::TestWithParam<Recorded>
{};

TEST_P(LightFlickermeterRecorded, KeepsTheFiguresOfItsFormerDesign)
{
    const Recorded &r = GetParam();
    const LightFlickermeter m(r.rate, r.samples, kChainSettling);
    ASSERT_TRUE(m.isComputed());
    const double mine[] = {m.pst(), m.p0_1(), m.p1s(), m.p3s(), m.p10s(), m.p50s(), m.maximumPinst(), m.meanPinst()};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(mine[i], r.figures[i], 1e-12 * std::max(1.0, std::fabs(r.figures[i]))) << i;
}

INSTANTIATE_TEST_SUITE_P(
    LightFlickermeter, LightFlickermeterRecorded,
    testing::Values(Recorded{"sine_8_8_hz_at_1000_hz",
                             1000.0,
                             sine(1000.0, 6.0, 8.8, 0.003),
                             {0.67767822156294433, 0.90673672601337518, 0.90670112136544567, 0.90653725637108995,
                              0.90490522797471407, 0.87801835419635843, 0.90673887354963467, 0.88002072394703934}},
                    Recorded{"sine_0_5_hz_at_100_hz",
                             100.0,
                             sine(100.0, 8.0, 0.5, 0.02),
                             {0.30718081909640782, 0.19968810994792183, 0.19881455846139551, 0.1976944176931652,
                              0.19370360213910992, 0.13033191009700332, 0.19970528590197506, 0.13474075210292977}},
                    Recorded{"sine_25_hz_at_333_hz",
                             333.3,
                             sine(333.3, 5.0, 25.0, 0.05),
                             {6.0465157745396585, 71.895183689093528, 71.894689602358554, 71.891995790635349,
                              71.846757698427439, 71.099709509889195, 71.895198353355255, 71.191425017255227}},
                    Recorded{"rectangular_13_5_hz_at_1000_hz",
                             1000.0,
                             rectangular(1000.0, 6.0, 27.0, 0.005),
                             {0.64309273959175584, 0.81672498901758228, 0.81563501535743088, 0.81461889258146603,
                              0.81307973797654165, 0.7989935109772327, 0.81678880556474576, 0.79976417451924864}},
                    Recorded{"driver_at_5000_hz",
                             5000.0,
                             driver(5000.0, 4.0),
                             {1.0893225473814394, 3.7628067244199772, 3.6438378275306245, 3.3823428111965028,
                              2.2414024614287746, 0.34196729057220038, 3.76427996904803, 0.71867833042253093}},
                    Recorded{"sine_40_hz_at_96000_hz",
                             96000.0,
                             sine(96000.0, 3.0, 40.0, 0.1),
                             {3.4667631279861588, 23.620713420158751, 23.619376170595206, 23.616789684155691,
                              23.604568348115485, 23.447958943672244, 23.62092804715812, 23.459400503667041}}),
    [](const auto &i) { return std::string(i.param.name); });

// The weighting filter's roots the library embeds are those the reference
// script finds with scipy.signal.tf2zpk from the coefficients of (A.5).
TEST(LightFlickermeter, EmbeddedWeightingRootsAreCurrent)
{
    const auto r = ColorimetryTestSupport::runReferencePython(
        "import sys\nsys.path.insert(0, sys.argv[1] + '/scripts')\n"
        "import light_flickermeter_reference as r\nsys.exit(r.main(['--roots', '--check']))\n",
        QByteArray(), "numpy, scipy.signal");
    if (!r.available)
        GTEST_SKIP() << r.message.toStdString();
    EXPECT_TRUE(r.ran) << r.message.toStdString();
}

// The analog responses, recorded likewise.
TEST(LightFlickermeter, KeepsTheAnalogResponsesOfItsFormerDesign)
{
    struct Row {
        double f, weighting, unit;
    };
    const Row rows[] = {
        {0.05, 0.0026727460360800965, 0.50632784565558442}, {0.5, 0.025439275552066213, 0.043923732254156897},
        {1.0, 0.045894801116665128, 0.026225188771682187},  {8.8, 0.42139791455031556, 0.0031504397957933289},
        {20.0, 0.27659751032151475, 0.004842367288541794},  {35.0, 0.17759217460958493, 0.010689430375320509},
        {80.0, 0.091408153434153122, 2.0986551855240139},   {300.0, 0.04718866498796627, 11318.583370892658}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.f);
        EXPECT_NEAR(LightFlickermeter::weightingResponse(r.f), r.weighting, 1e-12 * std::max(1.0, r.weighting));
        EXPECT_NEAR(LightFlickermeter::unitPinstAmplitude(r.f), r.unit, 1e-12 * std::max(1.0, r.unit));
    }
}

} // namespace
