#ifndef LUMETRA_COLORIMETRY_OPTICALDENSITY_H
#define LUMETRA_COLORIMETRY_OPTICALDENSITY_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

#include <QSharedPointer>

namespace Lumetra {

class Spectrum;
class Tristimulus;

/// Optical density, log10(reference / sample). A zero or negative sample
/// gives an infinite or NaN result, which the value forms do not report.
///
/// The photometric forms compare luminances Y (CIE 1931 or another observer
/// for spectra); the radiometric forms compare integrated spectral energies
/// (Spectrum::integratedRadiometricEnergy). Every form gives 0 when the
/// reference value has a magnitude <= 1e-12; a null shared pointer gives 0.
/// The observer argument of the radiometric forms is accepted and unused.
/// \ingroup colorimetry
class LUMETRA_EXPORT OpticalDensity
{
public:
    OpticalDensity() = default;
    /// Value semantics: copies are independent values.
    OpticalDensity &operator=(const OpticalDensity &) = default;

    /// The quantity of the class description; 0 where it is undefined
    static double opticalDensity(double reference, double sample);
    /// False, with out = 0, when |reference| <= 1e-12.
    static bool opticalDensity(double reference, double sample, double &out);

    ///@{
    /// From the luminances Y: of spectra under the observer type, of tristimulus values, or of shared values (a null
    /// pointer gives 0).
    static double photometricOpticalDensity(const Spectrum &reference, const Spectrum &sample,
                                            ColorMatchingFunctionType type);
    static double photometricOpticalDensity(const Tristimulus &reference, const Tristimulus &sample);
    static double photometricOpticalDensity(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                            ColorMatchingFunctionType type);
    static double photometricOpticalDensity(QSharedPointer<Tristimulus> reference, QSharedPointer<Tristimulus> sample);
    ///@}

    ///@{
    /// From the integrated spectral energies (Spectrum::integratedRadiometricEnergy); type is not used; a null pointer
    /// gives 0.
    static double radiometricOpticalDensity(const Spectrum &reference, const Spectrum &sample,
                                            ColorMatchingFunctionType type);
    static double radiometricOpticalDensity(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                            ColorMatchingFunctionType type);
    ///@}
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_OPTICALDENSITY_H
