#include "LightFlickermeter.h"

#include "lumetra/filters/BilinearTransform.h"
#include "lumetra/filters/BiquadCascade.h"
#include "lumetra/internal/Constants_p.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <new>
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

// IEC TR 61547-1, equation (A.5): the weighting filter of the eye-brain
// response, numerator b1 s^4 + ... + b5 and denominator s^4 + a2 s^3 + ... + a5
// with s in rad/s. Its poles are those of the IEC 61000-4-15 weighting; two of
// its zeros cancel that meter's reference lamp.
constexpr int kWeightingOrder = 4;
constexpr double kWeightingNumerator[kWeightingOrder + 1] = {0.041661, 44.758, 2715.6, 29839.0, 0.0};
constexpr double kWeightingDenominator[kWeightingOrder + 1] = {1.0, 196.32, 11781.0, 534820.0, 3505380.0};

// IEC TR 61547-1, equation (A.6), as block 4 of IEC 61000-4-15: the first-order
// smoothing of the squared signal (the scaling is LightFlickermeter::pinstScale).
constexpr double kSmoothingTimeConstant = 0.3; // s

// IEC 61000-4-15, block 5: the weights of the levels in Pst.
constexpr double kWeight0_1 = 0.0314;
constexpr double kWeight1s = 0.0525;
constexpr double kWeight3s = 0.0657;
constexpr double kWeight10s = 0.28;
constexpr double kWeight50s = 0.08;

// c[0] s^n + c[1] s^(n-1) + ... + c[n] at s, by Horner's rule.
Complex polynomial(const double *c, int degree, Complex s)
{
    Complex v = c[0];
    for (int i = 1; i <= degree; ++i)
        v = v * s + c[i];
    return v;
}

Complex analogWeighting(Complex s)
{
    return polynomial(kWeightingNumerator, kWeightingOrder, s)
        / polynomial(kWeightingDenominator, kWeightingOrder, s);
}

// The roots of c[0] s^n + ... + c[n] (c[0] != 0, n >= 1) by the Weierstrass
// (Durand-Kerner) iteration, which finds all of them at once from points on a
// circle of the roots' scale; a few Newton steps on the polynomial itself
// then take each to full precision. Roots within 1e-9 of their size of the
// real axis are made real.
std::vector<Complex> polynomialRoots(const double *c, int degree)
{
    std::vector<double> monic(static_cast<size_t>(degree) + 1);
    double radius = 0.0;
    for (int i = 0; i <= degree; ++i) {
        monic[static_cast<size_t>(i)] = c[i] / c[0];
        if (i > 0)
            radius = std::max(radius, std::pow(std::fabs(monic[static_cast<size_t>(i)]), 1.0 / i));
    }
    if (radius == 0.0)
        radius = 1.0;
    std::vector<Complex> z(static_cast<size_t>(degree));
    for (int k = 0; k < degree; ++k)
        z[static_cast<size_t>(k)] = radius * std::polar(1.0, 2.0 * kPi * (k + 0.25) / degree);
    for (int iteration = 0; iteration < 500; ++iteration) {
        double change = 0.0;
        for (int k = 0; k < degree; ++k) {
            Complex q = 1.0;
            for (int j = 0; j < degree; ++j)
                if (j != k)
                    q *= z[static_cast<size_t>(k)] - z[static_cast<size_t>(j)];
            if (q == 0.0)
                q = 1e-300;
            const Complex step = polynomial(monic.data(), degree, z[static_cast<size_t>(k)]) / q;
            z[static_cast<size_t>(k)] -= step;
            change = std::max(change, std::abs(step) / std::max(1.0, std::abs(z[static_cast<size_t>(k)])));
        }
        if (change < 1e-15)
            break;
    }
    for (Complex &root : z) {
        for (int step = 0; step < 3; ++step) {
            Complex value = monic[0];
            Complex slope = 0.0;
            for (int i = 1; i <= degree; ++i) {
                slope = slope * root + value;
                value = value * root + monic[static_cast<size_t>(i)];
            }
            if (slope != 0.0)
                root -= value / slope;
        }
        if (std::fabs(root.imag()) <= 1e-9 * std::abs(root))
            root = Complex(root.real(), 0.0);
    }
    return z;
}

