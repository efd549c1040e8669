#include "LightFlickermeter.h"

#include "lumetra/filters/AnalogStage_p.h"
#include "lumetra/internal/Constants_p.h"

#include "LightFlickerWeighting_p.h"
#include "WaveformGuard_p.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace Lumetra {

namespace {

using Internal::kPi;
using Complex = std::complex<double>;

// IEC TR 61547-1, equation (A.4): the band-pass around the weighting filter.
constexpr double kHighPassCorner = 0.05; // Hz, first order
constexpr double kLowPassCorner = 35.0;  // Hz, Butterworth
constexpr int kLowPassOrder = 6;

// IEC TR 61547-1, equation (A.6), as block 4 of IEC 61000-4-15: the first-order
// smoothing of the squared signal (the scaling is LightFlickermeter::pinstScale).
constexpr double kSmoothingTimeConstant = 0.3; // s

// IEC 61000-4-15, block 5: the weights of the levels in Pst.
constexpr double kWeight0_1 = 0.0314;
constexpr double kWeight1s = 0.0525;
constexpr double kWeight3s = 0.0657;
constexpr double kWeight10s = 0.28;
constexpr double kWeight50s = 0.08;

// The analog stages of the chain in rad/s: the band-pass of equation (A.4),
// the weighting filter of equation (A.5) and the smoothing of equation (A.6).
// None depends on the rate: made once, read-only afterwards.
struct AnalogChain {
    AnalogStage highPass = AnalogStage::butterworthHighPass(1, kHighPassCorner, LightFlickermeter::matchFrequency);
    AnalogStage lowPass = AnalogStage::butterworthLowPass(kLowPassOrder, kLowPassCorner);
    AnalogStage weighting = weightingStage();
    // 1 / (1 + tau s): the pole -1 / tau, prewarped at its corner.
    AnalogStage smoothing{{PoleZeroPair::single(-1.0 / kSmoothingTimeConstant, PoleZeroPair::infinity())},
                          1.0 / kSmoothingTimeConstant,
                          1.0 / (2.0 * kPi * kSmoothingTimeConstant),
                          0.0};

    // IEC TR 61547-1, equation (A.5): the weighting filter of the eye-brain
    // response, from its roots generated in LightFlickerWeighting_p.h. Its
    // poles are those of the IEC 61000-4-15 weighting; two of its zeros cancel
    // that meter's reference lamp.
    static AnalogStage weightingStage()
    {
        using namespace LightFlickerWeighting;
        const Complex pole(kComplexPoleReal, kComplexPoleImaginary);
        PoleZeroLayout roots{PoleZeroPair::pair(pole, kZero1, std::conj(pole), kZero2),
                             PoleZeroPair::pair(kRealPole1, kZero3, kRealPole2, kZero4)};
        return AnalogStage(std::move(roots), kGain, LightFlickermeter::matchFrequency,
                           LightFlickermeter::matchFrequency);
    }
};

const AnalogChain &analogChain()
{
    static const AnalogChain chain;
    return chain;
}

struct Chain {
    BiquadCascade weighting; // high-pass, low-pass, weighting filter
    BiquadCascade smoothing;
};

// The digital chain at rate; nothing for a rate the stages cannot be
// realised at (below twice the low-pass corner).
std::optional<Chain> designChain(double rate)
{
    const AnalogChain &analog = analogChain();
    Chain chain;
    for (const AnalogStage *stage : {&analog.highPass, &analog.lowPass, &analog.weighting}) {
        const std::optional<BiquadCascade> cascade = stage->realise(rate);
        if (!cascade)
            return std::nullopt;
        for (const BiquadSection &s : cascade->sections())
            chain.weighting.append(s);
    }
    std::optional<BiquadCascade> smoothing = analog.smoothing.realise(rate);
    if (!smoothing)
        return std::nullopt;
    chain.smoothing = std::move(*smoothing);
    return chain;
}

// The level Pinst exceeds for percent % of the time: the (100 - percent) %
// quantile of the sorted values, linearly interpolated between order
// statistics.
double exceeded(const std::vector<double> &sorted, double percent)
{
    const double position = (1.0 - percent / 100.0) * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double t = position - static_cast<double>(below);
    return sorted[below] + t * (sorted[above] - sorted[below]);
}

} // namespace

