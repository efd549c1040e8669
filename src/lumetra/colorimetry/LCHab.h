#ifndef LUMETRA_COLORIMETRY_LCHAB_H
#define LUMETRA_COLORIMETRY_LCHAB_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Vector3D.h>

namespace Lumetra {

class Spectrum;
class Tristimulus;

/// The cylindrical form of CIELAB: lightness L*, chroma C*ab and hue angle
/// hab (radians, in [0, 2π)), held in the three vector elements.
/// \ingroup colorimetry
class LUMETRA_EXPORT LCHab : public Vector3D
{
public:
    LCHab();                             ///< zeros
    LCHab(double L, double C, double H); ///< lightness, chroma, hue angle (radians) as given
    ///@{
    /// Value semantics: copies are independent values.
    LCHab(const LCHab &other);
    LCHab &operator=(const LCHab &other);
    ~LCHab() override;
    ///@}

    ///@{
    /// L*, chroma C*ab and hue angle hab (radians), the elements 0, 1, 2.
    double L() const;
    double C() const;
    double H() const;
    void setL(double L);
    void setC(double C);
    void setH(double H);
    ///@}

    /// L*, C*ab, hab of Lab::fromTristimulus(white, sample); here the
    /// sample comes first.
    static LCHab fromTristimulus(const Tristimulus &sample, const Tristimulus &white);
    /// The same from two spectra, the light from the sample and the light
    /// from the white, integrated with the CIE 1931 observer.
    static LCHab fromSpectrum(const Spectrum &sample, const Spectrum &white);
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_LCHAB_H
