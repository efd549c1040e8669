#ifndef LUMETRA_COLORIMETRY_LCHUV_H
#define LUMETRA_COLORIMETRY_LCHUV_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Vector3D.h>

namespace Lumetra {

class Spectrum;
class Tristimulus;

/// The cylindrical form of CIELUV: lightness L*, chroma C*uv and hue angle
/// huv (radians, in [0, 2π)), held in the three vector elements.
/// \ingroup colorimetry
class LUMETRA_EXPORT LCHuv : public Vector3D
{
public:
    LCHuv();                             ///< zeros
    LCHuv(double L, double C, double H); ///< lightness, chroma, hue angle (radians) as given
    ///@{
    /// Value semantics: copies are independent values.
    LCHuv(const LCHuv &other);
    LCHuv &operator=(const LCHuv &other);
    ~LCHuv() override;
    ///@}

    ///@{
    /// L*, chroma C*uv and hue angle huv (radians), the elements 0, 1, 2.
    double L() const;
    double C() const;
    double H() const;
    void setL(double L);
    void setC(double C);
    void setH(double H);
    ///@}

    /// L*, C*uv, huv of Luv::fromTristimulus(white, sample); here the
    /// sample comes first.
    static LCHuv fromTristimulus(const Tristimulus &sample, const Tristimulus &white);
    /// The same from two spectra, the light from the sample and the light
    /// from the white, integrated with the CIE 1931 observer.
    static LCHuv fromSpectrum(const Spectrum &sample, const Spectrum &white);
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_LCHUV_H