class LightFlickermeterPrivate
{
public:
    double samplingRate = 0.0;
    int size = 0;
    double meanLevel = 0.0;
    double settlingTime = LightFlickermeter::defaultSettlingTime;
    MeasureStatus status = MeasureNoSamples;
    bool computed = false;
    double evaluatedDuration = 0.0;
    double pst = 0.0;
    double p0_1 = 0.0;
    double p1s = 0.0;
    double p3s = 0.0;
    double p10s = 0.0;
    double p50s = 0.0;
    double maximumPinst = 0.0;
    double meanPinst = 0.0;
};

LightFlickermeter::LightFlickermeter()
    : d()
{
}

LightFlickermeter::LightFlickermeter(const Temporal &temporal)
    : LightFlickermeter(temporal, defaultSettlingTime)
{
}

LightFlickermeter::LightFlickermeter(const Temporal &temporal, double settlingTime)
    : d()
{
    d->samplingRate = temporal.samplingRate();
    d->settlingTime = settlingTime;
    analyse(temporal.timeAmplitudes());
}

LightFlickermeter::LightFlickermeter(double samplingRate, QVector<double> samples)
    : LightFlickermeter(samplingRate, std::move(samples), defaultSettlingTime)
{
}

LightFlickermeter::LightFlickermeter(double samplingRate, QVector<double> samples, double settlingTime)
    : d()
{
    d->samplingRate = samplingRate;
    d->settlingTime = settlingTime;
    analyse(samples);
}

LightFlickermeter::LightFlickermeter(const LightFlickermeter &other)
    : d(*other.d)
{
}

LightFlickermeter::LightFlickermeter(LightFlickermeter &&other) noexcept = default;