// The s-plane sections of the weighting filter: each complex pole with its
// conjugate, the real poles two by two, and the zeros (all real) two by two
// in order of size, so that each section pairs roots of like scale.
PoleZeroLayout weightingRoots()
{
    std::vector<Complex> poles = polynomialRoots(kWeightingDenominator, kWeightingOrder);
    std::vector<Complex> zeros = polynomialRoots(kWeightingNumerator, kWeightingOrder);
    auto bySize = [](Complex a, Complex b) { return std::abs(a) < std::abs(b); };
    std::sort(zeros.begin(), zeros.end(), bySize);
    std::vector<Complex> complexPoles;
    std::vector<Complex> realPoles;
    for (const Complex &p : poles) {
        if (p.imag() > 0.0)
            complexPoles.push_back(p);
        else if (p.imag() == 0.0)
            realPoles.push_back(p);
    }
    std::sort(realPoles.begin(), realPoles.end(), bySize);
    PoleZeroLayout layout;
    size_t zero = 0;
    for (const Complex &p : complexPoles) {
        layout.push_back(PoleZeroPair::pair(p, zeros[zero], std::conj(p), zeros[zero + 1]));
        zero += 2;
    }
    for (size_t i = 0; i + 1 < realPoles.size(); i += 2) {
        layout.push_back(PoleZeroPair::pair(realPoles[i], zeros[zero], realPoles[i + 1], zeros[zero + 1]));
        zero += 2;
    }
    return layout;
}

// An analog stage in rad/s: its sections' roots and its own response.
struct Stage {
    PoleZeroLayout roots; // s plane, rad/s; infinity() for a zero at infinity
    double prewarpFrequency = 0.0; // Hz: the frequency kept exact
    double matchFrequency = 0.0;   // Hz: the digital gain equals the analog one here
    Complex (*analog)(Complex) = nullptr;
};

// The stage at rate: each root s scaled to s / K, K = w0 / tan(pi f0 / fs),
// so that the bilinear transform z = (1 + s) / (1 - s) maps f0 onto itself;
// the sections' numerators scaled so that the digital magnitude at
// matchFrequency is the analog one.
BiquadCascade discretise(const Stage &stage, double rate)
{
    const double w0 = 2.0 * kPi * stage.prewarpFrequency;
    const double scale = BilinearTransform::prewarp(stage.prewarpFrequency, rate) / w0;
    PoleZeroLayout normalised = stage.roots;
    auto norm = [&](Complex &v) {
        if (!PoleZeroPair::isInfinite(v))
            v *= scale;
    };
    for (PoleZeroPair &p : normalised) {
        norm(p.pole1);
        norm(p.zero1);
        if (!p.isSingle()) {
            norm(p.pole2);
            norm(p.zero2);
        }
    }
    BiquadCascade cascade;
    for (const PoleZeroPair &p : BilinearTransform::toDigital(normalised))
        cascade.append(BiquadSection::fromRoots(p));
    const double f = stage.matchFrequency;
    const double digital = std::abs(cascade.response(2.0 * kPi * f / rate));
    const double analog = std::abs(stage.analog(Complex(0.0, 2.0 * kPi * f)));
    BiquadCascade scaled;
    const std::vector<BiquadSection> &sections = cascade.sections();
    for (size_t i = 0; i < sections.size(); ++i) {
        BiquadSection section = sections[i];
        if (i == 0 && digital > 0.0)
            section.scale(analog / digital);
        scaled.append(section);
    }
    return scaled;
}

Complex analogHighPass(Complex s)
{
    const double wc = 2.0 * kPi * kHighPassCorner;
    return s / (s + wc);
}

Complex analogLowPass(Complex s)
{
    const double wc = 2.0 * kPi * kLowPassCorner;
    Complex h = 1.0;
    for (int k = 0; k < kLowPassOrder / 2; ++k) {
        const Complex p = wc * std::polar(1.0, kPi * (2.0 * k + kLowPassOrder + 1) / (2.0 * kLowPassOrder));
        h *= (p * std::conj(p)) / ((s - p) * (s - std::conj(p)));
    }
    return h;
}

Complex analogSmoothing(Complex s)
{
    return 1.0 / (1.0 + s * kSmoothingTimeConstant);
}

struct Chain {
    BiquadCascade weighting; // high-pass, low-pass, weighting filter
    BiquadCascade smoothing;
};

