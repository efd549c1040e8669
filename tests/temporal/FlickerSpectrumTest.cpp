// The frequency-domain half of the flicker analysis: the amplitude spectrum
// (against numpy.fft), the peak search with its limit, the weighted level and
// the flicker frequency.

#include <lumetra/temporal/Flicker.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

using Lumetra::Flicker;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A DC level, two tones and uniform noise from a fixed linear congruential
// generator: every bin of the spectrum is occupied.
QVector<double> busySignal(int n)
{
    QVector<double> v(n);
    uint32_t state = 12345u + static_cast<uint32_t>(n);
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1 << 24) * 2 - 1;
        v[i] = 40 + 25 * std::sin(kTwoPi * 7.3 * i / n + 0.3) + 8 * std::sin(kTwoPi * 0.41 * i) + 5 * noise;
    }
    return v;
}

// numpy's amplitude spectrum of the samples narrowed to single precision:
// 2 |fft(x)| / n, bin 0 the mean. Empty with skip set when the reference
// interpreter or numpy is missing.
QVector<double> numpySpectrum(const QVector<double> &samples, bool &skip)
{
    skip = false;
    const QString python = QStringLiteral(LUMETRA_REFERENCE_PYTHON);
    if (python.isEmpty()) {
        skip = true;
        return {};
    }
    static const char script[] =
        "import sys\n"
        "try:\n"
        "    import numpy as np\n"
        "except ImportError:\n"
        "    sys.exit(77)\n"
        "x = np.array(sys.stdin.read().split(), dtype=np.float64).astype(np.float32).astype(np.float64)\n"
        "a = 2 * np.abs(np.fft.fft(x)) / len(x)\n"
        "a[0] = x.mean()\n"
        "sys.stdout.write(' '.join(repr(float(v)) for v in a))\n";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script)});
    if (!process.waitForStarted(30000)) {
        skip = true;
        return {};
    }
    QByteArray input;
    input.reserve(samples.size() * 24);
    for (double value : samples)
        input += QByteArray::number(value, 'g', 17) + '\n';
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "numpy reference timed out";
        return {};
    }
    if (process.exitCode() == 77) {
        skip = true;
        return {};
    }
    if (process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return {};
    }
    QVector<double> values;
    const QList<QByteArray> fields = process.readAllStandardOutput().split(' ');
    values.reserve(fields.size());
    for (const QByteArray &field : fields)
        values.append(field.toDouble());
    return values;
}

struct LengthCase {
    const char *name;
    int n;
};

class AmplitudeSpectrumAgainstNumpy : public testing::TestWithParam<LengthCase>
{};

// Every length gets the true DFT, through whichever path the transform takes
// (real, complex, generic radix, Bluestein), to single-precision accuracy.
TEST_P(AmplitudeSpectrumAgainstNumpy, AgreesToSinglePrecision)
{
    const int n = GetParam().n;
    const QVector<double> samples = busySignal(n);
    bool skip = false;
    const QVector<double> reference = numpySpectrum(samples, skip);
    if (skip)
        GTEST_SKIP() << "python3 with numpy is not available";
    ASSERT_EQ(reference.size(), n);

    const QVector<double> spectrum = Flicker::amplitudeSpectrum(samples);
    ASSERT_EQ(spectrum.size(), n);
    // Bin 0 is the mean summed in single precision; the others carry the
    // rounding of a single-precision transform, a few 1e-7 of the signal.
    EXPECT_NEAR(spectrum[0], reference[0], 1e-6 * reference[0] * std::sqrt(static_cast<double>(n)));
    double worst = 0;
    int worstBin = 0;
    for (int k = 1; k < n; ++k) {
        const double error = std::abs(spectrum[k] - reference[k]);
        if (error > worst) {
            worst = error;
            worstBin = k;
        }
    }
    EXPECT_LT(worst, 1e-5) << "bin " << worstBin << ": " << spectrum[worstBin] << " against " << reference[worstBin];
    for (int k = 1; k < n; ++k)
        ASSERT_EQ(spectrum[k], spectrum[n - k]) << "the upper half mirrors the lower, bin " << k;
}

