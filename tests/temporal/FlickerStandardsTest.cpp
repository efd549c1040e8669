// FlickerStandards: the IES figures with the mean level, the IEEE 1789-2015
// regions and the SVM of CIE TN 006:2016, against closed-form values of the
// documents' definitions and against the independent numpy implementation in
// scripts/flicker_standards_reference.py (skipped without python3/numpy).

#include "ConcurrencyTestSupport.h"
#include "colorimetry/ColorimetryTestSupport.h"

#include <lumetra/temporal/Flicker.h>
#include <lumetra/temporal/FlickerStandards.h>
#include <lumetra/temporal/Temporal.h>

#include <gtest/gtest.h>

#include <QVector>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using Lumetra::Flicker;
using Lumetra::FlickerStandards;
using Lumetra::MeasureInvalidSamplingRate;
using Lumetra::MeasureNoCycle;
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

// duty in (0, 1): on level 1, off level `off`.
QVector<double> pwm(double rate, double seconds, double frequency, double duty, double off = 0.0)
{
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    for (int i = 0; i < n; ++i) {
        const double phase = std::fmod(i * frequency / rate, 1.0);
        v[i] = phase < duty - 1e-9 ? 1.0 : off;
    }
    return v;
}

// mean 1, modulation (amplitude over mean) m.
QVector<double> sine(double rate, double seconds, double frequency, double m)
{
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 1.0 + m * std::sin(2 * kPi * frequency * i / rate);
    return v;
}

QVector<double> rectifiedSine(double rate, double seconds, double mains)
{
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = std::fabs(std::sin(2 * kPi * mains * i / rate));
    return v;
}

// A waveform of a real driver: 30 % PWM at 400 Hz riding on a 100 Hz ripple,
// with a little noise.
QVector<double> driver(double rate, double seconds)
{
    const int n = static_cast<int>(std::lround(rate * seconds));
    QVector<double> v(n);
    uint32_t state = 12345u;
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1 << 24) - 0.5;
        const double t = i / rate;
        const double phase = std::fmod(t * 400.0, 1.0);
        v[i] = (phase < 0.3 ? 1.0 : 0.35) * (1.0 + 0.2 * std::sin(2 * kPi * 100.0 * t)) + 0.01 * noise;
    }
    return v;
}

struct IesCase {
    const char *name;
    QVector<double> samples;
    double rate;
    double percentFlicker, flickerIndex, tolerance;
};

class IesFigures : public testing::TestWithParam<IesCase>
{};

// IES Lighting Handbook (10th ed.), flicker index = area above the mean over
// the total area: a rectangular wave of duty D between 0 and 1 gives 1 - D;
// a full-wave rectified sine gives (2 cos a - (2/pi)(pi - 2a)) / 2 with
// a = asin(2/pi), 0.2105; a sine of modulation m gives m / pi.
TEST_P(IesFigures, MatchTheHandbookDefinitions)
{
    const IesCase &c = GetParam();
    const FlickerStandards s(c.rate, c.samples);
    ASSERT_EQ(s.iesStatus(), MeasureOk);
    EXPECT_NEAR(s.percentFlicker(), c.percentFlicker, 100 * c.tolerance);
    EXPECT_NEAR(s.flickerIndex(), c.flickerIndex, c.tolerance);
    EXPECT_GE(s.cycleCount(), 1);
}

const double kRectifiedIndex = (2 * std::cos(std::asin(2 / kPi)) - (2 / kPi) * (kPi - 2 * std::asin(2 / kPi))) / 2;

INSTANTIATE_TEST_SUITE_P(
    FlickerStandards, IesFigures,
    testing::Values(
        IesCase{"Pwm1kHzDuty30", pwm(10000, 1.0, 1000, 0.3), 10000, 100, 0.70, 1e-12},
        IesCase{"Pwm1kHzDuty30OddLength", pwm(10000, 1.0337, 1000, 0.3), 10000, 100, 0.70, 1e-12},
        IesCase{"Pwm120HzDuty50HalfOff", pwm(48000, 0.5, 120, 0.5, 0.5), 48000, 100.0 / 3, 1.0 / 6, 1e-12},
        IesCase{"RectifiedSine50HzMains", rectifiedSine(100000, 1.0, 50), 100000, 100, kRectifiedIndex, 1e-4},
        IesCase{"RectifiedSine60HzMainsPartCycle", rectifiedSine(100000, 0.2042, 60), 100000, 100, kRectifiedIndex,
                2e-4},
        IesCase{"Sine120HzModulation20", sine(20000, 1.0, 120, 0.2), 20000, 20, 0.2 / kPi, 1e-4}),
    [](const auto &i) { return std::string(i.param.name); });

