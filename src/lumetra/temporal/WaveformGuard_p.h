#ifndef LUMETRA_TEMPORAL_WAVEFORMGUARD_P_H
#define LUMETRA_TEMPORAL_WAVEFORMGUARD_P_H

// Private to the library: not installed.
//
// The one check of a light waveform before FlickerStandards and
// LightFlickermeter analyse it, so that the same bad record gives the same
// status from both: no samples, a sampling rate that is not a positive finite
// number, a NaN or infinite sample, a mean level that is not positive (no
// relative modulation to speak of; a sum that overflows counts as such).

#include <lumetra/MeasureStatus.h>

#include <algorithm>
#include <cmath>

namespace Lumetra {

struct WaveformCheck {
    MeasureStatus status = MeasureNoSamples;
    double sum = 0.0;     ///< the sum of the samples (when they are finite)
    double mean = 0.0;    ///< the mean level (when the samples are finite)
    double minimum = 0.0; ///< the extremes (when the samples are finite)
    double maximum = 0.0;
};

inline WaveformCheck checkWaveform(const double *x, int n, double samplingRate)
{
    WaveformCheck c;
    if (n <= 0 || x == nullptr)
        return c;
    if (!(samplingRate > 0.0) || !std::isfinite(samplingRate)) {
        c.status = MeasureInvalidSamplingRate;
        return c;
    }
    double sum = 0.0;
    double top = x[0];
    double bottom = x[0];
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i])) {
            c.status = MeasureNonFiniteValue;
            return c;
        }
        sum += x[i];
        top = std::max(top, x[i]);
        bottom = std::min(bottom, x[i]);
    }
    c.sum = sum;
    c.mean = sum / n;
    c.minimum = bottom;
    c.maximum = top;
    c.status = c.mean > 0.0 && std::isfinite(c.mean) ? MeasureOk : MeasureNonPositiveMean;
    return c;
}

} // namespace Lumetra

#endif // LUMETRA_TEMPORAL_WAVEFORMGUARD_P_H