INSTANTIATE_TEST_SUITE_P(Flicker, AmplitudeSpectrumAgainstNumpy,
                         testing::Values(LengthCase{"two", 2}, LengthCase{"four", 4}, LengthCase{"pow2_1024", 1024},
                                         LengthCase{"pow2_4096", 4096}, LengthCase{"pow2_65536", 65536},
                                         LengthCase{"three", 3}, LengthCase{"five", 5}, LengthCase{"six", 6},
                                         LengthCase{"thousand", 1000}, LengthCase{"odd_1023", 1023},
                                         LengthCase{"radix97_291", 291}, LengthCase{"prime_1031", 1031},
                                         LengthCase{"twice_prime_2018", 2018}, LengthCase{"prime_100003", 100003},
                                         LengthCase{"mains_40000", 40000}),
                         [](const testing::TestParamInfo<LengthCase> &info) { return std::string(info.param.name); });

TEST(AmplitudeSpectrum, WholePeriodSineGivesItsAmplitude)
{
    QVector<double> v(1024);
    for (int i = 0; i < v.size(); ++i)
        v[i] = 50 + 50 * std::sin(kTwoPi * 3 * i / 1024);
    const QVector<double> bins = Flicker::amplitudeSpectrum(v);
    EXPECT_NEAR(bins[0], 50, 1e-4);
    EXPECT_NEAR(bins[3], 50, 1e-4);
    EXPECT_EQ(bins[1021], bins[3]);
    for (int k = 1; k < 512; ++k) {
        if (k != 3) {
            EXPECT_LT(bins[k], 1e-4) << "bin " << k;
        }
    }
}

// The FFTW build's measured plans (run by ctest as its own process with
// LUMETRA_FFTW_PLANNER=measure and LUMETRA_FFTW_WISDOM set, see
// tests/temporal/CMakeLists.txt; skipped otherwise): the plans of the lengths
// analysed are written to the wisdom file, and the spectra are still right.
TEST(FftwPlanning, MeasuredPlansAreWrittenAsWisdom)
{
#ifndef LUMETRA_FFT_FFTW
    GTEST_SKIP() << "the KissFFT build makes no FFTW plans";
#endif
    const char *wisdom = std::getenv("LUMETRA_FFTW_WISDOM");
    const char *planner = std::getenv("LUMETRA_FFTW_PLANNER");
    if (!wisdom || !planner) {
        GTEST_SKIP() << "LUMETRA_FFTW_WISDOM and LUMETRA_FFTW_PLANNER not set";
    }
    QFile::remove(QString::fromLocal8Bit(wisdom));
    for (const int n : {1000, 1024, 4099}) {
        QVector<double> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = 50 + 50 * std::sin(kTwoPi * 3 * i / n);
        const QVector<double> bins = Flicker::amplitudeSpectrum(v);
        ASSERT_EQ(bins.size(), n);
        EXPECT_NEAR(bins[3], 50, 1e-4) << n;
        EXPECT_NEAR(bins[4], 0, 1e-4) << n;
    }
    QFile file(QString::fromLocal8Bit(wisdom));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << wisdom;
    EXPECT_TRUE(file.readAll().startsWith("(fftw-3"));
}

TEST(AmplitudeSpectrum, NoSamplesOrTooManyGiveNothing)
{
    EXPECT_TRUE(Flicker::amplitudeSpectrum(QVector<double>()).isEmpty());
    EXPECT_EQ(Flicker::amplitudeSpectrum(QVector<double>{7.5}), QVector<double>{7.5});
    // Past 2^24 samples the transform is not run: its scratch memory is bounded.
    EXPECT_TRUE(Flicker::amplitudeSpectrum(QVector<double>((1 << 24) + 1, 1.0)).isEmpty());
}

// Whether the analysis had its spectrum, readable beside the results: no
// samples, too many for the transform, or computed (also when given).
TEST(AmplitudeSpectrum, AnalysisTellsWhetherItHadTheSpectrum)
{
    EXPECT_EQ(Flicker().spectrumStatus(), Flicker::SpectrumNoSamples);
    EXPECT_EQ(Flicker(0.001, QVector<double>(), 0, 100, 0).spectrumStatus(), Flicker::SpectrumNoSamples);
    const Flicker sine = Flicker::simulate(Lumetra::SimulationSine);
    EXPECT_EQ(sine.spectrumStatus(), Flicker::SpectrumComputed);
    EXPECT_EQ(Flicker(sine).spectrumStatus(), Flicker::SpectrumComputed);
    EXPECT_EQ(Flicker::fromFrequencyData(0.001, QVector<double>{1, 2, 3, 4}, 0, 100, 0).spectrumStatus(),
              Flicker::SpectrumComputed);

    static_assert(Flicker::maximumSampleCount == 1 << 24, "the documented limit");
    const Flicker tooLong(1e-5, QVector<double>(Flicker::maximumSampleCount + 1, 1.0), 0, 100, 0);
    EXPECT_EQ(tooLong.spectrumStatus(), Flicker::SpectrumTooManySamples);
    EXPECT_TRUE(tooLong.frequencyAmplitudes().isEmpty());
    EXPECT_EQ(tooLong.flickerFrequency(), 0.0);
    EXPECT_EQ(tooLong.status(), Flicker::FlickerStatusOk);
}