Chain designChain(double rate)
{
    const Complex inf = PoleZeroPair::infinity();
    Stage highPass;
    highPass.roots.push_back(PoleZeroPair::single(-2.0 * kPi * kHighPassCorner, 0.0));
    highPass.prewarpFrequency = kHighPassCorner;
    highPass.matchFrequency = LightFlickermeter::matchFrequency;
    highPass.analog = analogHighPass;

    Stage lowPass;
    const double wc = 2.0 * kPi * kLowPassCorner;
    for (int k = 0; k < kLowPassOrder / 2; ++k) {
        const Complex p = wc * std::polar(1.0, kPi * (2.0 * k + kLowPassOrder + 1) / (2.0 * kLowPassOrder));
        lowPass.roots.push_back(PoleZeroPair::conjugates(p, inf));
    }
    lowPass.prewarpFrequency = kLowPassCorner;
    lowPass.matchFrequency = 0.0;
    lowPass.analog = analogLowPass;

    // The roots do not depend on the rate: found once, read-only afterwards.
    static const PoleZeroLayout eyeRoots = weightingRoots();
    Stage eye;
    eye.roots = eyeRoots;
    eye.prewarpFrequency = LightFlickermeter::matchFrequency;
    eye.matchFrequency = LightFlickermeter::matchFrequency;
    eye.analog = analogWeighting;

    Stage smooth;
    smooth.roots.push_back(PoleZeroPair::single(-1.0 / kSmoothingTimeConstant, inf));
    smooth.prewarpFrequency = 1.0 / (2.0 * kPi * kSmoothingTimeConstant);
    smooth.matchFrequency = 0.0;
    smooth.analog = analogSmoothing;

    Chain chain;
    for (const Stage *stage : {&highPass, &lowPass, &eye}) {
        const BiquadCascade cascade = discretise(*stage, rate);
        for (const BiquadSection &s : cascade.sections())
            chain.weighting.append(s);
    }
    chain.smoothing = discretise(smooth, rate);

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
    LightFlickermeter::Status status = LightFlickermeter::StatusNoSamples;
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
    if (n == 0 || !(rate > 0.0) || !std::isfinite(rate)) {
        p.status = StatusNoSamples;
        return;
    }
    const double *x = samples.constData();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) {
            p.status = StatusNonFiniteSample;
            return;
        }
        sum += x[i];
    }
    const double mean = sum / n;
    if (!(mean > 0.0) || !std::isfinite(mean)) {
        p.status = StatusNonPositiveMean;
        return;
    }
    p.meanLevel = mean;
    if (rate < minimumSamplingRate) {
        p.status = StatusSamplingRateTooLow;
        return;
    }
    const double settling = p.settlingTime;
    if (!(settling >= 0.0) || !std::isfinite(settling)) {
        p.status = StatusInvalidSettlingTime;
        return;
    }
    const double duration = n / rate;
    p.status = duration < observationTime ? StatusRecordTooShort : StatusOk;
    // In double first: a huge rate gives more settling samples than an int.
    const double skipped = std::ceil(settling * rate);
    if (skipped >= n)
        return;
    const int first = static_cast<int>(skipped);

    try {
        const Chain chain = designChain(rate);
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
        p.pst = std::sqrt(kWeight0_1 * p.p0_1 + kWeight1s * p.p1s + kWeight3s * p.p3s + kWeight10s * p.p10s
                          + kWeight50s * p.p50s);
        p.maximumPinst = pinst.back();
        p.meanPinst = total / static_cast<double>(pinst.size());
        p.evaluatedDuration = static_cast<double>(pinst.size()) / rate;
        p.computed = std::isfinite(p.pst);
        if (!p.computed) {
            p.status = StatusNoSamples;
            p.pst = p.p0_1 = p.p1s = p.p3s = p.p10s = p.p50s = p.maximumPinst = p.meanPinst = 0.0;
            p.evaluatedDuration = 0.0;
        }
    } catch (const std::bad_alloc &) {
        p = LightFlickermeterPrivate();
        p.samplingRate = rate;
        p.size = n;
        p.meanLevel = mean;
        p.settlingTime = settling;
        p.status = StatusNoSamples;
    }
}

double LightFlickermeter::samplingRate() const { return d->samplingRate; }
int LightFlickermeter::size() const { return d->size; }
double LightFlickermeter::meanLevel() const { return d->meanLevel; }
double LightFlickermeter::settlingTime() const { return d->settlingTime; }
LightFlickermeter::Status LightFlickermeter::status() const { return d->status; }
bool LightFlickermeter::isComputed() const { return d->computed; }
double LightFlickermeter::evaluatedDuration() const { return d->evaluatedDuration; }
double LightFlickermeter::pst() const { return d->pst; }
double LightFlickermeter::p0_1() const { return d->p0_1; }
double LightFlickermeter::p1s() const { return d->p1s; }
double LightFlickermeter::p3s() const { return d->p3s; }
double LightFlickermeter::p10s() const { return d->p10s; }
double LightFlickermeter::p50s() const { return d->p50s; }
double LightFlickermeter::maximumPinst() const { return d->maximumPinst; }
double LightFlickermeter::meanPinst() const { return d->meanPinst; }

double LightFlickermeter::weightingResponse(double frequency)
{
    if (std::isnan(frequency))
        return frequency;
    return std::abs(analogWeighting(Complex(0.0, 2.0 * kPi * frequency)));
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
    const double h = std::abs(analogHighPass(s) * analogLowPass(s) * analogWeighting(s));
    const double g2 = std::abs(analogSmoothing(2.0 * s));
    const double amplitude = std::sqrt(2.0 / (pinstScale * h * h * (1.0 + g2)));
    return std::isfinite(amplitude) ? amplitude : std::numeric_limits<double>::infinity();
}

} // namespace Lumetra
