// The Butterworth designs of DSPFilter against independent references:
// sample-by-sample outputs of scipy.signal designs (fixture written by
// scripts/generate_filter_references.py) and the closed-form magnitude of a
// bilinear-transformed Butterworth response.

#include <lumetra/filters/DSPFilter.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

using namespace Lumetra;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The sweep reaches order 50 (100 poles in band designs), where the long-double
// reference itself is good to about 1e-10 of the signal.
constexpr double kSweepTolerance = 1e-9;

// ---------------------------------------------------------------------------
// Sample-by-sample comparison with scipy.signal.

struct ReferenceCase {
    std::string name;
    FilterType type;
    int order;
    double samplingRate;
    double cutoff;
    double bandwidth;
    QVector<double> input;
    QVector<double> output;
};

QVector<double> parseNumbers(const QStringList &fields, int first)
{
    QVector<double> values;
    for (int i = first; i < fields.size(); ++i)
        values.append(fields[i].toDouble());
    return values;
}

// Reads the format of scripts/generate_filter_references.py.
std::vector<ReferenceCase> parseReferenceCases(QTextStream &in)
{
    std::vector<ReferenceCase> cases;
    QVector<double> input;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty() || fields[0].startsWith(QLatin1Char('#')))
            continue;
        if (fields[0] == QLatin1String("input") && fields.size() > 1) {
            input = parseNumbers(fields, 2);
        } else if (fields[0] == QLatin1String("case") && fields.size() == 7) {
            ReferenceCase c;
            c.name = fields[1].toStdString();
            c.type = FilterType(fields[2].toInt());
            c.order = fields[3].toInt();
            c.samplingRate = fields[4].toDouble();
            c.cutoff = fields[5].toDouble();
            c.bandwidth = fields[6].toDouble();
            c.input = input;
            cases.push_back(c);
        } else if (fields[0] == QLatin1String("output") && !cases.empty()) {
            cases.back().output = parseNumbers(fields, 1);
        }
    }
    return cases;
}

std::vector<ReferenceCase> loadReferenceCases()
{
    QFile file(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/filters/data/butterworth_reference.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    return parseReferenceCases(in);
}

// Largest difference between the filter's output and the reference, relative
// to the reference's peak (at least 1).
double relativeError(const ReferenceCase &c)
{
    DSPFilter filter(Butterworth, c.type, c.order, c.cutoff, c.bandwidth);
    const QVector<double> out = filter.filter(c.samplingRate, c.input);
    if (out.size() != c.output.size())
        return INFINITY;
    double scale = 1.0;
    for (const double y : c.output)
        scale = std::max(scale, std::fabs(y));
    double error = 0.0;
    for (int i = 0; i < out.size(); ++i)
        error = std::max(error, std::fabs(out[i] - c.output[i]));
    return std::isnan(error) ? INFINITY : error / scale;
}

void PrintTo(const ReferenceCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::vector<ReferenceCase> &referenceCases()
{
    static const std::vector<ReferenceCase> cases = loadReferenceCases();
    return cases;
}

} // namespace

TEST(ButterworthReference, FixtureCoversEveryRealisedType)
{
    const std::vector<ReferenceCase> &cases = referenceCases();
    ASSERT_FALSE(cases.empty()) << "tests/filters/data/butterworth_reference.txt missing or unreadable";
    for (const FilterType type : {LowPass, HighPass, BandPass, BandPass2, BandStop, LowShelf}) {
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [type](const ReferenceCase &c) { return c.type == type; }))
            << "no reference for type " << type;
    }
    for (const ReferenceCase &c : cases) {
        EXPECT_EQ(c.input.size(), 256) << c.name;
        EXPECT_EQ(c.output.size(), c.input.size()) << c.name;
    }
}

class ButterworthReference : public testing::TestWithParam<ReferenceCase>
{};