// A NaN or infinite sample is not analysed, and says so: the figures keep
// their "not analysed" values. It used to report SpectrumComputed, with a
// NaN spectrum beside percent flicker, frequency and level 0.
TEST(AmplitudeSpectrum, NonFiniteSamplesAreNotAnalysed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        QVector<double> v = Flicker::simulate(Lumetra::SimulationSine).timeAmplitudes();
        v[v.size() / 3] = bad;
        const Flicker f(1.0 / 40960, v, 0, 100, 120);
        EXPECT_EQ(f.spectrumStatus(), Flicker::SpectrumNonFiniteSample) << bad;
        EXPECT_TRUE(f.frequencyAmplitudes().isEmpty()) << bad;
        for (double figure : {f.flickerFrequency(), f.percentFlicker(), f.flickerIndex(), f.flickerLevel(),
                              f.flickerDCLevel(), f.maximumFrequency(), f.minimumFrequency(), f.maximumFrequencyIndex(),
                              f.minimumFrequencyIndex(), f.totalFrequencyAmplitude()})
            EXPECT_EQ(figure, 0.0) << bad;
        EXPECT_EQ(f.status(), Flicker::FlickerStatusOk) << bad;
    }
}

// A 1 Hz bin grid (1024 samples at 1024 Hz) with two tones: the peak search
// honours the limit, and a bin up to 2 Hz above it still counts.
struct SearchCase {
    const char *name;
    double lowTone, highTone, limit;
    double expectedPeak;      // amplitude of the bin found
    double expectedFrequency; // flicker frequency near it
};

class PeakSearch : public testing::TestWithParam<SearchCase>
{};