// The issue this class answers: Flicker's index takes the midpoint of the
// extremes as its level and stays so.
TEST(FlickerStandards, LeavesTheFlickerFiguresAlone)
{
    const QVector<double> samples = pwm(10000, 1.0, 1000, 0.3);
    const Flicker flicker(1.0 / 10000, samples, 0, 0, 0);
    const FlickerStandards standards(Temporal(1.0 / 10000, samples, 0, 0));
    EXPECT_NEAR(flicker.flickerIndex(), 0.5, 1e-9);
    EXPECT_NEAR(standards.flickerIndex(), 0.7, 1e-12);
    EXPECT_NEAR(standards.fundamentalFrequency(), 1000, 1e-6);
    EXPECT_EQ(standards.cycleCount(), 1000);
    EXPECT_EQ(standards.evaluatedSamples(), 10000);
    EXPECT_NEAR(standards.meanLevel(), 0.3, 1e-12);
}

// A fundamental between bins is refined, and only whole cycles are taken.
TEST(FlickerStandards, FindsAFundamentalBetweenBins)
{
    const FlickerStandards s(20000, sine(20000, 1.0, 123.4, 0.5));
    EXPECT_NEAR(s.fundamentalFrequency(), 123.4, 0.05);
    EXPECT_EQ(s.cycleCount(), 123);
    EXPECT_NEAR(s.flickerIndex(), 0.5 / kPi, 2e-3);
    // A waveform whose second harmonic outweighs its fundamental is counted
    // in cycles of the fundamental.
    QVector<double> v(20000);
    for (int i = 0; i < v.size(); ++i)
        v[i] = 1 + 0.1 * std::sin(2 * kPi * 50 * i / 20000.0) + 0.4 * std::sin(2 * kPi * 100 * i / 20000.0);
    EXPECT_NEAR(FlickerStandards(20000, v).fundamentalFrequency(), 50, 1e-3);
    // Exactly four cycles are four, however the estimate rounds.
    const FlickerStandards four(1000, sine(1000, 0.2, 20, 0.5));
    EXPECT_EQ(four.cycleCount(), 4);
    EXPECT_EQ(four.evaluatedSamples(), 200);
    // A fundamental given by the caller is taken as it is.
    EXPECT_EQ(FlickerStandards(20000, v, 100).fundamentalFrequency(), 100);
}

struct RegionCase {
    double frequency, modulation;
    FlickerStandards::Ieee1789Region region;
};

// IEEE Std 1789-2015, section 8: RP1 Mod% < 0.025 f below 90 Hz, < 0.08 f up to
// 1250 Hz; RP2 Mod% < 0.01 f below 90 Hz, < 0.0333 f up to 3000 Hz; nothing
// above. The limits are open bounds: a modulation on the limit is outside.
TEST(FlickerStandards, Ieee1789RegionsFollowRecommendedPractices)
{
    EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789LowRiskLimit(60), 1.5);
    EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789NoEffectLimit(60), 0.6);
    EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789LowRiskLimit(90), 7.2);
    EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789NoEffectLimit(90), 2.997);
    EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789LowRiskLimit(1250), 100);
    EXPECT_EQ(FlickerStandards::ieee1789LowRiskLimit(1250.5), std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789NoEffectLimit(3000), 99.9);
    EXPECT_EQ(FlickerStandards::ieee1789NoEffectLimit(3001), std::numeric_limits<double>::infinity());
    EXPECT_EQ(FlickerStandards::ieee1789LowRiskLimit(0), 0);
    EXPECT_EQ(FlickerStandards::ieee1789LowRiskLimit(std::nan("")), 0);
    const RegionCase cases[] = {
        {60, 0.5, FlickerStandards::Ieee1789NoObservableEffect},
        {60, 1.0, FlickerStandards::Ieee1789LowRisk},
        {60, 1.5, FlickerStandards::Ieee1789AboveLowRisk},
        {120, 3.9, FlickerStandards::Ieee1789NoObservableEffect},
        {120, 9.5, FlickerStandards::Ieee1789LowRisk},
        {120, 100, FlickerStandards::Ieee1789AboveLowRisk},
        {2000, 60, FlickerStandards::Ieee1789NoObservableEffect},
        {2000, 100, FlickerStandards::Ieee1789LowRisk},
        {5000, 100, FlickerStandards::Ieee1789NoObservableEffect},
        {120, 0, FlickerStandards::Ieee1789NoObservableEffect},
        {-5, 10, FlickerStandards::Ieee1789NotAssessed},
        {120, std::nan(""), FlickerStandards::Ieee1789NotAssessed},
    };
    for (const RegionCase &c : cases)
        EXPECT_EQ(FlickerStandards::ieee1789Assess(c.frequency, c.modulation), c.region)
            << c.frequency << " Hz, " << c.modulation << " %";
}

