#include <lumetra/temporal/Flicker.h>

#include "Flicker_p.h"

#include <QDataStream>
#include <QTextStream>
#include <QVariant>

#include <cmath>
#include <utility>

// Flicker: construction, the analysis in order, its results, the weighting
// formulas and the (empty) stream forms.

namespace Lumetra {

using namespace FlickerAnalysis;

namespace {

bool allFinite(const QVector<double> &samples)
{
    for (double v : samples)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The weighting table is kept in single precision; its constants are used as
// those floats widened to double (0.292 is 0.2919999957084656).
constexpr double widenedSingle(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

// JEITA flicker weighting: linear pieces between the levels at 20, 30, 40,
// 50 and 60 Hz of 0, -3, -6, -12 and -40 dB.
namespace jeita {
constexpr double kSlope20 = widenedSingle(0.292);
constexpr double kLevel30 = widenedSingle(0.708);
constexpr double kSlope30 = widenedSingle(0.207);
constexpr double kLevel40 = widenedSingle(0.501);
constexpr double kSlope40 = 0.25;
constexpr double kLevel50 = widenedSingle(0.251);
constexpr double kSlope50 = widenedSingle(0.241);
constexpr double kFloor = widenedSingle(0.01);
} // namespace jeita

} // namespace

Flicker::Flicker()
    : d()
{
}

Flicker::Flicker(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
                 double maximumAmplitudeLimit, double maximumflickerSearchFrequency)
    : Temporal(samplingInterval, std::move(amplitudes), minimumAmplitudeLimit, maximumAmplitudeLimit)
    , d()
{
    d->maximumflickerSearchFrequency = maximumflickerSearchFrequency;
    analyse();
}

Flicker::Flicker(double samplingInterval, QVector<double> amplitudes, double minimumAmplitudeLimit,
                 double maximumAmplitudeLimit, double maximumflickerSearchFrequency, double calibrationFactor,
                 PhotometricType type)
    : Temporal(samplingInterval, std::move(amplitudes), minimumAmplitudeLimit, maximumAmplitudeLimit, calibrationFactor,
               type)
    , d()
{
    d->maximumflickerSearchFrequency = maximumflickerSearchFrequency;
    analyse();
}

Flicker::Flicker(const Temporal &temporal, double maximumflickerSearchFrequency)
    : Temporal(temporal)
    , d()
{
    d->maximumflickerSearchFrequency = maximumflickerSearchFrequency;
    analyse();
}

Flicker::Flicker(const Flicker &other) = default;

Flicker::Flicker(Flicker &&other) noexcept = default;

Flicker &Flicker::operator=(const Flicker &other) = default;

Flicker &Flicker::operator=(Flicker &&other) noexcept = default;

Flicker::~Flicker() = default;

void Flicker::analyse()
{
    // Neither guard may let an exception (an allocation failure) out of a
    // constructor: the spectrum keeps what it held, and the later steps run
    // on it, or the results stay as far as they got.
    const int samples = size();
    // What stands unless the spectrum comes out below.
    // Samples the series could not keep are a memory failure, not a record
    // without samples.
    if (samples == 0)
        d->spectrumStatus = isOutOfMemory() ? SpectrumNoMemory : SpectrumNoSamples;
    else if (samples > maximumSampleCount)
        d->spectrumStatus = SpectrumTooManySamples;
    else if (!allFinite(timeAmplitudes()))
        d->spectrumStatus = SpectrumNonFiniteSample;
    else
        d->spectrumStatus = SpectrumNoMemory;
    // A NaN or infinite sample would spread through every bin and leave the
    // figures at 0 with nothing to say why: no spectrum then, and the later
    // steps find nothing to analyse.
    if (d->spectrumStatus != SpectrumNonFiniteSample) {
        try {
            QVector<double> lower = transformedLowerHalf(timeAmplitudes());
            if (!lower.isEmpty()) {
                d->frequencyAmplitudes.setLowerHalf(std::move(lower), samples);
                d->spectrumStatus = SpectrumComputed;
            }
        } catch (...) {
        }
    }
    try {
        analyseSpectrum();
        calculateFlickerFrequency();
        calculateCycleMetrics();
    } catch (...) {
    }
}

bool Flicker::isEmpty() const
{
    return d->frequencyAmplitudes.isEmpty() && Temporal::isEmpty();
}

QVector<double> Flicker::frequencies() const
{
    // Made from what it depends on, bin k at rate / n * k (0 without an
    // interval), for bins 0 ... n/2 - 1 of the n bins.
    const int n = d->frequencyAmplitudes.size();
    try {
        QVector<double> axis(n / 2, 0.0);
        if (samplingInterval() != 0) {
            const double binWidth = samplingRate() / n;
            double *f = axis.data();
            for (int k = 1; k < n / 2; ++k)
                f[k] = binWidth * k;
        }
        return axis;
    } catch (...) {
        // No memory for the axis.
        return QVector<double>();
    }
}

QVector<double> Flicker::frequencyAmplitudes() const
{
    return d->frequencyAmplitudes.whole();
}

double Flicker::minimumFrequency() const
{
    return d->minimumFrequency;
}

double Flicker::minimumFrequencyIndex() const
{
    return d->minimumFrequencyIndex;
}

double Flicker::maximumFrequency() const
{
    return d->maximumFrequency;
}

double Flicker::maximumFrequencyIndex() const
{
    return d->maximumFrequencyIndex;
}

double Flicker::maximumFlickerLevelIndex() const
{
    return d->maximumFlickerLevelIndex;
}

double Flicker::totalFrequencyAmplitude() const
{
    return d->totalFrequencyAmplitude;
}

double Flicker::flickerDCLevel() const
{
    return d->flickerDCLevel;
}

double Flicker::flickerFrequency() const
{
    return d->flickerFrequency;
}

double Flicker::percentFlicker() const
{
    return d->percentFlicker;
}

double Flicker::flickerIndex() const
{
    return d->flickerIndex;
}

double Flicker::maximumflickerSearchFrequency() const
{
    return d->maximumflickerSearchFrequency;
}

Flicker::FlickerStatus Flicker::status() const
{
    return d->status;
}

Flicker::SpectrumStatus Flicker::spectrumStatus() const
{
    return d->spectrumStatus;
}

double Flicker::flickerModulationAmplitude() const
{
    const double s = scalingFactor(d->flickerFrequency);
    const double a = s * d->peakModulation;
    return a >= kModulationThreshold ? a : s * d->dcModulation;
}

double Flicker::flickerLevel() const
{
    const int n = d->frequencyAmplitudes.size();
    const double i = std::round(d->maximumFlickerLevelIndex);
    if (!(i >= 0 && i < n))
        return 0.0;
    const int bin = static_cast<int>(i);
    const double weight = scalingFactor(samplingRate() / n * bin);
    const double level = weightedLevel(d->frequencyAmplitudes.at(bin), weight, d->flickerDCLevel);
    // Samples that are not finite leave no defined level.
    return std::isfinite(level) ? level : 0.0;
}

double Flicker::cycleCount(double frequency) const
{
    // A degenerate interval (zero, negative, not finite, or one whose
    // reciprocal overflows) has no time span to hold cycles.
    if (!(samplingRate() > 0))
        return 0.0;
    return samplingInterval() * size() * frequency;
}

double &Flicker::operator[](int i)
{
    return d->frequencyAmplitudes.writableAt(i);
}

const double &Flicker::operator[](int i) const
{
    return d->frequencyAmplitudes.at(i);
}

const double &Flicker::at(int i) const
{
    return d->frequencyAmplitudes.at(i);
}

bool Flicker::operator==(const Flicker &other) const
{
    return d->frequencyAmplitudes == other.d->frequencyAmplitudes;
}

bool Flicker::operator!=(const Flicker &other) const
{
    return !(*this == other);
}

bool Flicker::isSimilar(const Flicker &other) const
{
    return Temporal::isSimilar(other);
}

double Flicker::maximumPercentFlicker(double frequency)
{
    return 0.16 * frequency - 5.6;
}

double Flicker::stroboscopicEffectAcceptability(double x, double y)
{
    return 2 - 4 / (x / y + 1);
}

double Flicker::stroboscopicEffectBorderlineFrequency(double frequency)
{
    return 130 * std::log(frequency) - 73;
}

double Flicker::stroboscopicEffectDetection(double x, double y)
{
    return (25 * y + 140) / ((25 * y + x) + 140) * 100;
}

double Flicker::scaleToObserver(double amplitude, double frequency, double dcLevel)
{
    if (dcLevel == 0)
        return 0.0;
    return 20 * std::log10(2 * amplitude * scalingFactor(frequency) / dcLevel);
}

double Flicker::scalingFactor(double f)
{
    using namespace jeita;
    if (f < 20)
        return 1.0;
    if (f < 30)
        return 1 - (f - 20) * kSlope20 / 10;
    if (f < 40)
        return kLevel30 - (f - 30) * kSlope30 / 10;
    if (f < 50)
        return kLevel40 - (f - 40) * kSlope40 / 10;
    if (f < 60)
        return kLevel50 - (f - 50) * kSlope50 / 10;
    return kFloor; // 60 Hz and above, and NaN
}

QDataStream &operator<<(QDataStream &stream, const Flicker &flicker)
{
    return stream << static_cast<const Temporal &>(flicker);
}

QDataStream &operator>>(QDataStream &stream, Flicker &flicker)
{
    return stream >> static_cast<Temporal &>(flicker);
}

QTextStream &operator<<(QTextStream &stream, const Flicker &)
{
    return stream;
}

QTextStream &operator>>(QTextStream &stream, Flicker &)
{
    return stream;
}

QVariant &operator<<(QVariant &variant, const Flicker &flicker)
{
    return variant << static_cast<const Temporal &>(flicker);
}

const QVariant &operator>>(const QVariant &variant, Flicker &flicker)
{
    return variant >> static_cast<Temporal &>(flicker);
}

} // namespace Lumetra