TEST_P(PeakSearch, FindsTheLargestEligibleBin)
{
    const SearchCase &c = GetParam();
    QVector<double> v(1024);
    for (int i = 0; i < v.size(); ++i)
        v[i] = 100 + 10 * std::sin(kTwoPi * c.lowTone * i / 1024) + 40 * std::sin(kTwoPi * c.highTone * i / 1024);
    const Flicker flicker(1.0 / 1024, v, 0, 150, c.limit);
    EXPECT_NEAR(flicker.maximumFrequency(), c.expectedPeak, 1e-3);
    EXPECT_NEAR(flicker.flickerFrequency(), c.expectedFrequency, 0.02);
    EXPECT_NEAR(flicker.flickerDCLevel(), 100, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Flicker, PeakSearch,
                         testing::Values(SearchCase{"limit_below_larger_tone", 30, 100, 50, 10, 30},
                                         SearchCase{"no_limit", 30, 100, 0, 40, 100},
                                         SearchCase{"negative_limit_is_none", 30, 100, -5, 40, 100},
                                         SearchCase{"bin_at_limit_plus_two", 30, 52, 50, 40, 52},
                                         SearchCase{"bin_just_past_limit_plus_two", 30, 52, 49.999, 10, 30}),
                         [](const testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

TEST(FlickerSpectrum, SineTrackersAndWeightedLevel)
{
    // 50 + 50 sin at 40960 Hz, three periods in 1024 samples: bin 3 is 120 Hz.
    const Flicker sine = Flicker::simulate(Lumetra::SimulationSine);
    EXPECT_NEAR(sine.flickerDCLevel(), 50, 1e-4);
    EXPECT_EQ(sine.frequencyAmplitudes()[0], 0.0);
    EXPECT_NEAR(sine.maximumFrequency(), 50, 1e-4);
    EXPECT_NEAR(sine.maximumFrequencyIndex(), 2.99, 0.002);
    EXPECT_EQ(sine.maximumFlickerLevelIndex(), 3);
    // Bin 3 weighted by 0.01: -40 dB.
    EXPECT_NEAR(sine.flickerLevel(), -40, 1e-4);
    EXPECT_GT(sine.flickerFrequency(), 119.5);
    EXPECT_LT(sine.flickerFrequency(), 119.6);
    const QVector<double> frequencies = sine.frequencies();
    ASSERT_EQ(frequencies.size(), 512);
    EXPECT_EQ(frequencies[0], 0.0);
    EXPECT_NEAR(frequencies[3], 120, 1e-4);
    EXPECT_NEAR(sine.totalFrequencyAmplitude(), 50, 1e-3);
    EXPECT_LT(sine.minimumFrequency(), 1e-6);
}

// The even harmonics of a sine with a whole number of periods come out of
// the transform as exact zeros. A bin without content has no level and must
// not be taken for the loudest one (its level would read 0 dB).
TEST(FlickerSpectrum, EmptyBinsNeverWinTheLevelSearch)
{
    const Flicker sine = Flicker::simulate(Lumetra::SimulationSine);
    const QVector<double> bins = sine.frequencyAmplitudes();
    ASSERT_EQ(bins[2], 0.0) << "fixture: bin 2 is an exact zero";
    EXPECT_EQ(sine.maximumFlickerLevelIndex(), 3);

    // Only bin 5 has content, and bin 1 (where the search starts) has none.
    QVector<double> spectrum(64, 0.0);
    spectrum[0] = 10;
    spectrum[5] = 1;
    const Flicker sparse = Flicker::fromFrequencyData(1.0 / 64, spectrum, 0, 0, 0);
    EXPECT_EQ(sparse.maximumFlickerLevelIndex(), 5);
    EXPECT_NEAR(sparse.flickerLevel(), 20 * std::log10(0.1), 1e-12);
}

// A constant series has no spectral content: the half-area estimate of an
// all-zero window lands 0.511 bin below its first bin (1 - 0.511 for the
// refined peak), which must not turn into a negative flicker frequency.
// Steady light reports FlickerStatusNoCycles, which tells it from a record
// that was not analysed.
struct ConstantCase {
    const char *name;
    int n;
    double value;
};

class ConstantSeries : public testing::TestWithParam<ConstantCase>
{};

TEST_P(ConstantSeries, HasNoFlickerFrequencyAndNoCycleMetrics)
{
    const ConstantCase &c = GetParam();
    const Flicker flicker(1.0 / 1000, QVector<double>(c.n, c.value), 0, 100, 120);
    for (int k = 1; k < c.n; ++k)
        ASSERT_EQ(flicker.frequencyAmplitudes()[k], 0.0);
    EXPECT_EQ(flicker.maximumFrequencyIndex(), 1 - 0.511);
    EXPECT_EQ(flicker.flickerFrequency(), 0.0);
    EXPECT_FALSE(std::signbit(flicker.flickerFrequency()));
    EXPECT_EQ(flicker.status(), Flicker::FlickerStatusNoCycles);
    EXPECT_EQ(flicker.percentFlicker(), 0.0);
    EXPECT_EQ(flicker.flickerIndex(), 0.0);
    EXPECT_EQ(flicker.flickerModulationAmplitude(), 0.0);
    EXPECT_EQ(flicker.flickerLevel(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Flicker, ConstantSeries,
                         testing::Values(ConstantCase{"pow2_positive", 1024, 5}, ConstantCase{"other_length", 1000, 5},
                                         ConstantCase{"zeros", 256, 0}, ConstantCase{"negative", 512, -3}),
                         [](const testing::TestParamInfo<ConstantCase> &info) { return std::string(info.param.name); });

TEST(FlickerSpectrum, AllZeroSpectrumIsSteadyLight)
{
    for (const int n : {4, 64, 1024}) {
        const Flicker f = Flicker::fromFrequencyData(1.0 / 1000, QVector<double>(n, 0.0), 0, 100, 120);
        EXPECT_EQ(f.flickerFrequency(), 0.0) << n;
        EXPECT_FALSE(std::signbit(f.flickerFrequency())) << n;
        EXPECT_EQ(f.status(), Flicker::FlickerStatusNoCycles) << n;
        EXPECT_EQ(f.percentFlicker(), 0.0) << n;
    }
    // Not analysed at all: no samples, or no sampling rate.
    EXPECT_EQ(Flicker::fromFrequencyData(1.0 / 1000, QVector<double>(), 0, 0, 0).status(), Flicker::FlickerStatusOk);
    EXPECT_EQ(Flicker(0.0, QVector<double>(256, 5.0), 0, 100, 120).status(), Flicker::FlickerStatusOk);
}

// Very short records: the window of the frequency estimate stays inside the
// analysed bins 1 ... n/2 - 1. It used to reach bin 0 and the mirrored upper
// half, so 2 samples at 1 kHz read 494 Hz and 4 samples 497 Hz although
// their only analysed bin is at 250 Hz.
TEST(FlickerSpectrum, ShortRecordsKeepTheEstimateInsideAnalysedBins)
{
    constexpr double kRate = 1000;
    for (int n = 2; n <= 40; ++n) {
        QVector<double> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = 50 + 30 * std::sin(2 * 3.141592653589793 * 180 * i / kRate) + 7 * ((i * 7) % 3);
        const Flicker f(1 / kRate, v, 0, 100, 0);
        const int m = n / 2;
        const double bin = kRate / n;
        SCOPED_TRACE(n);
        if (m < 2) {
            EXPECT_EQ(f.flickerFrequency(), 0.0);
            EXPECT_EQ(f.status(), Flicker::FlickerStatusOk);
            EXPECT_EQ(f.percentFlicker(), 0.0);
            continue;
        }
        // Within the analysed bins, and within the 20-bin window around the peak.
        EXPECT_GE(f.flickerFrequency(), 0.5 * bin);
        EXPECT_LE(f.flickerFrequency(), (m - 0.5) * bin);
        EXPECT_LE(std::fabs(f.flickerFrequency() / bin - f.maximumFrequencyIndex()), 10.0);
        // The cycle metrics follow the frequency.
        if (f.cycleCount(f.flickerFrequency()) < 1) {
            EXPECT_EQ(f.status(), Flicker::FlickerStatusNoCycles);
        }
    }
    // The single analysed bin of 4 samples is at 250 Hz.
    const Flicker four(1 / kRate, QVector<double>{10, 20, 20, 10}, 0, 100, 0);
    EXPECT_NEAR(four.flickerFrequency(), 250, 0.5 * 250);
}

TEST(FlickerSpectrum, FewerThanFourSamplesSearchNothing)
{
    for (int n = 1; n < 4; ++n) {
        QVector<double> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = 10 + 5 * (i % 2);
        const Flicker flicker(0.001, v, 0, 20, 120);
        EXPECT_EQ(flicker.frequencyAmplitudes().size(), n);
        EXPECT_EQ(flicker.maximumFrequency(), 0.0) << n;
        EXPECT_EQ(flicker.minimumFrequency(), 0.0) << n;
        EXPECT_EQ(flicker.maximumFrequencyIndex(), 0.0) << n;
        EXPECT_EQ(flicker.minimumFrequencyIndex(), 0.0) << n;
        EXPECT_EQ(flicker.maximumFlickerLevelIndex(), 0.0) << n;
        EXPECT_EQ(flicker.totalFrequencyAmplitude(), 0.0) << n;
        EXPECT_EQ(flicker.flickerLevel(), 0.0) << n;
        EXPECT_GE(flicker.flickerFrequency(), 0.0) << n;
    }
}

// The weighting is built from single-precision constants widened to double.
struct WeightCase {
    const char *name;
    double frequency;
    double weight;
};

class ScalingFactor : public testing::TestWithParam<WeightCase>
{};

TEST_P(ScalingFactor, FollowsTheWeightingTable)
{
    EXPECT_EQ(Flicker::scalingFactor(GetParam().frequency), GetParam().weight);
}

INSTANTIATE_TEST_SUITE_P(
    Flicker, ScalingFactor,
    testing::Values(WeightCase{"below_20", 19.999, 1.0}, WeightCase{"negative", -5, 1.0}, WeightCase{"at_20", 20, 1.0},
                    WeightCase{"at_25", 25, 1 - 5 * static_cast<double>(0.292f) / 10},
                    WeightCase{"at_30", 30, static_cast<double>(0.708f)},
                    WeightCase{"at_35", 35, static_cast<double>(0.708f) - 5 * static_cast<double>(0.207f) / 10},
                    WeightCase{"at_40", 40, static_cast<double>(0.501f)},
                    WeightCase{"at_45", 45, static_cast<double>(0.501f) - 5 * 0.25 / 10},
                    WeightCase{"at_50", 50, static_cast<double>(0.251f)},
                    WeightCase{"at_55", 55, static_cast<double>(0.251f) - 5 * static_cast<double>(0.241f) / 10},
                    WeightCase{"at_60", 60, static_cast<double>(0.01f)},
                    WeightCase{"at_1000", 1000, 0.009999999776482582},
                    WeightCase{"nan", std::numeric_limits<double>::quiet_NaN(), static_cast<double>(0.01f)}),
    [](const testing::TestParamInfo<WeightCase> &info) { return std::string(info.param.name); });

TEST(FlickerSpectrumWeighting, ReachesTheJeitaLevelsAndIsContinuous)
{
    EXPECT_NEAR(Flicker::scalingFactor(25), 0.854, 1e-8);
    const double levels[][2] = {{20, 0}, {30, -3}, {40, -6}, {50, -12}, {60, -40}};
    for (const auto &level : levels)
        EXPECT_NEAR(20 * std::log10(Flicker::scalingFactor(level[0])), level[1], 0.05) << level[0] << " Hz";
    // Continuous up to the rounding of the single-precision constants.
    for (double f : {30.0, 40.0, 50.0, 60.0}) {
        EXPECT_NEAR(Flicker::scalingFactor(std::nextafter(f, 0.0)), Flicker::scalingFactor(f), 1e-7) << f << " Hz";
    }
}

} // namespace

namespace {

// The half-area position as its description walks it, one addition at a
// time: the window of 4 bins either side of the first maximum of
// values[first ... last], its sum halved, then hundredths of each bin added
// until half is reached and that hundredth walked again in tenths.
double plainHalfArea(const QVector<double> &values, int first, int last)
{
    int peak = first;
    for (int i = first + 1; i <= last; ++i) {
        if (values[i] > values[peak])
            peak = i;
    }
    const int lo = std::max(peak - 4, first);
    const int hi = std::min(peak + 4, last);
    double sum = 0.0;
    for (int i = lo; i <= hi; ++i)
        sum += values[i];
    const double half = sum / 2;
    double total = 0.0;
    for (int i = lo; i <= hi; ++i) {
        const double step = values[i] / 100;
        for (int j = 0; j < 100; ++j) {
            total += step;
            if (total >= half) {
                total -= step;
                int k = 0;
                for (; k < 10; ++k) {
                    total += step / 10;
                    if (total >= half)
                        break;
                }
                return i - 0.5 + ((j - 1) * 10 + (k - 1)) / 1000.0;
            }
        }
    }
    return 0.0;
}

} // namespace

// The walk of the half-area estimate adds the hundredths of a bin in closed
// form where that is exact: its positions are the one-by-one walk's to the
// bit, on spectra of random bins (their steps rarely fall on a tie of the
// running sum's rounding) and of bins with few significant bits (their steps
// often do), of magnitudes from 1e-3 to 1e6.
TEST(FlickerSpectrum, HalfAreaWalkIsTheOneByOneWalk)
{
    uint32_t state = 12345u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / (1 << 24);
    };
    constexpr int n = 64;
    int compared = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const bool coarse = trial % 3 == 0;
        const double magnitude = std::pow(10.0, -3 + 9 * next());
        const double scale = coarse ? std::exp2(std::round(std::log2(magnitude))) : magnitude;
        QVector<double> spectrum(n, 0.0);
        for (int k = 1; k < n / 2; ++k) {
            const double x = next();
            spectrum[k] = scale * (coarse ? std::round(x * 64) / 16 : x);
        }
        spectrum[5 + trial % 20] += scale * 3 * next();
        const Flicker f = Flicker::fromFrequencyData(1.0 / 1000, spectrum, 0, 100, 0);
        // The peak refinement: the bins within 10 of the largest one, inside 1 ... n/2 - 1.
        int peak = 1;
        for (int k = 2; k < n / 2; ++k) {
            if (spectrum[k] > spectrum[peak])
                peak = k;
        }
        const int lo = std::max(peak - 10, 1);
        const int hi = std::min(peak + 10, n / 2 - 1);
        QVector<double> cleared = spectrum;
        cleared[0] = 0.0;
        ASSERT_EQ(f.maximumFrequencyIndex(), plainHalfArea(cleared, lo, hi)) << "trial " << trial;
        ++compared;
    }
    EXPECT_EQ(compared, 3000);
}
