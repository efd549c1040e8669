#include <lumetra/temporal/Flicker.h>

#include "Flicker_p.h"

#include <QVector>

#include <cmath>
#include <utility>

// Flicker: the synthetic waveforms and the analysis of a given spectrum.

namespace Lumetra {

using namespace FlickerAnalysis;

namespace {

// Synthetic waveforms.
constexpr double kPulseRate = 960.0;
constexpr int kPulseLength = 64;
constexpr int kPulseHigh = 48;
constexpr double kWaveRate = 40960.0;
constexpr int kWaveLength = 1024;
constexpr double kWavePhaseStep = 0.018407769454627694; // 6 pi / 1024: three periods
constexpr double kWaveUnitStep = 0.005859375;           // 6 / 1024

} // namespace

Flicker Flicker::simulate(TemporalSimulationType type)
{
    QVector<double> samples;
    double rate = kWaveRate;
    double maximumLimit = 50.0;
    switch (type) {
    case SimulationPulse:
        rate = kPulseRate;
        maximumLimit = 100.0;
        samples.resize(kPulseLength);
        for (int i = 0; i < kPulseLength; ++i)
            samples[i] = i < kPulseHigh ? 100.0 : 0.0;
        break;
    case SimulationSine:
    case SimulationCosine:
        samples.resize(kWaveLength);
        for (int i = 0; i < kWaveLength; ++i) {
            const double phase = i * kWavePhaseStep;
            samples[i] = 50 * (type == SimulationSine ? std::sin(phase) : std::cos(phase)) + 50;
        }
        break;
    case SimulationSquare:
        samples.resize(kWaveLength);
        for (int i = 0; i < kWaveLength; ++i) {
            const double w = std::round(i * kWaveUnitStep); // half away from zero
            samples[i] = std::fmod(w, 2.0) == 0 ? 100.0 : 0.0;
        }
        break;
    case SimulationTriangle:
        samples.resize(kWaveLength);
        for (int i = 0; i < kWaveLength; ++i) {
            // The phase is a single-precision value in the published waveform.
            const float u = static_cast<float>(i) * static_cast<float>(kWaveUnitStep);
            const double w = std::round(static_cast<double>(u));
            samples[i] = (1 - 2 * std::fmod(w, 2.0)) * 100 * (u - w) + 50;
        }
        break;
    default:
        return Flicker(0.0, QVector<double>(), 0.0, 0.0, 0.0);
    }
    // The interval is 1 / rate in single precision, as the published waveforms have it.
    const double interval = static_cast<double>(1.0f / static_cast<float>(rate));
    return Flicker(interval, samples, 0.0, maximumLimit, 0.0);
}

Flicker Flicker::fromFrequencyData(double samplingInterval, QVector<double> spectrum, double minimumAmplitudeLimit,
                                   double maximumAmplitudeLimit, double maximumflickerSearchFrequency)
{
    // The zero samples would transform to a zero spectrum that is replaced
    // at once, so the transform is skipped.
    Flicker flicker;
    try {
        Temporal zeros(samplingInterval, QVector<double>(spectrum.size(), 0.0), minimumAmplitudeLimit,
                       maximumAmplitudeLimit);
        // A series that could not be built with its samples (no memory for
        // its time axis) would not match the spectrum.
        if (zeros.size() != spectrum.size())
            return flicker;
        static_cast<Temporal &>(flicker) = std::move(zeros);
    } catch (...) {
        // No memory for the zero samples: the Flicker stays empty.
        return flicker;
    }
    flicker.d->maximumflickerSearchFrequency = maximumflickerSearchFrequency;
    flicker.d->frequencyAmplitudes.setWhole(std::move(spectrum));
    flicker.d->spectrumStatus = flicker.d->frequencyAmplitudes.isEmpty() ? SpectrumNoSamples : SpectrumComputed;
    // As in the constructors, the results stay as far as they got when the
    // analysis runs out of memory.
    try {
        flicker.analyseSpectrum();
        flicker.calculateFlickerFrequency();
        flicker.calculateCycleMetrics();
    } catch (...) {
    }
    return flicker;
}

} // namespace Lumetra