TEST(FlickerStandards, Ieee1789AssessesTheFundamentalAndItsHarmonics)
{
    // A 1 kHz sine of 20 % modulation: inside RP2 (33.3 %), margin 1 - 20/33.3.
    const FlickerStandards sine1k(20000, sine(20000, 1.0, 1000, 0.2));
    ASSERT_EQ(sine1k.ieee1789Status(), MeasureOk);
    ASSERT_EQ(sine1k.ieee1789Frequencies().size(), 1);
    EXPECT_NEAR(sine1k.ieee1789Modulations()[0], 20, 1e-6);
    EXPECT_EQ(sine1k.ieee1789Region(), FlickerStandards::Ieee1789NoObservableEffect);
    EXPECT_NEAR(sine1k.ieee1789NoEffectMargin(), 1 - 20 / 33.3, 1e-6);
    EXPECT_NEAR(sine1k.ieee1789LowRiskMargin(), 1 - 20 / 80.0, 1e-6);

    // A 200 Hz square wave (duty 50 %, full modulation): odd harmonics of
    // 4/pi / k relative to the mean of 1/2, i.e. 400/(pi k) % ... the even
    // ones vanish and are not listed.
    const FlickerStandards square(40000, pwm(40000, 1.0, 200, 0.5));
    ASSERT_EQ(square.ieee1789Status(), MeasureOk);
    const QVector<double> f = square.ieee1789Frequencies();
    const QVector<double> m = square.ieee1789Modulations();
    ASSERT_GE(f.size(), 7);
    EXPECT_DOUBLE_EQ(f[0], 200);
    EXPECT_NEAR(m[0], 100, 1e-9);
    for (int i = 1; i < f.size(); ++i) {
        const int k = static_cast<int>(std::lround(f[i] / 200));
        EXPECT_EQ(k % 2, 1) << f[i];
        EXPECT_NEAR(m[i], 400 / (kPi * k), 0.05 * 400 / (kPi * k)) << f[i];
        EXPECT_LT(f[i], 3000);
    }
    EXPECT_EQ(square.ieee1789Region(), FlickerStandards::Ieee1789AboveLowRisk);
    EXPECT_NEAR(square.ieee1789LowRiskMargin(), 1 - 100 / 16.0, 1e-9);
}

// CIE TN 006:2016: SVM = 1 for a sine at its visibility threshold, at any
// frequency of the curve; components add as a Minkowski norm of exponent 3.7.
TEST(FlickerStandards, SvmIsOneForASineAtTheThreshold)
{
    // T(f) at the published constants a = 0.00518, b = 306.6, c = 10.
    EXPECT_NEAR(FlickerStandards::svmThreshold(306.6), 0.5 + 20 * std::exp(-306.6 / 10.0), 1e-15);
    for (const double f : {80.0, 100.0, 120.0, 200.0, 300.0, 500.0, 1000.0, 1500.0, 2000.0}) {
        const double t = FlickerStandards::svmThreshold(f);
        const FlickerStandards s(20000, sine(20000, 1.0, f, std::min(t, 1.0)));
        EXPECT_EQ(s.svmStatus(), MeasureOk) << f;
        EXPECT_NEAR(s.svm(), std::min(t, 1.0) / t, 1e-4) << f << " Hz";
    }
    QVector<double> two(20000);
    const double t1 = FlickerStandards::svmThreshold(100), t2 = FlickerStandards::svmThreshold(300);
    for (int i = 0; i < two.size(); ++i)
        two[i] = 1 + t1 * std::sin(2 * kPi * 100 * i / 20000.0) + t2 * std::sin(2 * kPi * 300 * i / 20000.0);
    EXPECT_NEAR(FlickerStandards(20000, two).svm(), std::pow(2.0, 1 / 3.7), 1e-4);
    // Components above 2 kHz do not count.
    EXPECT_NEAR(FlickerStandards(20000, sine(20000, 1.0, 2500, 0.9)).svm(), 0, 1e-5);
}

