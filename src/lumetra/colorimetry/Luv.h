#ifndef LUMETRA_COLORIMETRY_LUV_H
#define LUMETRA_COLORIMETRY_LUV_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/linalg/Vector3D.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

namespace Lumetra {

class LuvPrivate;
class Spectrum;
class Tristimulus;

/// A CIE 1976 L*u*v* (CIELUV) colour relative to a reference white, with its
/// chroma Cuv, saturation Suv = Cuv / L* and hue angle Huv (radians, in
/// [0, 2π)).
///
/// L*, u*, v* are the three vector elements; Cuv, Suv and Huv are extra
/// fields. The setters store one value and recompute nothing. Equality and
/// isEmpty() look at L*, u*, v* only (the inherited vector comparison).
///
/// Copies are deep; a moved-from value is a default (zero) one.
/// \ingroup colorimetry
class LUMETRA_EXPORT Luv : public Vector3D
{
public:
    Luv();                                                                 ///< all six values 0
    Luv(double L, double u, double v);                                     ///< Cuv = Suv = Huv = 0, not computed
    Luv(double L, double u, double v, double Cuv, double Suv, double Huv); ///< all six values as given
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Luv(const Luv &other);
    Luv(Luv &&other) noexcept;
    Luv &operator=(const Luv &other);
    Luv &operator=(Luv &&other) noexcept;
    ~Luv() override;
    ///@}

    ///@{
    /// L*, u*, v*, chroma C*uv, saturation s_uv and hue angle h_uv (radians); the setters store one value and recompute
    /// nothing.
    double L() const;
    double u() const;
    double v() const;
    double Cuv() const;
    double Suv() const;
    double Huv() const;
    void setL(double L);
    void setu(double u);
    void setv(double v);
    void setCuv(double Cuv);
    void setSuv(double Suv);
    void setHuv(double Huv);
    ///@}

    /// CIELUV of sample relative to white (CIE 15:2004, 8.2.2); the white
    /// comes first. A white with Y exactly 0 gives the zero colour. A black
    /// sample (L* = 0) has saturation 0.
    static Luv fromTristimulus(const Tristimulus &white, const Tristimulus &sample);
    /// As Lab::fromSpectrum: the stimulus (measurement / reference) ×
    /// illuminant relative to the illuminant, both for observer type.
    static Luv fromSpectrum(const Spectrum &reference, const Spectrum &illuminant, const Spectrum &measurement,
                            ColorMatchingFunctionType type);

    /// Total colour difference ΔE*uv = √(ΔL*² + Δu*² + Δv*²).
    static double deltaEuv(const Luv &first, const Luv &second);
    /// Signed hue difference ΔH*uv = ±√|Δu*² + Δv*² − ΔC*uv²| from the
    /// stored chroma fields; negative when the radicand is.
    static double deltaHuv(const Luv &first, const Luv &second);
    /// Both of the above; a null pointer skips that output.
    static void colorDifference(const Luv &first, const Luv &second, double *deltaE, double *deltaH);

private:
    ValueRecord<LuvPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_LUV_H
