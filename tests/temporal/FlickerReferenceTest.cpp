// The flicker analysis against stored results, within stated tolerances, for
// a table of lengths through every path of the transform: powers of two,
// mixed radix, odd lengths, primes and lengths with a prime factor above 100
// (Bluestein's method), from 1 to 65537 samples.
//
// tests/temporal/data/flicker_reference.txt holds the results of the KissFFT
// build as the bit patterns of the doubles, and the spectrum bins as the bit
// patterns of the single-precision values they are: bins 0 ... 1024 of the
// lower half (every bin of the records up to 2049 samples) and the 129 bins
// around the peak of the longer ones. To write it from the build at hand,
// after a deliberate change of results:
//     LUMETRA_WRITE_FLICKER_REFERENCE=$PWD/tests/temporal/data/flicker_reference.txt
//     build/dev/tests/temporal/lumetra_temporal_tests --gtest_filter='*FlickerReference*'
// (the two as one command line).
//
// The bounds, and why (ulp = single-precision unit in the last place, 2^-23
// relative to the value's power of two):
//  - spectrum bins, their extremes and the spectral total: 4 ulp of the
//    record's largest amplitude. The bins are single-precision transform
//    outputs, whose rounding error is absolute, of the order of an ulp of the
//    largest bin, not relative to each (a bin near 0 may change by more than
//    its own magnitude when the transform's operations change).
//  - the DC level: within 1 ulp of the exact mean of the narrowed samples (an
//    independent figure computed here), and within kDcUlps ulp of the stored
//    one. The earlier build summed the narrowed samples in index order in
//    single precision, which drifts from the exact mean as the records grow
//    (56 ulp at 44100 samples of this waveform); kDcUlps covers that drift.
//  - the flicker level and the modulation amplitude carry the DC level's
//    relative change in this record (20 log10 of a ratio moves by 20 / ln 10
//    times it, in dB), plus 4 ulp of their own magnitude.
//  - flicker frequency, percent flicker, flicker index: 4 ulp of their
//    magnitude; the half-area position of the peak within 1e-6 of a bin (it is
//    counted in steps of 1/1000 of a bin, so this means the same step); bin
//    indices and the status exactly; the single-cycle metrics within 1e-12
//    relative (only the order of their double-precision sums may change).
//  - the frequency axis exactly: each value is rate / n * k, computed once.
//
// The comparison covers the KissFFT transform, whose results were stored;
// with the FFTW transform (-DLUMETRA_FFT=fftw) the transform's rounding
// differs, and a bin near the half-area crossing can move the flicker
// frequency by a step of the estimate, so there only the spectra are
// compared (within the same bound of the largest amplitude, widened to 64
// ulp for FFTW's different factorisation).

#include <lumetra/temporal/Flicker.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using Lumetra::Flicker;

namespace {

constexpr double kTwoPi = 6.283185307179586;

const char kReferencePath[] = LUMETRA_SOURCE_DIR "/tests/temporal/data/flicker_reference.txt";

const int kLengths[] = {1,    2,    3,    4,     5,     6,     7,     8,     9,     15,   16,   17,
                        31,   32,   64,   97,    100,   101,   127,   128,   202,   255,  256,  257,
                        303,  509,  512,  640,   997,   1000,  1009,  1024,  1031,  2018, 2048, 4096,
                        4099, 6000, 8192, 10007, 16384, 32768, 40000, 44100, 65536, 65537};

// Bins stored: 0 ... kStoredLowBins - 1, and for longer records the bins
// within kPeakReach of the peak.
constexpr int kStoredLowBins = 1025;
constexpr int kPeakReach = 64;

// Single precision: one ulp of 1 (2^-23).
constexpr double kUlp = 1.0 / (1 << 23);
[[maybe_unused]] constexpr double kBinUlps = 4;      // the KissFFT build's tolerance
[[maybe_unused]] constexpr double kFftwBinUlps = 64; // the FFTW build's tolerance
constexpr double kFigureUlps = 4;
constexpr double kDcUlps = 64;
constexpr double kIndexTolerance = 1e-6;
constexpr double kCycleRelative = 1e-12;
// 20 / ln 10: dB per unit of relative change of a ratio under 20 log10.
constexpr double kDecibelsPerRelative = 8.685889638065037;

// A mains ripple with a slow tone and noise from a fixed linear congruential
// generator, sampled at rate Hz.
QVector<double> waveform(int n, double rate)
{
    QVector<double> v(n);
    uint32_t state = 2024u + static_cast<uint32_t>(n);
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / (1 << 24) - 0.5;
        const double t = i / rate;
        v[i] = 50 + 30 * std::sin(kTwoPi * 120 * t + 0.4) + 6 * std::sin(kTwoPi * 7.3 * i / n) + 3 * noise;
    }
    return v;
}