TEST_P(ButterworthReference, MatchesScipySampleBySample)
{
    const ReferenceCase &c = GetParam();
    DSPFilter filter(Butterworth, c.type, c.order, c.cutoff, c.bandwidth);
    const QVector<double> out = filter.filter(c.samplingRate, c.input);
    ASSERT_EQ(out.size(), c.output.size());

    // Both are cascades of second-order sections of the same design, ours in
    // direct form II, scipy's sosfilt transposed and paired differently: they
    // agree to rounding, relative to the scale of the signal.
    double scale = 1.0;
    for (const double y : c.output)
        scale = std::max(scale, std::fabs(y));
    for (int i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], c.output[i], 1e-12 * scale) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Scipy, ButterworthReference, testing::ValuesIn(referenceCases()),
                         [](const testing::TestParamInfo<ReferenceCase> &info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ButterworthReference);

// A wider sweep, every type at orders up to 50, computed by scipy at test
// time; skipped where the interpreter or scipy is missing.
TEST(ButterworthReference, WideSweepMatchesScipyWhenAvailable)
{
    const QString python = QStringLiteral(LUMETRA_REFERENCE_PYTHON);
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 for the scipy reference";
    QProcess process;
    process.start(
        python,
        {QStringLiteral(LUMETRA_SOURCE_DIR "/scripts/generate_filter_references.py"), QStringLiteral("--sweep")});
    if (!process.waitForStarted(10000))
        GTEST_SKIP() << "cannot start " << python.toStdString();
    process.waitForFinished(120000);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (errors.contains(QLatin1String("ModuleNotFoundError")))
        GTEST_SKIP() << "numpy or scipy missing: " << errors.toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << errors.toStdString();

    QByteArray output = process.readAllStandardOutput();
    QTextStream in(&output);
    const std::vector<ReferenceCase> cases = parseReferenceCases(in);
    ASSERT_GE(cases.size(), 100u);
    for (const ReferenceCase &c : cases)
        EXPECT_LE(relativeError(c), kSweepTolerance) << c.name;
}

// ---------------------------------------------------------------------------
// Magnitude responses. The frequency response is measured as the DFT of the
// filter's impulse response (long enough to have decayed below rounding), so
// the whole path through DSPFilter::filter is under test.