LightFlickermeter &LightFlickermeter::operator=(const LightFlickermeter &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

LightFlickermeter &LightFlickermeter::operator=(LightFlickermeter &&other) noexcept = default;

LightFlickermeter::~LightFlickermeter() = default;

void LightFlickermeter::analyse(const QVector<double> &samples)
{
    LightFlickermeterPrivate &p = *d;
    const int n = samples.size();
    p.size = n;
    const double rate = p.samplingRate;
    const double *x = samples.constData();
    const WaveformCheck check = checkWaveform(x, n, rate);
    if (check.status != MeasureOk) {
        p.status = check.status;
        return;
    }
    const double mean = check.mean;
    p.meanLevel = mean;
    if (rate < minimumSamplingRate) {
        p.status = MeasureSamplingRateTooLow;
        return;
    }
    const double settling = p.settlingTime;
    if (!(settling >= 0.0) || !std::isfinite(settling)) {
        p.status = MeasureInvalidSettlingTime;
        return;
    }
    const double duration = n / rate;
    p.status = duration < observationTime ? MeasureRecordTooShort : MeasureOk;
    // In double first: a huge rate gives more settling samples than an int.
    const double skipped = std::ceil(settling * rate);
    if (skipped >= n)
        return;
    const int first = static_cast<int>(skipped);

    try {
        const std::optional<Chain> designed = designChain(rate);
        if (!designed) {
            p.status = MeasureSamplingRateTooLow;
            return;
        }
        const Chain &chain = *designed;
        std::vector<double> y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            y[static_cast<size_t>(i)] = x[i] / mean - 1.0;
        chain.weighting.process(y.data(), n);
        for (double &v : y)
            v *= v;
        chain.smoothing.process(y.data(), n);
        std::vector<double> pinst(y.begin() + first, y.end());
        double total = 0.0;
        for (double &v : pinst) {
            // The smoothing of a square cannot go below 0 but for rounding.
            v = std::max(0.0, v * pinstScale);
            total += v;
        }
        std::sort(pinst.begin(), pinst.end());
        auto level = [&](double percent) { return exceeded(pinst, percent); };
        p.p0_1 = level(0.1);
        p.p1s = (level(0.7) + level(1.0) + level(1.5)) / 3.0;
        p.p3s = (level(2.2) + level(3.0) + level(4.0)) / 3.0;
        p.p10s = (level(6.0) + level(8.0) + level(10.0) + level(13.0) + level(17.0)) / 5.0;
        p.p50s = (level(30.0) + level(50.0) + level(80.0)) / 3.0;
        p.pst = std::sqrt(
            kWeight0_1 * p.p0_1 + kWeight1s * p.p1s + kWeight3s * p.p3s + kWeight10s * p.p10s + kWeight50s * p.p50s);
        p.maximumPinst = pinst.back();
        p.meanPinst = total / static_cast<double>(pinst.size());
        p.evaluatedDuration = static_cast<double>(pinst.size()) / rate;
        p.computed = std::isfinite(p.pst);
        if (!p.computed) {
            p.status = MeasureNoSamples;
            p.pst = p.p0_1 = p.p1s = p.p3s = p.p10s = p.p50s = p.maximumPinst = p.meanPinst = 0.0;
            p.evaluatedDuration = 0.0;
        }
    } catch (const std::bad_alloc &) {
        p = LightFlickermeterPrivate();
        p.samplingRate = rate;
        p.size = n;
        p.meanLevel = mean;
        p.settlingTime = settling;
        p.status = MeasureNoMemory;
    }
}

double LightFlickermeter::samplingRate() const
{
    return d->samplingRate;
}
int LightFlickermeter::size() const
{
    return d->size;
}
double LightFlickermeter::meanLevel() const
{
    return d->meanLevel;
}
double LightFlickermeter::settlingTime() const
{
    return d->settlingTime;
}
MeasureStatus LightFlickermeter::status() const
{
    return d->status;
}
bool LightFlickermeter::isComputed() const
{
    return d->computed;
}
double LightFlickermeter::evaluatedDuration() const
{
    return d->evaluatedDuration;
}
double LightFlickermeter::pst() const
{
    return d->pst;
}
double LightFlickermeter::p0_1() const
{
    return d->p0_1;
}
double LightFlickermeter::p1s() const
{
    return d->p1s;
}
double LightFlickermeter::p3s() const
{
    return d->p3s;
}
double LightFlickermeter::p10s() const
{
    return d->p10s;
}
double LightFlickermeter::p50s() const
{
    return d->p50s;
}
double LightFlickermeter::maximumPinst() const
{
    return d->maximumPinst;
}
double LightFlickermeter::meanPinst() const
{
    return d->meanPinst;
}

double LightFlickermeter::weightingResponse(double frequency)
{
    if (std::isnan(frequency))
        return frequency;
    return std::abs(analogChain().weighting.response(Complex(0.0, 2.0 * kPi * frequency)));
}

double LightFlickermeter::unitPinstAmplitude(double frequency)
{
    if (std::isnan(frequency))
        return frequency;
    if (!(frequency > 0.0))
        return std::numeric_limits<double>::infinity();
    // A sin(w t) leaves the filters as A |H| sin(...); squared it is
    // (A |H|)^2 / 2 (1 - cos(2 w t + ...)), and smoothed its maximum is
    // (A |H|)^2 / 2 (1 + |G(2 w)|), G being the smoothing with G(0) = 1.
    const Complex s(0.0, 2.0 * kPi * frequency);
    const AnalogChain &analog = analogChain();
    const double h = std::abs(analog.highPass.response(s) * analog.lowPass.response(s) * analog.weighting.response(s));
    const double g2 = std::abs(analog.smoothing.response(2.0 * s));
    const double amplitude = std::sqrt(2.0 / (pinstScale * h * h * (1.0 + g2)));
    return std::isfinite(amplitude) ? amplitude : std::numeric_limits<double>::infinity();
}

} // namespace Lumetra
