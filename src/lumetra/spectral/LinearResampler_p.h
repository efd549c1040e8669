#ifndef LUMETRA_SPECTRAL_LINEARRESAMPLER_P_H
#define LUMETRA_SPECTRAL_LINEARRESAMPLER_P_H

// Private to Lumetra1: not installed.

#include <QVector>

namespace Lumetra {

class Spectrum;

// The linear resampling kernel behind Interpolation::linear and the
// arithmetic between spectra on different grids.
class LinearResampler
{
public:
    // The first count samples of the valid source resampled onto the grid
    // that starts at start with step delta: linear between neighbouring
    // source samples, 0 outside the source range. Target wavelength and
    // source node advance by repeated addition, never by multiplication.
    static QVector<double> resample(const Spectrum &source, double start, double delta, int count);
};

} // namespace Lumetra

#endif // LUMETRA_SPECTRAL_LINEARRESAMPLER_P_H
