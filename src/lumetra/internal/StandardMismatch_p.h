#ifndef LUMETRA_INTERNAL_STANDARDMISMATCH_P_H
#define LUMETRA_INTERNAL_STANDARDMISMATCH_P_H

// Private to Lumetra1: not installed.

namespace Lumetra {

class Spectrum;

namespace Internal {

// CIE standard illuminant A (ISO 11664-2:2007, CIE S 014-2) at a wavelength
// in nm, 100 at 560 nm.
double illuminantA(double wavelength);

// The spectral mismatch index f1′ of ISO/CIE 19476:2014 (CIE S 023:2013),
// in percent, of a detector's relative responsivity s against a target
// response t (V(λ) in the standard), on the detector's own grid: with the
// calibration source S (illuminant A when source is null), t and S taken at
// the detector's wavelengths (linear interpolation, 0 outside their ranges),
//   s*(λ) = s(λ) Σ S·t / Σ S·s,   f1′ = 100 Σ |s* − t| / Σ t.
// NaN for an invalid detector or source spectrum, for Σ S·s or Σ t of 0,
// and for sums that are not finite.
double standardMismatch(const Spectrum &responsivity, const Spectrum &target, const Spectrum *source);

} // namespace Internal
} // namespace Lumetra

#endif // LUMETRA_INTERNAL_STANDARDMISMATCH_P_H