namespace {

struct Point {
    double frequency; // Hz
    double decibels;  // 20 log10 |H|, from scipy.signal.sosfreqz
};

struct ResponseCase {
    const char *name;
    FilterType type;
    int order;
    double samplingRate;
    double cutoff;
    double bandwidth; // Hz, or gain in dB for the low shelf
    std::vector<Point> points;
};

void PrintTo(const ResponseCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr int kImpulseLength = 1 << 15;

QVector<double> impulseResponse(const ResponseCase &c)
{
    QVector<double> impulse(kImpulseLength, 0.0);
    impulse[0] = 1.0;
    return DSPFilter(Butterworth, c.type, c.order, c.cutoff, c.bandwidth).filter(c.samplingRate, impulse);
}

double measuredMagnitude(const QVector<double> &h, double frequency, double samplingRate)
{
    const double w = 2.0 * kPi * frequency / samplingRate;
    std::complex<double> sum = 0.0;
    for (int n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -w * n);
    return std::abs(sum);
}

// |H|^2 of the bilinear-transformed Butterworth design: the analog response
// at the prewarped frequency tan(pi f / fs).
double closedFormPower(const ResponseCase &c, double frequency)
{
    const auto warp = [&c](double f) { return std::tan(kPi * f / c.samplingRate); };
    const double w = warp(frequency);
    const double n2 = 2.0 * c.order;
    switch (c.type) {
    case LowPass:
        return 1.0 / (1.0 + std::pow(w / warp(c.cutoff), n2));
    case HighPass:
        return 1.0 / (1.0 + std::pow(warp(c.cutoff) / w, n2));
    case BandPass:
    case BandStop: {
        const double w1 = warp(c.cutoff - c.bandwidth / 2);
        const double w2 = warp(c.cutoff + c.bandwidth / 2);
        const double x = (w * w - w1 * w2) / (w * (w2 - w1));
        return c.type == BandPass ? 1.0 / (1.0 + std::pow(x, n2)) : 1.0 / (1.0 + std::pow(1.0 / x, n2));
    }
    case LowShelf: {
        const double gain = std::pow(10.0, c.bandwidth / 20.0);
        const double r = std::pow(w / warp(c.cutoff), n2);
        return (r + gain) / (r + 1.0 / gain);
    }
    default:
        return NAN;
    }
}

} // namespace

class ButterworthResponse : public testing::TestWithParam<ResponseCase>
{};

TEST_P(ButterworthResponse, MagnitudeFollowsTheClosedForm)
{
    const ResponseCase &c = GetParam();
    const QVector<double> h = impulseResponse(c);
    // Tail of the impulse response: it must have died out for the DFT to be
    // the frequency response.
    double tail = 0.0;
    for (int n = kImpulseLength - 64; n < kImpulseLength; ++n)
        tail = std::max(tail, std::fabs(h[n]));
    ASSERT_LT(tail, 1e-15);

    constexpr int kSteps = 97;
    for (int i = 0; i <= kSteps; ++i) {
        const double f = c.samplingRate / 2 * i / kSteps;
        if (i == kSteps && c.type != LowShelf)
            continue; // tan(pi/2): the closed form has no finite value there
        const double expected = std::sqrt(closedFormPower(c, f));
        EXPECT_NEAR(measuredMagnitude(h, f, c.samplingRate), expected, 1e-9 * std::max(1.0, expected))
            << "at " << f << " Hz";
    }
}

TEST_P(ButterworthResponse, EdgesAndStopBandMatchScipy)
{
    const ResponseCase &c = GetParam();
    const QVector<double> h = impulseResponse(c);
    for (const Point &p : c.points) {
        const double db = 20.0 * std::log10(measuredMagnitude(h, p.frequency, c.samplingRate));
        EXPECT_NEAR(db, p.decibels, 1e-3) << "at " << p.frequency << " Hz";
    }
}

// -3.0103 dB is 20 log10(1/sqrt(2)), the Butterworth cutoff; a shelf has half
// its gain in dB at the cutoff, all of it at 0 Hz.
INSTANTIATE_TEST_SUITE_P(
    Designs, ButterworthResponse,
    testing::Values(
        ResponseCase{"LowPassOrder4", LowPass, 4, 1000, 10, 0, {{10, -3.0103}, {100, -81.1587}}},
        ResponseCase{"LowPassOrder1", LowPass, 1, 1000, 100, 0, {{100, -3.0103}, {400, -19.5771}}},
        ResponseCase{"LowPassOrder50", LowPass, 50, 1000, 100, 0, {{100, -3.0103}, {120, -85.8402}}},
        ResponseCase{"HighPassOrder3", HighPass, 3, 1000, 50, 0, {{50, -3.0103}, {10, -42.1454}}},
        ResponseCase{"HighPassOrder10", HighPass, 10, 48000, 4000, 0, {{4000, -3.0103}, {2000, -61.7247}}},
        ResponseCase{"BandPassOrder4",
                     BandPass,
                     4,
                     48000,
                     4000,
                     880,
                     {{3560, -3.0103}, {4440, -3.0103}, {2000, -65.5520}, {8000, -69.3450}}},
        ResponseCase{"BandPassOrder1", BandPass, 1, 1000, 100, 40, {{80, -3.0103}, {120, -3.0103}, {300, -19.4740}}},
        ResponseCase{
            "BandPassOrder25", BandPass, 25, 1000, 250, 100, {{200, -3.0103}, {300, -3.0103}, {150, -174.7425}}},
        ResponseCase{"BandStopOrder3", BandStop, 3, 1000, 100, 60, {{70, -3.0103}, {130, -3.0103}, {95, -89.3580}}},
        ResponseCase{"BandStopOrder8", BandStop, 8, 1000, 300, 100, {{250, -3.0103}, {350, -3.0103}, {290, -98.5261}}},
        ResponseCase{"LowShelfCut", LowShelf, 2, 1000, 100, -12, {{100, -6.0}, {0, -12.0}, {500, 0.0}}},
        ResponseCase{"LowShelfBoost", LowShelf, 5, 1000, 200, 20, {{200, 10.0}, {0, 20.0}, {450, 0.0}}},
        ResponseCase{"LowShelfOrder1", LowShelf, 1, 48000, 4000, 6, {{4000, 3.0}, {0, 6.0}, {20000, 0.0332}}}),
    [](const testing::TestParamInfo<ResponseCase> &info) { return std::string(info.param.name); });
