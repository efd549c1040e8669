#ifndef LUMETRA_COLORIMETRY_TRANSMITTANCE_H
#define LUMETRA_COLORIMETRY_TRANSMITTANCE_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

#include <QSharedPointer>

namespace Lumetra {

class Spectrum;
class Tristimulus;

/// Transmittance in percent, 100 * sample / reference: the light transmitted
/// through an object (sample) against the incident light (reference).
/// Computed exactly as Reflectance.
///
/// The photometric forms compare luminances Y (CIE 1931 or another observer
/// for spectra); the radiometric forms compare integrated spectral energies
/// (Spectrum::integratedRadiometricEnergy). Every form gives 0 when the
/// reference value has a magnitude <= 1e-12; a null shared pointer gives 0.
/// The observer argument of the radiometric forms is accepted and unused.
/// \ingroup colorimetry
class LUMETRA_EXPORT Transmittance
{
public:
    Transmittance() = default;
    /// Value semantics: copies are independent values.
    Transmittance &operator=(const Transmittance &) = default;

    /// The quantity of the class description; 0 where it is undefined
    static double transmittance(double reference, double sample);
    /// False, with out = 0, when |reference| <= 1e-12.
    static bool transmittance(double reference, double sample, double &out);

    ///@{
    /// From the luminances Y: of spectra under the observer type, of tristimulus values, or of shared values (a null
    /// pointer gives 0).
    static double photometricTransmittance(const Spectrum &reference, const Spectrum &sample,
                                           ColorMatchingFunctionType type);
    static double photometricTransmittance(const Tristimulus &reference, const Tristimulus &sample);
    static double photometricTransmittance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                           ColorMatchingFunctionType type);
    static double photometricTransmittance(QSharedPointer<Tristimulus> reference, QSharedPointer<Tristimulus> sample);
    ///@}

    ///@{
    /// From the integrated spectral energies (Spectrum::integratedRadiometricEnergy); type is not used; a null pointer
    /// gives 0.
    static double radiometricTransmittance(const Spectrum &reference, const Spectrum &sample,
                                           ColorMatchingFunctionType type);
    static double radiometricTransmittance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                           ColorMatchingFunctionType type);
    ///@}
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_TRANSMITTANCE_H
