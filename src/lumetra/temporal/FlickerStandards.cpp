#include "FlickerStandards.h"

#include "FlickerTransform_p.h"
#include "WaveformGuard_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Lumetra {

namespace {

// IEEE Std 1789-2015, section 8: Recommended Practice 1
// (low risk) and Recommended Practice 2 (no observable effect), Mod% against
// the modulation frequency f in hertz.
namespace ieee1789 {
constexpr double kLowFrequencyEdge = 90.0;   // Hz: both practices change slope here
constexpr double kLowRiskSlopeBelow = 0.025; // Mod% < 0.025 f, f < 90 Hz
constexpr double kLowRiskSlope = 0.08;       // Mod% < 0.08 f, 90 Hz <= f <= 1250 Hz
constexpr double kLowRiskEnd = 1250.0;       // Hz: no limit above
constexpr double kNoEffectSlopeBelow = 0.01; // Mod% < 0.01 f, f < 90 Hz
constexpr double kNoEffectSlope = 0.0333;    // Mod% < 0.0333 f, 90 Hz <= f <= 3000 Hz
constexpr double kNoEffectEnd = 3000.0;      // Hz: no limit above
} // namespace ieee1789

// CIE TN 006:2016, the stroboscopic visibility measure: the visibility
// threshold of a sinusoidal modulation,
// T(f) = 1 / (1 + exp(-a (f - b))) + 20 exp(-f / c).
// c = 10 Hz: with it the IEC TR 63158 test waveforms Sin-2 (100 Hz sine,
// relative amplitude 0.25628) and Sqr-1 (99 Hz square, 0.20049) give SVM = 1;
// the 7.10 Hz once used here gave 1.0035 and 1.0039.
namespace cieTn006 {
constexpr double kA = 0.00518; // 1/Hz
constexpr double kB = 306.6;   // Hz
constexpr double kC = 10.0;    // Hz
constexpr double kLowFrequencyWeight = 20.0;
} // namespace cieTn006

// The fundamental is searched among the subharmonics of the strongest
// component down to this order, taken when it has this share of it.
constexpr int kSubharmonicOrders = 4;
constexpr double kSubharmonicShare = 0.1;
// A strongest component below this share of the mean is steady light.
constexpr double kSteadyShare = 1e-6;
// Share of a cycle a record may miss and still count it whole.
constexpr double kCycleTolerance = 0.01;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Spectrum {
    std::vector<TransformBin> bins; // 0 ... n/2
    int n = 0;
    bool ok = false;
};

Spectrum transform(const double *samples, int n)
{
    Spectrum s;
    s.n = n;
    std::vector<float> input(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        input[static_cast<size_t>(i)] = static_cast<float>(samples[i]);
    s.bins.resize(static_cast<size_t>(n / 2 + 1));
    s.ok = FlickerTransform::realForward(input.data(), n, s.bins.data());
    return s;
}

// The transform, not ok when its memory could not be had (the only way the
// transform of a record with samples fails).
Spectrum guardedTransform(const double *samples, int n)
{
    try {
        return transform(samples, n);
    } catch (...) {
        return Spectrum();
    }
}

double magnitude(const TransformBin &b)
{
    return std::hypot(static_cast<double>(b.r), static_cast<double>(b.i));
}

// The fractional bin of the strongest component among bins 1 ... (n-1)/2,
// refined by Jacobsen's three-bin estimator; 0 when the light is steady.
double strongestBin(const Spectrum &s, double sum)
{
    const int last = (s.n - 1) / 2;
    int peak = 0;
    double best = 0.0;
    for (int k = 1; k <= last; ++k) {
        const double m = magnitude(s.bins[static_cast<size_t>(k)]);
        if (m > best) {
            best = m;
            peak = k;
        }
    }
    if (peak == 0 || 2.0 * best < kSteadyShare * std::fabs(sum))
        return 0.0;
    double delta = 0.0;
    if (peak > 1 && peak < last) {
        const TransformBin &a = s.bins[static_cast<size_t>(peak - 1)];
        const TransformBin &b = s.bins[static_cast<size_t>(peak)];
        const TransformBin &c = s.bins[static_cast<size_t>(peak + 1)];
        // delta = Re[(X[k-1] - X[k+1]) / (2 X[k] - X[k-1] - X[k+1])]
        const double nr = double(a.r) - c.r, ni = double(a.i) - c.i;
        const double dr = 2.0 * b.r - a.r - c.r, di = 2.0 * b.i - a.i - c.i;
        const double den = dr * dr + di * di;
        if (den > 0.0)
            delta = std::clamp((nr * dr + ni * di) / den, -0.5, 0.5);
    }
    double bin = peak + delta;
    // A waveform whose harmonic outweighs its fundamental: the lowest
    // subharmonic with a real share of the peak is the fundamental.
    for (int order = kSubharmonicOrders; order >= 2; --order) {
        const double sub = bin / order;
        const int k = static_cast<int>(std::lround(sub));
        if (sub < 1.0 || k < 1 || k > last)
            continue;
        if (magnitude(s.bins[static_cast<size_t>(k)]) >= kSubharmonicShare * best)
            return sub;
    }
    return bin;
}

} // namespace

class FlickerStandardsPrivate
{
public:
    QVector<double> samples; // only while analysing
    double samplingRate = 0.0;
    int size = 0;
    double fundamentalFrequency = 0.0;
    int cycleCount = 0;
    int evaluatedSamples = 0;
    double meanLevel = 0.0;