uint64_t bits(double value)
{
    uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

double fromBits(uint64_t b)
{
    double value;
    std::memcpy(&value, &b, sizeof value);
    return value;
}

uint32_t floatBits(double value)
{
    const float narrow = static_cast<float>(value);
    uint32_t b;
    std::memcpy(&b, &narrow, sizeof b);
    return b;
}

double fromFloatBits(uint32_t b)
{
    float value;
    std::memcpy(&value, &b, sizeof value);
    return value;
}

uint64_t hashOf(const QVector<double> &values)
{
    uint64_t h = 14695981039346656037ull;
    for (const double value : values) {
        uint64_t b = bits(value);
        for (int byte = 0; byte < 8; ++byte, b >>= 8) {
            h ^= b & 0xff;
            h *= 1099511628211ull;
        }
    }
    return h ^ static_cast<uint64_t>(values.size());
}

// The mean of the samples narrowed to single precision, summed in long
// double: exact to far below a single-precision ulp for these lengths.
double exactNarrowedMean(const QVector<double> &samples)
{
    long double sum = 0;
    for (const double v : samples)
        sum += static_cast<float>(v);
    return samples.isEmpty() ? 0.0 : static_cast<double>(sum / samples.size());
}

struct Case {
    std::string name;
    double interval;
    QVector<double> samples;
    double limit;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Case> cases()
{
    std::vector<Case> list;
    for (const int n : kLengths) {
        // Two rates and search limits: the flicker peak inside the limit at
        // 4 kHz, and every bin searched at 1 kHz.
        list.push_back(Case{"n" + std::to_string(n) + "_4k", 1 / 4000.0, waveform(n, 4000.0), 120.0});
        list.push_back(Case{"n" + std::to_string(n) + "_1k", 1 / 1000.0, waveform(n, 1000.0), 0.0});
    }
    list.push_back(Case{"constant_1000", 1 / 2000.0, QVector<double>(1000, 42.0), 120.0});
    list.push_back(Case{"constant_1024", 1 / 2000.0, QVector<double>(1024, 42.0), 120.0});
    const struct {
        const char *name;
        Lumetra::TemporalSimulationType type;
    } simulations[] = {{"simulated_pulse", Lumetra::SimulationPulse},
                       {"simulated_sine", Lumetra::SimulationSine},
                       {"simulated_cosine", Lumetra::SimulationCosine},
                       {"simulated_square", Lumetra::SimulationSquare},
                       {"simulated_triangle", Lumetra::SimulationTriangle}};
    for (const auto &s : simulations) {
        const Flicker f = Flicker::simulate(s.type);
        list.push_back(Case{s.name, f.samplingInterval(), f.timeAmplitudes(), 0.0});
    }
    return list;
}

// How each figure is compared with its stored value.
enum class Bound { Exact, Figure, Amplitude, DcLevel, Index, DcRatio, Decibel, Cycle };

struct Field {
    const char *name;
    Bound bound;
};

// Every scalar result of the analysis, in the stored order.
const Field kFields[] = {{"frequencies", Bound::Exact},
                         {"flickerDCLevel", Bound::DcLevel},
                         {"minimumFrequency", Bound::Amplitude},
                         {"minimumFrequencyIndex", Bound::Exact},
                         {"maximumFrequency", Bound::Amplitude},
                         {"maximumFrequencyIndex", Bound::Index},
                         {"maximumFlickerLevelIndex", Bound::Exact},
                         {"totalFrequencyAmplitude", Bound::Amplitude},
                         {"flickerFrequency", Bound::Figure},
                         {"percentFlicker", Bound::Figure},
                         {"flickerIndex", Bound::Figure},
                         {"flickerModulationAmplitude", Bound::DcRatio},
                         {"flickerLevel", Bound::Decibel},
                         {"status", Bound::Exact},
                         {"cyclePercentFlicker", Bound::Cycle},
                         {"cycleFlickerIndex", Bound::Cycle},
                         {"cycleModulationAmplitude", Bound::DcRatio}};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

struct Results {
    std::vector<double> figures; // kFields order; hashes and status as their integers
    std::map<int, double> bins;  // stored bins of the lower half
    double largest = 0;          // largest amplitude, the DC level included
};

Results results(const Case &c)
{
    const Flicker f(c.interval, c.samples, 0.0, 100.0, c.limit);
    const double frequency = f.flickerFrequency();
    Results r;
    r.figures = {static_cast<double>(hashOf(f.frequencies())),
                 f.flickerDCLevel(),
                 f.minimumFrequency(),
                 f.minimumFrequencyIndex(),
                 f.maximumFrequency(),
                 f.maximumFrequencyIndex(),
                 f.maximumFlickerLevelIndex(),
                 f.totalFrequencyAmplitude(),
                 frequency,
                 f.percentFlicker(),
                 f.flickerIndex(),
                 f.flickerModulationAmplitude(),
                 f.flickerLevel(),
                 static_cast<double>(f.status()),
                 f.percentFlicker(frequency, -1, 0),
                 f.flickerIndex(frequency, -1, 0),
                 f.flickerModulationAmplitude(frequency, -1, 0)};
    const QVector<double> spectrum = f.frequencyAmplitudes();
    const int n = spectrum.size();
    r.largest = std::abs(f.flickerDCLevel());
    for (const double bin : spectrum)
        r.largest = std::max(r.largest, std::abs(bin));
    const int half = n / 2;
    const int peak = static_cast<int>(std::lround(f.maximumFrequencyIndex()));
    for (int k = 0; k <= half && k < n; ++k) {
        if (k < kStoredLowBins || std::abs(k - peak) <= kPeakReach)
            r.bins[k] = spectrum[k];
    }
    return r;
}

// The figures are kept as doubles; the hash of the frequencies is kept as
// its bit pattern (written and read as such).
struct Stored {
    std::vector<uint64_t> figures;
    std::map<int, double> bins;
};

std::map<std::string, Stored> readReference()
{
    std::map<std::string, Stored> stored;
    QFile file(QString::fromLatin1(kReferencePath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return stored;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 2)
            continue;
        Stored &s = stored[f[1].toStdString()];
        if (f[0] == QLatin1String("case")) {
            for (int i = 2; i < f.size(); ++i)
                s.figures.push_back(f[i].toULongLong(nullptr, 16));
        } else if (f[0] == QLatin1String("bins") && f.size() >= 3) {
            int k = f[2].toInt();
            for (int i = 3; i < f.size(); ++i, ++k)
                s.bins[k] = fromFloatBits(f[i].toUInt(nullptr, 16));
        }
    }
    return stored;
}

uint64_t storedForm(const Field &field, double value)
{
    // The hash and the status are integers already.
    if (std::strcmp(field.name, "frequencies") == 0 || std::strcmp(field.name, "status") == 0)
        return static_cast<uint64_t>(value);
    return bits(value);
}

bool writeReference(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "# Flicker analysis results of tests/temporal/FlickerReferenceTest.cpp, written by\n"
           "# that test with LUMETRA_WRITE_FLICKER_REFERENCE set; do not edit.\n"
           "# case <name> then, in hexadecimal, the 64-bit FNV-1a hash of the bit patterns\n"
           "# of the frequencies, the bit pattern of each double (status as an integer):\n#";
    for (const Field &field : kFields)
        out << ' ' << field.name;
    out << "\n# bins <name> <first bin> then the single-precision bit patterns of the\n"
           "# consecutive bins from there.\n";
    for (const Case &c : cases()) {
        const Results r = results(c);
        out << "case " << QString::fromStdString(c.name);
        for (size_t i = 0; i < kFieldCount; ++i)
            out << ' ' << QString::number(storedForm(kFields[i], r.figures[i]), 16);
        out << '\n';
        int next = -2;
        for (const auto &bin : r.bins) {
            if (bin.first != next)
                out << (next == -2 ? "" : "\n") << "bins " << QString::fromStdString(c.name) << ' ' << bin.first;
            out << ' ' << QString::number(floatBits(bin.second), 16);
            next = bin.first + 1;
        }
        if (next != -2)
            out << '\n';
    }
    return true;
}

double ulps(double magnitude, double count)
{
    return count * kUlp * std::abs(magnitude);
}

// The stored results, or the empty map when the file is missing or unreadable.
const std::map<std::string, Stored> &reference()
{
    static const std::map<std::string, Stored> stored = readReference();
    return stored;
}

class FlickerReference : public testing::TestWithParam<Case>
{};

TEST_P(FlickerReference, SpectrumWithinBoundsOfStored)
{
    if (const char *path = std::getenv("LUMETRA_WRITE_FLICKER_REFERENCE")) {
        GTEST_SKIP() << "writing " << path;
    }
    const Case &c = GetParam();
    const auto it = reference().find(c.name);
    ASSERT_NE(it, reference().end()) << "no stored results for " << c.name;
    const Stored &stored = it->second;
    const Results now = results(c);
#ifdef LUMETRA_FFT_FFTW
    const double binUlps = kFftwBinUlps;
#else
    const double binUlps = kBinUlps;
#endif
    ASSERT_EQ(now.bins.size(), stored.bins.size());
    for (const auto &bin : stored.bins) {
        const auto found = now.bins.find(bin.first);
        ASSERT_NE(found, now.bins.end()) << "bin " << bin.first;
        EXPECT_NEAR(found->second, bin.second, ulps(now.largest, binUlps)) << "bin " << bin.first;
    }

    // The upper half mirrors the lower one, and the static spectrum is the
    // analysis's with its DC bin.
    const Flicker f(c.interval, c.samples, 0.0, 100.0, c.limit);
    const QVector<double> spectrum = f.frequencyAmplitudes();
    const int n = spectrum.size();
    for (int k = 1; k < n; ++k)
        ASSERT_EQ(spectrum[k], spectrum[n - k]) << "bin " << k;
    QVector<double> withDc = spectrum;
    if (n > 0)
        withDc[0] = f.flickerDCLevel();
    EXPECT_EQ(Flicker::amplitudeSpectrum(c.samples), withDc);
    // The DC level is the mean of the narrowed samples, rounded once.
    if (n > 0) {
        EXPECT_NEAR(f.flickerDCLevel(), exactNarrowedMean(c.samples), ulps(f.flickerDCLevel(), 1));
    }
}

TEST_P(FlickerReference, FiguresWithinBoundsOfStored)
{
#ifdef LUMETRA_FFT_FFTW
    GTEST_SKIP() << "the stored figures are those of the KissFFT transform";
#endif
    if (const char *path = std::getenv("LUMETRA_WRITE_FLICKER_REFERENCE")) {
        GTEST_SKIP() << "writing " << path;
    }
    const Case &c = GetParam();
    const auto it = reference().find(c.name);
    ASSERT_NE(it, reference().end()) << "no stored results for " << c.name;
    const Stored &stored = it->second;
    ASSERT_EQ(stored.figures.size(), kFieldCount);
    const Results now = results(c);
    const double storedDc = fromBits(stored.figures[1]);
    const double nowDc = now.figures[1];
    const double dcRelative = storedDc != 0 ? std::abs(nowDc - storedDc) / std::abs(storedDc) : 0.0;
    for (size_t i = 0; i < kFieldCount; ++i) {
        const Field &field = kFields[i];
        const uint64_t kept = stored.figures[i];
        const double value = now.figures[i];
        const double was = fromBits(kept);
        switch (field.bound) {
        case Bound::Exact:
            EXPECT_EQ(storedForm(field, value), kept) << field.name;
            break;
        case Bound::Figure:
            EXPECT_NEAR(value, was, ulps(was, kFigureUlps)) << field.name;
            break;
        case Bound::Amplitude:
            EXPECT_NEAR(value, was, ulps(now.largest, kBinUlps)) << field.name;
            break;
        case Bound::DcLevel:
            EXPECT_NEAR(value, was, ulps(was, kDcUlps)) << field.name;
            break;
        case Bound::Index:
            EXPECT_NEAR(value, was, kIndexTolerance) << field.name;
            break;
        case Bound::DcRatio:
            EXPECT_NEAR(value, was, std::abs(was) * dcRelative + ulps(was, kFigureUlps)) << field.name;
            break;
        case Bound::Decibel:
            EXPECT_NEAR(value, was, kDecibelsPerRelative * dcRelative + ulps(was, kFigureUlps)) << field.name;
            break;
        case Bound::Cycle:
            EXPECT_NEAR(value, was, std::abs(was) * kCycleRelative) << field.name;
            break;
        }
    }
    // The stored DC level is within its own summation drift of the exact mean.
    EXPECT_NEAR(storedDc, exactNarrowedMean(c.samples), ulps(storedDc, kDcUlps));
}

INSTANTIATE_TEST_SUITE_P(Lengths, FlickerReference, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// Writes the file when asked to (see the top of this file).
TEST(FlickerReferenceFile, WrittenOnRequest)
{
    const char *path = std::getenv("LUMETRA_WRITE_FLICKER_REFERENCE");
    if (!path) {
        GTEST_SKIP() << "LUMETRA_WRITE_FLICKER_REFERENCE not set";
    }
    ASSERT_TRUE(writeReference(path)) << path;
}

} // namespace