// The visibility threshold at the low end of the SVM's range, where its
// second term matters: numpy on T(f) = 1 / (1 + exp(-0.00518 (f - 306.6)))
// + 20 exp(-f / 10) (scripts/flicker_standards_reference.py, threshold()).
// With c = 7.10 Hz, T(80 Hz) was 0.23643: a sine at the threshold read 1.027.
struct ThresholdCase {
    double frequency, threshold;
};

class SvmThreshold : public testing::TestWithParam<ThresholdCase>
{};

TEST_P(SvmThreshold, FollowsThePublishedCurve)
{
    const ThresholdCase &c = GetParam();
    EXPECT_NEAR(FlickerStandards::svmThreshold(c.frequency), c.threshold, 1e-12);
    const FlickerStandards s(20000, sine(20000, 1.0, c.frequency, c.threshold));
    EXPECT_NEAR(s.svm(), 1.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(FlickerStandards, SvmThreshold,
                         testing::Values(ThresholdCase{80, 0.2428802206656036}, ThresholdCase{100, 0.2562753320102814},
                                         ThresholdCase{120, 0.2756839925501265}),
                         [](const auto &i) { return std::to_string(static_cast<int>(i.param.frequency)) + "Hz"; });

// IEC TR 63158:2018, the SVM test waveforms defined to give SVM = 1: Sin-2, a
// 100 Hz sine of relative amplitude 0.25628, and Sqr-1, a 99 Hz square wave
// (levels 1 +- 0.20049). Within 0.1 %, over one second at 20 kHz.
TEST(FlickerStandards, Iec63158TestWaveformsGiveSvmOne)
{
    QVector<double> square = pwm(20000, 1.0, 99, 0.5);
    for (double &v : square)
        v = v > 0.5 ? 1.0 + 0.20049 : 1.0 - 0.20049;
    const FlickerStandards sin2(20000, sine(20000, 1.0, 100, 0.25628));
    const FlickerStandards sqr1(20000, square);
    EXPECT_EQ(sin2.svmStatus(), MeasureOk);
    EXPECT_EQ(sqr1.svmStatus(), MeasureOk);
    EXPECT_NEAR(sin2.svm(), 1.0, 1e-3);
    EXPECT_NEAR(sqr1.svm(), 1.0, 1e-3);
}

TEST(FlickerStandards, SvmReportsItsSamplingAndRecordRequirements)
{
    // Below twice the 2 kHz limit: the band stops at the Nyquist frequency.
    const FlickerStandards slow(2000, sine(2000, 1.0, 100, 0.3));
    EXPECT_EQ(slow.svmStatus(), MeasureSamplingRateTooLow);
    EXPECT_EQ(slow.svmBandLimit(), 1000);
    EXPECT_NEAR(slow.svm(), 0.3 / FlickerStandards::svmThreshold(100), 1e-4);
    // Shorter than a second: computed, flagged.
    const FlickerStandards brief(20000, sine(20000, 0.25, 100, 0.3));
    EXPECT_EQ(brief.svmStatus(), MeasureRecordTooShort);
    EXPECT_NEAR(brief.svm(), 0.3 / FlickerStandards::svmThreshold(100), 1e-4);
    EXPECT_EQ(brief.iesStatus(), MeasureOk);
}

struct BadCase {
    const char *name;
    double rate;
    QVector<double> samples;
    double fundamental;
    MeasureStatus ies, ieee, svm;
};

class BadInput : public testing::TestWithParam<BadCase>
{};

TEST_P(BadInput, GivesZerosAndAReason)
{
    const BadCase &c = GetParam();
    const FlickerStandards s(c.rate, c.samples, c.fundamental);
    EXPECT_EQ(s.iesStatus(), c.ies);
    EXPECT_EQ(s.ieee1789Status(), c.ieee);
    EXPECT_EQ(s.svmStatus(), c.svm);
    if (c.ies != MeasureOk) {
        EXPECT_EQ(s.percentFlicker(), 0);
        EXPECT_EQ(s.flickerIndex(), 0);
    }
    if (c.ieee != MeasureOk) {
        EXPECT_EQ(s.ieee1789Region(), FlickerStandards::Ieee1789NotAssessed);
        EXPECT_TRUE(s.ieee1789Frequencies().isEmpty());
    }
    EXPECT_TRUE(std::isfinite(s.svm()));
}

QVector<double> withNan()
{
    QVector<double> v = sine(20000, 1.0, 100, 0.3);
    v[777] = std::nan("");
    return v;
}

using S = FlickerStandards;
INSTANTIATE_TEST_SUITE_P(
    FlickerStandards, BadInput,
    testing::Values(
        BadCase{"Empty", 1000, {}, 0, MeasureNoSamples, MeasureNoSamples, MeasureNoSamples},
        BadCase{"ZeroRate", 0, sine(1000, 1, 10, 0.5), 0, MeasureInvalidSamplingRate, MeasureInvalidSamplingRate,
                MeasureInvalidSamplingRate},
        BadCase{"NaNRate", std::nan(""), sine(1000, 1, 10, 0.5), 0, MeasureInvalidSamplingRate,
                MeasureInvalidSamplingRate, MeasureInvalidSamplingRate},
        BadCase{"NaNSample", 20000, withNan(), 0, MeasureNonFiniteValue, MeasureNonFiniteValue, MeasureNonFiniteValue},
        BadCase{"NegativeMean", 20000, QVector<double>{-1, -2, -1, -2}, 0, MeasureNonPositiveMean,
                MeasureNonPositiveMean, MeasureNonPositiveMean},
        BadCase{"ZeroMean", 20000, QVector<double>{1, -1, 1, -1}, 0, MeasureNonPositiveMean, MeasureNonPositiveMean,
                MeasureNonPositiveMean},
        BadCase{"ShorterThanACycle", 20000, sine(20000, 1.0, 100, 0.3).mid(0, 150), 100, MeasureNoCycle, MeasureNoCycle,
                MeasureRecordTooShort},
        BadCase{"SingleSample", 20000, QVector<double>{2.0}, 0, MeasureOk, MeasureOk, MeasureRecordTooShort}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(FlickerStandards, SteadyLightHasNoFlicker)
{
    const FlickerStandards s(20000, QVector<double>(20000, 3.0));
    EXPECT_EQ(s.iesStatus(), MeasureOk);
    EXPECT_EQ(s.percentFlicker(), 0);
    EXPECT_EQ(s.svm(), 0);
    EXPECT_EQ(s.fundamentalFrequency(), 0);
    EXPECT_EQ(s.ieee1789Region(), FlickerStandards::Ieee1789NoObservableEffect);
    EXPECT_EQ(s.ieee1789LowRiskMargin(), 1);
    EXPECT_EQ(s.meanLevel(), 3);
}

// ---------------------------------------------------------------------------
// The independent numpy implementation.

QByteArray recordInput(double rate, double fundamental, const QVector<double> &samples)
{
    QByteArray input = QByteArray::number(rate, 'g', 17) + ' ' + QByteArray::number(fundamental, 'g', 17) + '\n';
    for (double v : samples)
        input += QByteArray::number(v, 'g', 17) + ' ';
    return input;
}

ColorimetryTestSupport::PythonResult reference(const char *mode, const QByteArray &input)
{
    const std::string script = std::string("import sys\nsys.path.insert(0, sys.argv[1] + '/scripts')\n"
                                           "import flicker_standards_reference as r\nsys.exit(r.main(['")
        + mode + "']))\n";
    return ColorimetryTestSupport::runReferencePython(script.c_str(), input);
}

struct Waveform {
    const char *name;
    double rate;
    QVector<double> samples;
};

class AgainstNumpy : public testing::TestWithParam<Waveform>
{};

TEST_P(AgainstNumpy, IesAndSvmAgree)
{
    const Waveform &w = GetParam();
    const FlickerStandards s(w.rate, w.samples);
    ASSERT_EQ(s.iesStatus(), MeasureOk);
    const QByteArray input = recordInput(w.rate, s.fundamentalFrequency(), w.samples);
    const auto ies = reference("ies", input);
    if (!ies.available)
        GTEST_SKIP() << ies.message.toStdString();
    ASSERT_TRUE(ies.ran) << ies.message.toStdString();
    const QVector<double> i = ColorimetryTestSupport::parseRows(ies.output).value(0);
    ASSERT_EQ(i.size(), 3);
    EXPECT_NEAR(s.percentFlicker(), i[0], 1e-9);
    EXPECT_NEAR(s.flickerIndex(), i[1], 1e-12);
    EXPECT_EQ(s.cycleCount(), i[2]);
    const auto svm = reference("svm", input);
    ASSERT_TRUE(svm.ran) << svm.message.toStdString();
    // The library's transform is in single precision.
    EXPECT_NEAR(s.svm(), ColorimetryTestSupport::parseRows(svm.output).value(0).value(0), 1e-5 * (1 + s.svm()));
}

INSTANTIATE_TEST_SUITE_P(FlickerStandards, AgainstNumpy,
                         testing::Values(Waveform{"Driver", 25000, driver(25000, 1.2)},
                                         Waveform{"RectifiedSine", 10000, rectifiedSine(10000, 1.0, 60)},
                                         Waveform{"Pwm", 10000, pwm(10000, 1.0, 1000, 0.3)},
                                         Waveform{"SineBetweenBins", 8000, sine(8000, 1.5, 333.3, 0.7)}),
                         [](const auto &i) { return std::string(i.param.name); });

TEST(FlickerStandards, Ieee1789LimitsAgreeWithNumpy)
{
    QByteArray input;
    QVector<std::pair<double, double>> pairs;
    for (double f = 1; f < 4000; f *= 1.37)
        for (double m : {0.1, 1.0, 5.0, 30.0, 100.0})
            pairs.append({f, m});
    for (double f : {89.999, 90.0, 1250.0, 3000.0})
        pairs.append({f, 50.0});
    for (const auto &p : pairs)
        input += QByteArray::number(p.first, 'g', 17) + ' ' + QByteArray::number(p.second, 'g', 17) + '\n';
    const auto run = reference("limits", input);
    if (!run.available)
        GTEST_SKIP() << run.message.toStdString();
    ASSERT_TRUE(run.ran) << run.message.toStdString();
    const QList<QByteArray> lines = run.output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), pairs.size());
    for (int i = 0; i < pairs.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        const double f0 = pairs[i].first;
        const auto limit = [](const QByteArray &t) {
            return t == "inf" ? std::numeric_limits<double>::infinity() : t.toDouble();
        };
        EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789LowRiskLimit(f0), limit(f[0])) << f0;
        EXPECT_DOUBLE_EQ(FlickerStandards::ieee1789NoEffectLimit(f0), limit(f[1])) << f0;
        EXPECT_EQ(FlickerStandards::ieee1789Assess(f0, pairs[i].second), f[2].toInt()) << f0;
    }
}

// Const members from many threads at once (run under TSan).
TEST(FlickerStandardsConcurrency, ConstUseFromManyThreads)
{
    concurrency::expectConcurrentConstUse<FlickerStandards>(
        [] { return FlickerStandards(25000, driver(25000, 0.5)); },
        [](const FlickerStandards &s) {
            concurrency::Fingerprint f{
                s.percentFlicker(),        s.flickerIndex(),           s.fundamentalFrequency(),   s.svm(),
                s.ieee1789LowRiskMargin(), s.ieee1789NoEffectMargin(), double(s.ieee1789Region()), s.meanLevel()};
            for (double v : s.ieee1789Modulations())
                f.push_back(v);
            return f;
        });
}

// Analyses on several threads at once share the transform's tables.
TEST(FlickerStandardsConcurrency, AnalysesOnManyThreadsAgree)
{
    const QVector<double> samples = driver(25000, 0.4);
    const FlickerStandards expected(25000, samples);
    std::vector<std::thread> threads;
    std::vector<double> seen(8);
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] { seen[t] = FlickerStandards(25000, samples).svm(); });
    for (std::thread &t : threads)
        t.join();
    for (double v : seen)
        EXPECT_EQ(v, expected.svm());
}

} // namespace