    double percentFlicker = 0.0;
    double flickerIndex = 0.0;
    MeasureStatus iesStatus = MeasureNoSamples;

    QVector<double> ieee1789Frequencies;
    QVector<double> ieee1789Modulations;
    FlickerStandards::Ieee1789Region ieee1789Region = FlickerStandards::Ieee1789NotAssessed;
    double ieee1789LowRiskMargin = 0.0;
    double ieee1789NoEffectMargin = 0.0;
    MeasureStatus ieee1789Status = MeasureNoSamples;

    double svm = 0.0;
    double svmBandLimit = 0.0;
    MeasureStatus svmStatus = MeasureNoSamples;

    void failAll(MeasureStatus status)
    {
        iesStatus = status;
        ieee1789Status = status;
        svmStatus = status;
    }
};

namespace {

// The SVM's status for m samples at rate: its rate and duration requirements.
MeasureStatus svmRequirementStatus(double rate, int m)
{
    return rate < 2.0 * FlickerStandards::svmFrequencyLimit ? MeasureSamplingRateTooLow
        : m / rate < FlickerStandards::svmMinimumDuration   ? MeasureRecordTooShort
                                                            : MeasureOk;
}

// IES over the first m samples (the whole cycles): sums of the samples (the
// rectangle rule of the areas), so that a record of whole periods gives the
// exact figures of a sampled waveform. Sets the mean level; false, with every
// status failed, when it is not positive.
bool analyseIes(FlickerStandardsPrivate &p, const double *x, int m)
{
    double s = 0.0, hi = x[0], lo = x[0];
    for (int i = 0; i < m; ++i) {
        s += x[i];
        hi = std::max(hi, x[i]);
        lo = std::min(lo, x[i]);
    }
    const double mean = s / m;
    double above = 0.0;
    for (int i = 0; i < m; ++i)
        above += std::max(x[i] - mean, 0.0);
    p.meanLevel = mean;
    if (!(mean > 0.0)) {
        p.failAll(MeasureNonPositiveMean);
        return false;
    }
    if (p.cycleCount > 0) {
        p.percentFlicker = 100.0 * (hi - lo) / (hi + lo);
        p.flickerIndex = above / s;
        p.iesStatus = MeasureOk;
    }
    return true;
}

// The spectrum of the m evaluated samples as amplitudes relative to the mean
// level.
struct RelativeAmplitudes {
    const Spectrum &part;
    int m;
    double scale; // 2 / (m * mean)

    // Amplitude of bin k (the Nyquist bin of an even length counted once).
    double at(int k) const
    {
        const double a = magnitude(part.bins[static_cast<size_t>(k)]) * scale;
        return (m % 2 == 0 && k == m / 2) ? a / 2.0 : a;
    }

