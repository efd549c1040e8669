#ifndef LUMETRA_INTERNAL_SPECTRALSUMS_P_H
#define LUMETRA_INTERNAL_SPECTRALSUMS_P_H

// Private to Lumetra1: not installed.

#include "lumetra/internal/Constants_p.h"

namespace Lumetra {
namespace Internal {

// The radiometric sums of a spectrum on a uniform grid: Σ Δλ a[i] (the
// integrated radiant quantity) and Σ Δλ a[i] λ[i] with λ[i] = start + i Δλ
// (the photon rate before its factor), in index order. The one kernel behind
// Spectrum's cached and static energies and Radiometry; a loop that does
// other work per sample adds each sample with add(), so every caller sums
// the same terms in the same order.
struct SpectralSums {
    double energy = 0.0;
    double weighted = 0.0;

    void add(double amplitude, int i, double start, double delta)
    {
        const double part = amplitude * delta;
        energy += part;
        weighted += part * (start + i * delta);
    }

    // Photons per second (for a spectrum in W/nm).
    double photons() const { return kPhotonFactor * weighted; }
};

inline SpectralSums spectralSums(const double *amplitudes, int n, double start, double delta)
{
    SpectralSums sums;
    for (int i = 0; i < n; ++i)
        sums.add(amplitudes[i], i, start, delta);
    return sums;
}

} // namespace Internal
} // namespace Lumetra

#endif // LUMETRA_INTERNAL_SPECTRALSUMS_P_H
