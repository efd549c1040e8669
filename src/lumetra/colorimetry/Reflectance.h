#ifndef LUMETRA_COLORIMETRY_REFLECTANCE_H
#define LUMETRA_COLORIMETRY_REFLECTANCE_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

#include <QSharedPointer>

namespace Lumetra {

class Spectrum;
class Tristimulus;

/// Reflectance in percent, 100 * sample / reference: the light reflected by
/// an object (sample) against the light from a white standard or the
/// incident light (reference).
///
/// The photometric forms compare luminances Y (CIE 1931 or another observer
/// for spectra); the radiometric forms compare integrated spectral energies
/// (Spectrum::integratedRadiometricEnergy). Every form gives 0 when the
/// reference value has a magnitude <= 1e-12, and when the ratio is not a
/// finite number (beyond the double range, or an input that is not a
/// number); a null shared pointer gives 0.
/// The observer argument of the radiometric forms is accepted and unused.
/// \ingroup colorimetry
class LUMETRA_EXPORT Reflectance
{
public:
    Reflectance() = default;
    /// Value semantics: copies are independent values.
    Reflectance &operator=(const Reflectance &) = default;

    /// The quantity of the class description; 0 where it is undefined
    static double reflectance(double reference, double sample);
    /// False, with out = 0, when |reference| <= 1e-12 or the ratio is not finite.
    static bool reflectance(double reference, double sample, double &out);

    ///@{
    /// From the luminances Y: of spectra under the observer type, of tristimulus values, or of shared values (a null
    /// pointer gives 0).
    static double photometricReflectance(const Spectrum &reference, const Spectrum &sample,
                                         ColorMatchingFunctionType type);
    static double photometricReflectance(const Tristimulus &reference, const Tristimulus &sample);
    static double photometricReflectance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                         ColorMatchingFunctionType type);
    static double photometricReflectance(QSharedPointer<Tristimulus> reference, QSharedPointer<Tristimulus> sample);
    ///@}

    ///@{
    /// From the integrated spectral energies (Spectrum::integratedRadiometricEnergy); type is not used; a null pointer
    /// gives 0.
    static double radiometricReflectance(const Spectrum &reference, const Spectrum &sample,
                                         ColorMatchingFunctionType type);
    static double radiometricReflectance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                         ColorMatchingFunctionType type);
    ///@}
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_REFLECTANCE_H