    // 100 times the amplitude of the component near bin k, the bins next to
    // it included (for a frequency that falls between bins).
    double modulationNear(int k) const
    {
        double e = 0.0;
        for (int j = std::max(1, k - 1); j <= std::min(m / 2, k + 1); ++j)
            e += at(j) * at(j);
        return 100.0 * std::sqrt(e);
    }
};

// IEEE 1789: the fundamental's Mod% is the waveform's own,
// 100 (max - min) / (max + min); each harmonic's is its Fourier amplitude over
// the mean, listed when it reaches significantHarmonicFraction of the
// fundamental's.
void analyseIeee1789(FlickerStandardsPrivate &p, const RelativeAmplitudes &amplitudes, double f0, double rate)
{
    const int m = amplitudes.m;
    const double nyquist = rate / 2.0;
    p.ieee1789Frequencies.append(f0);
    p.ieee1789Modulations.append(p.percentFlicker);
    const double binWidth = rate / m;
    const double fundamental = amplitudes.modulationNear(static_cast<int>(std::lround(f0 / binWidth)));
    for (int h = 2; h * f0 < ieee1789::kNoEffectEnd && h * f0 < nyquist; ++h) {
        const int k = static_cast<int>(std::lround(h * f0 / binWidth));
        if (k < 1 || k > m / 2)
            break;
        const double modulation = amplitudes.modulationNear(k);
        if (modulation >= FlickerStandards::significantHarmonicFraction * fundamental) {
            p.ieee1789Frequencies.append(h * f0);
            p.ieee1789Modulations.append(modulation);
        }
    }
    double lowRisk = 1.0, noEffect = 1.0;
    for (int i = 0; i < p.ieee1789Frequencies.size(); ++i) {
        const double f = p.ieee1789Frequencies[i];
        const double mod = p.ieee1789Modulations[i];
        lowRisk = std::min(lowRisk, 1.0 - mod / FlickerStandards::ieee1789LowRiskLimit(f));
        noEffect = std::min(noEffect, 1.0 - mod / FlickerStandards::ieee1789NoEffectLimit(f));
    }
    p.ieee1789LowRiskMargin = lowRisk;
    p.ieee1789NoEffectMargin = noEffect;
    p.ieee1789Region = noEffect > 0.0 ? FlickerStandards::Ieee1789NoObservableEffect
        : lowRisk > 0.0               ? FlickerStandards::Ieee1789LowRisk
                                      : FlickerStandards::Ieee1789AboveLowRisk;
    p.ieee1789Status = MeasureOk;
}

// SVM over the bins up to the frequency limit (or the Nyquist frequency, when
// that is lower).
void analyseSvm(FlickerStandardsPrivate &p, const RelativeAmplitudes &amplitudes, double rate)
{
    const int m = amplitudes.m;
    p.svmBandLimit = std::min(FlickerStandards::svmFrequencyLimit, rate / 2.0);
    const double binWidth = rate / m;
    // In double first: at a tiny rate the band holds more bins than an int.
    const int last = static_cast<int>(std::min<double>(m / 2, std::floor(p.svmBandLimit / binWidth + 1e-9)));
    double total = 0.0;
    for (int k = 1; k <= last; ++k) {
        const double c = amplitudes.at(k);
        if (c > 0.0)
            total += std::pow(c / FlickerStandards::svmThreshold(k * binWidth), FlickerStandards::svmExponent);
    }
    p.svm = std::pow(total, 1.0 / FlickerStandards::svmExponent);
    p.svmStatus = svmRequirementStatus(rate, m);
}

} // namespace

FlickerStandards::FlickerStandards()
    : d()
{
}

FlickerStandards::FlickerStandards(const Temporal &temporal, double fundamentalFrequency)
    : d()
{
    d->samplingRate = temporal.samplingRate();
    d->samples = temporal.timeAmplitudes();
    analyse(fundamentalFrequency);
}

FlickerStandards::FlickerStandards(double samplingRate, QVector<double> samples, double fundamentalFrequency)
    : d()
{
    d->samplingRate = samplingRate;
    d->samples = std::move(samples);
    analyse(fundamentalFrequency);
}

FlickerStandards::FlickerStandards(const FlickerStandards &other) = default;

FlickerStandards::FlickerStandards(FlickerStandards &&other) noexcept = default;

FlickerStandards &FlickerStandards::operator=(const FlickerStandards &other) = default;

FlickerStandards &FlickerStandards::operator=(FlickerStandards &&other) noexcept = default;

FlickerStandards::~FlickerStandards() = default;

void FlickerStandards::analyse(double givenFundamental)
{
    FlickerStandardsPrivate &p = *d;
    const QVector<double> samples = std::move(p.samples);
    p.samples = QVector<double>();
    const int n = samples.size();
    p.size = n;
    const double rate = p.samplingRate;
    const double *x = samples.constData();
    const WaveformCheck check = checkWaveform(x, n, rate);
    if (check.status != MeasureOk) {
        p.failAll(check.status);
        if (check.status == MeasureNonPositiveMean) {
            p.meanLevel = check.mean;
            p.evaluatedSamples = n;
        }
        return;
    }
    if (n > FlickerTransform::maximumLength) {
        p.failAll(MeasureTooManySamples);
        return;
    }
    p.meanLevel = check.mean;
    p.evaluatedSamples = n;
    if (check.maximum == check.minimum) {
        // Steady light: no modulation at any frequency.
        p.iesStatus = p.ieee1789Status = p.svmStatus = MeasureOk;
        p.ieee1789Region = Ieee1789NoObservableEffect;
        p.ieee1789LowRiskMargin = p.ieee1789NoEffectMargin = 1.0;
        p.svmBandLimit = std::min(svmFrequencyLimit, rate / 2.0);
        p.svmStatus = svmRequirementStatus(rate, n);
        return;
    }

    Spectrum full = guardedTransform(x, n);
    if (!full.ok) {
        p.failAll(MeasureNoMemory);
        return;
    }

    double f0 = 0.0;
    if (givenFundamental > 0.0 && std::isfinite(givenFundamental))
        f0 = givenFundamental;
    else
        f0 = strongestBin(full, check.sum) * rate / n;
    // Whole cycles: a record that falls short of one by less than
    // kCycleTolerance of a cycle (an estimate of the fundamental a hair too
    // low) still holds it.
    const double cycles = f0 > 0.0 ? std::floor(n * (f0 / rate) + kCycleTolerance) : 0.0;
    int m = n;
    if (cycles >= 1.0 && cycles <= n) {
        p.fundamentalFrequency = f0;
        p.cycleCount = static_cast<int>(cycles);
        m = static_cast<int>(std::clamp<double>(std::round(cycles * rate / f0), 1.0, n));
    } else {
        p.iesStatus = p.ieee1789Status = MeasureNoCycle;
    }
    p.evaluatedSamples = m;

    // 1. IES over the whole cycles.
    if (!analyseIes(p, x, m))
        return;

    const Spectrum part = m == n ? std::move(full) : guardedTransform(x, m);
    if (!part.ok) {
        p.failAll(MeasureNoMemory);
        return;
    }
    const RelativeAmplitudes amplitudes{part, m, 2.0 / (m * p.meanLevel)};

    // 2. IEEE 1789 over the fundamental and its harmonics.
    if (p.cycleCount > 0)
        analyseIeee1789(p, amplitudes, f0, rate);

    // 3. SVM over the bins up to the frequency limit.
    analyseSvm(p, amplitudes, rate);
}

double FlickerStandards::samplingRate() const
{
    return d->samplingRate;
}
int FlickerStandards::size() const
{
    return d->size;
}
double FlickerStandards::fundamentalFrequency() const
{
    return d->fundamentalFrequency;
}
int FlickerStandards::cycleCount() const
{
    return d->cycleCount;
}
int FlickerStandards::evaluatedSamples() const
{
    return d->evaluatedSamples;
}
double FlickerStandards::meanLevel() const
{
    return d->meanLevel;
}
double FlickerStandards::percentFlicker() const
{
    return d->percentFlicker;
}
double FlickerStandards::flickerIndex() const
{
    return d->flickerIndex;
}
MeasureStatus FlickerStandards::iesStatus() const
{
    return d->iesStatus;
}
QVector<double> FlickerStandards::ieee1789Frequencies() const
{
    return d->ieee1789Frequencies;
}
QVector<double> FlickerStandards::ieee1789Modulations() const
{
    return d->ieee1789Modulations;
}
FlickerStandards::Ieee1789Region FlickerStandards::ieee1789Region() const
{
    return d->ieee1789Region;
}
double FlickerStandards::ieee1789LowRiskMargin() const
{
    return d->ieee1789LowRiskMargin;
}
double FlickerStandards::ieee1789NoEffectMargin() const
{
    return d->ieee1789NoEffectMargin;
}
MeasureStatus FlickerStandards::ieee1789Status() const
{
    return d->ieee1789Status;
}
double FlickerStandards::svm() const
{
    return d->svm;
}
double FlickerStandards::svmBandLimit() const
{
    return d->svmBandLimit;
}
MeasureStatus FlickerStandards::svmStatus() const
{
    return d->svmStatus;
}

double FlickerStandards::ieee1789LowRiskLimit(double f)
{
    using namespace ieee1789;
    if (!(f > 0.0))
        return 0.0;
    if (f < kLowFrequencyEdge)
        return kLowRiskSlopeBelow * f;
    return f <= kLowRiskEnd ? kLowRiskSlope * f : kInfinity;
}

double FlickerStandards::ieee1789NoEffectLimit(double f)
{
    using namespace ieee1789;
    if (!(f > 0.0))
        return 0.0;
    if (f < kLowFrequencyEdge)
        return kNoEffectSlopeBelow * f;
    return f <= kNoEffectEnd ? kNoEffectSlope * f : kInfinity;
}

FlickerStandards::Ieee1789Region FlickerStandards::ieee1789Assess(double frequency, double modulationPercent)
{
    if (!(frequency > 0.0) || !(modulationPercent >= 0.0))
        return Ieee1789NotAssessed;
    if (modulationPercent == 0.0 || modulationPercent < ieee1789NoEffectLimit(frequency))
        return Ieee1789NoObservableEffect;
    return modulationPercent < ieee1789LowRiskLimit(frequency) ? Ieee1789LowRisk : Ieee1789AboveLowRisk;
}

double FlickerStandards::svmThreshold(double f)
{
    using namespace cieTn006;
    if (std::isnan(f))
        return f;
    return 1.0 / (1.0 + std::exp(-kA * (f - kB))) + kLowFrequencyWeight * std::exp(-f / kC);
}

} // namespace Lumetra
