#ifndef LUMETRA_TEMPORAL_FLICKER_P_H
#define LUMETRA_TEMPORAL_FLICKER_P_H

// Private to Lumetra1: not installed. The record of Flicker and what the
// files implementing it share: Flicker.cpp (construction, results, the
// weighting formulas and the stream forms), FlickerSpectrum.cpp (the
// transform and the spectrum search), FlickerCycles.cpp (the cycle metrics)
// and FlickerSimulation.cpp (the synthetic waveforms and a given spectrum).

#include <lumetra/temporal/Flicker.h>

#include "FlickerBins_p.h"
#include "lumetra/internal/HalfArea_p.h"

#include <QVector>

#include <cmath>

namespace Lumetra {

class FlickerPrivate
{
public:
    // The frequency axis is not stored: frequencies() makes it from the
    // number of bins and the sampling rate when a caller asks for it.
    FlickerBins frequencyAmplitudes;
    double minimumFrequency = 0.0;
    double maximumFrequency = 0.0;
    double totalFrequencyAmplitude = 0.0;
    double flickerDCLevel = 0.0;
    double minimumFrequencyIndex = 0.0;
    double maximumFrequencyIndex = 0.0;
    double maximumFlickerLevelIndex = 0.0;
    double flickerFrequency = 0.0;
    double percentFlicker = 0.0;
    double peakModulation = 0.0;
    double dcModulation = 0.0;
    double flickerIndex = 0.0;
    Flicker::FlickerStatus status = Flicker::FlickerStatusOk;
    double maximumflickerSearchFrequency = Flicker::defaultMaximumFlickerSearchFrequency;
    // Set by the flicker-frequency step: the bins around the peak hold no
    // modulation at all (steady light), so there is no flicker frequency.
    bool steady = false;
    // The half-area walk of the peak refinement and the bins it walked
    // (-1 when there was none), for the flicker-frequency estimate.
    Internal::HalfAreaCrossing refinement;
    int refinementLo = -1;
    int refinementHi = -1;
    Flicker::SpectrumStatus spectrumStatus = Flicker::SpectrumNoSamples;
};

namespace FlickerAnalysis {

// Mid-level flicker modulation threshold: below it, the modulation is taken
// relative to the DC level instead of the peak.
constexpr double kModulationThreshold = 13.0;

// Level in dB of a weighted bin against the DC level, 0 where undefined.
inline double weightedLevel(double bin, double weight, double dcLevel)
{
    const double weighted = bin * weight;
    if (dcLevel > 0 && weighted != 0)
        return 20 * std::log10(weighted / dcLevel);
    return 0.0;
}

// Step 1 of the analysis: Flicker::amplitudeSpectrum without its guard (the
// buffers allocated there may throw std::bad_alloc), as bins 0 ... n/2 of
// the n bins: the others mirror them. Empty when there is no spectrum.
QVector<double> transformedLowerHalf(const QVector<double> &samples);

} // namespace FlickerAnalysis

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_FLICKER_P_H
