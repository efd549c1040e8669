#ifndef LUMETRA_COLORIMETRY_LAB_H
#define LUMETRA_COLORIMETRY_LAB_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/linalg/Vector3D.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

namespace Lumetra {

class LabPrivate;
class Spectrum;
class Tristimulus;

/// A CIE 1976 L*a*b* (CIELAB) colour relative to a reference white, with its
/// chroma Cab and hue angle Hab (radians, in [0, 2π)).
///
/// L*, a*, b* are the three vector elements; Cab and Hab are extra fields.
/// The setters store one value and recompute nothing, so the fields are only
/// consistent when the caller keeps them so. Equality and isEmpty() look at
/// L*, a*, b* only (the inherited vector comparison).
///
/// Copies are deep; a moved-from value is a default (zero) one.
/// \ingroup colorimetry
class LUMETRA_EXPORT Lab : public Vector3D
{
public:
    Lab();                                                     ///< all five values 0
    Lab(double L, double a, double b);                         ///< Cab = Hab = 0, not computed
    Lab(double L, double a, double b, double Cab, double Hab); ///< all five values as given
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    Lab(const Lab &other);
    Lab(Lab &&other) noexcept;
    Lab &operator=(const Lab &other);
    Lab &operator=(Lab &&other) noexcept;
    ~Lab() override;
    ///@}

    ///@{
    /// L*, a*, b*, chroma C*ab and hue angle h_ab (radians); the setters store one value and recompute nothing.
    double L() const;
    double a() const;
    double b() const;
    double Cab() const;
    double Hab() const;
    void setL(double L);
    void seta(double a);
    void setb(double b);
    void setCab(double Cab);
    void setHab(double Hab);
    ///@}

    /// CIELAB of sample relative to white (CIE 15:2004, 8.2.1); the white
    /// comes first. A white with X, Y or Z exactly 0 gives the zero colour.
    static Lab fromTristimulus(const Tristimulus &white, const Tristimulus &sample);
    /// The colour of an object measured against a reference standard and
    /// seen under an illuminant: the stimulus (measurement / reference) ×
    /// illuminant relative to the illuminant itself, both for observer type.
    static Lab fromSpectrum(const Spectrum &reference, const Spectrum &illuminant, const Spectrum &measurement,
                            ColorMatchingFunctionType type);

    /// Total colour difference ΔE*ab = √(ΔL*² + Δa*² + Δb*²).
    static double deltaEab(const Lab &first, const Lab &second);
    /// Signed hue difference ΔH*ab = ±√|Δa*² + Δb*² − ΔC*ab²| from the
    /// stored chroma fields; negative when the radicand is.
    static double deltaHab(const Lab &first, const Lab &second);
    /// Both of the above; a null pointer skips that output.
    static void colorDifference(const Lab &first, const Lab &second, double *deltaE, double *deltaH);

private:
    ValueRecord<LabPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_LAB_H
