#ifndef LUMETRA_COLORIMETRY_ABSORPTANCE_H
#define LUMETRA_COLORIMETRY_ABSORPTANCE_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

#include <QSharedPointer>

namespace Lumetra {

class Spectrum;
class Tristimulus;

/// Absorptance as a fraction, (reference - sample) / reference: the part of
/// the incident light (reference) that an object does not pass on (sample).
///
/// The photometric forms compare luminances Y (CIE 1931 or another observer
/// for spectra); the radiometric forms compare integrated spectral energies
/// (Spectrum::integratedRadiometricEnergy). Every form gives 0 when the
/// reference value has a magnitude <= 1e-12, and when the ratio is not a
/// finite number (beyond the double range, or an input that is not a
/// number); a null shared pointer gives 0.
/// The observer argument of the radiometric forms is accepted and unused.
/// \ingroup colorimetry
class LUMETRA_EXPORT Absorptance
{
public:
    Absorptance() = default;
    /// Value semantics: copies are independent values.
    Absorptance &operator=(const Absorptance &) = default;

    /// The quantity of the class description; 0 where it is undefined
    static double absorptance(double reference, double sample);
    /// False, with out = 0, when |reference| <= 1e-12 or the ratio is not finite.
    static bool absorptance(double reference, double sample, double &out);

    ///@{
    /// From the luminances Y: of spectra under the observer type, of tristimulus values, or of shared values (a null
    /// pointer gives 0).
    static double photometricAbsorptance(const Spectrum &reference, const Spectrum &sample,
                                         ColorMatchingFunctionType type);
    static double photometricAbsorptance(const Tristimulus &reference, const Tristimulus &sample);
    static double photometricAbsorptance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                         ColorMatchingFunctionType type);
    static double photometricAbsorptance(QSharedPointer<Tristimulus> reference, QSharedPointer<Tristimulus> sample);
    ///@}

    ///@{
    /// From the integrated spectral energies (Spectrum::integratedRadiometricEnergy); type is not used; a null pointer
    /// gives 0.
    static double radiometricAbsorptance(const Spectrum &reference, const Spectrum &sample,
                                         ColorMatchingFunctionType type);
    static double radiometricAbsorptance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                         ColorMatchingFunctionType type);
    ///@}
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_ABSORPTANCE_H
