#ifndef LUMETRA_RGB_RGB_H
#define LUMETRA_RGB_RGB_H

#include <lumetra/LumetraExport.h>
#include <lumetra/ValueRecord.h>
#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/linalg/Vector3D.h>
#include <lumetra/rgb/ColorProfile.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>

namespace Lumetra {

class RGBPrivate;
class Spectrum;
class Tristimulus;

/// An RGB triple (elements x, y, z are R, G, B) in the colour space of a
/// ColorProfile, with conversions between XYZ and RGB.
///
/// The object keeps the XYZ-to-RGB matrix of its profile once it has been
/// asked for it (KMMatrix(), the member fromTristimulus); setProfile drops
/// it. Filling that cache is synchronised, so const members may be called
/// from several threads at once. Copy construction copies components and
/// profile, not the cache; assignment copies the cache too. A moved-from RGB
/// is a default one: (0, 0, 0) with a default profile.
///
/// The matrices follow the chromaticities of the profile's primaries and
/// white only (their luminances play no part). A singular primaries matrix
/// inverts to the identity (Matrix3x3::invert) and the matrices follow from
/// that; a white with chromaticity y = 0 (an empty white) has no luminance to
/// scale to and gives non-finite matrix elements, so conversions with such a
/// profile give non-finite components, which every gamut test rejects.
/// \ingroup rgb
class LUMETRA_EXPORT RGB : public Vector3D
{
public:
    RGB();                                                          ///< (0, 0, 0), default profile
    explicit RGB(double v);                                         ///< (v, v, v)
    RGB(double r, double g, double b);                              ///< components r, g, b, default profile
    RGB(const ColorProfile &profile, double r, double g, double b); ///< components r, g, b in profile
    RGB(const ColorProfile &profile, const Vector3D &v);            ///< the elements of v in profile
    ///@{
    /// Value semantics: copies are independent values; a moved-from object is left a valid default value.
    RGB(const RGB &other);
    RGB(RGB &&other) noexcept;
    RGB &operator=(const RGB &other);
    RGB &operator=(RGB &&other) noexcept;
    ~RGB() override;
    ///@}

    /// The red, green and blue components, without range check.
    ///@{
    double R() const;
    double G() const;
    double B() const;
    void setR(double r);
    void setG(double g);
    void setB(double b);
    ///@}

    ColorProfile profile() const;                 ///< the colour profile the components are in
    void setProfile(const ColorProfile &profile); ///< changes the profile, not the components; drops the cached matrix

    /// The XYZ-to-linear-RGB matrix of the own profile, computed on first use.
    Matrix3x3 KMMatrix() const;

    /// Overwrite the components with linear RGB of X, Y, Z (no transfer
    /// function): (0, 0, 0) when the profile is not valid. Non-finite
    /// arguments are taken as 0.
    ///@{
    void fromTristimulus(const double &X, const double &Y, const double &Z);
    void fromTristimulus(const Tristimulus &tristimulus);
    ///@}
    /// Overwrite the components with 8-bit-scaled sRGB of X, Y, Z given on a
    /// 0-100 scale, by the fixed IEC 61966-2-1 matrix rounded to four
    /// decimals; neither rounded nor clamped; the profile is not used.
    ///@{
    void fromTristimulusEasyRGB(const double &X, const double &Y, const double &Z);
    void fromTristimulusEasyRGB(const Tristimulus &tristimulus);
    ///@}

    bool InsideGamut() const; ///< every component >= 0
    bool HighGamut() const;   ///< some component > 1
    bool LowGamut() const;    ///< some component < 0
    /// Each component into [low, high]; NaN becomes low.
    void Clamp(double low, double high);
    /// Pull a triple with a negative component into the unit cube along the
    /// line through the companded white chromaticity (Constrain()) or the
    /// gray of the given level relative to the white's Y (Constrain(level)),
    /// so that the smallest component becomes 0, then clamp to [0, 1] (NaN
    /// becomes 0). Return false, changing nothing, when no component is
    /// negative.
    ///@{
    bool Constrain();
    bool Constrain(double level);
    ///@}

    /// Linear RGB to XYZ: RGB (1, 1, 1) maps to the white with Y = 1.
    static Matrix3x3 RGB_to_XYZ_Matrix(const ColorProfile &profile);
    /// XYZ to linear RGB, the inverse of RGB_to_XYZ_Matrix computed directly.
    static Matrix3x3 KMMatrix(const ColorProfile &profile);
    /// Columns (x, y, 1 - x - y) of the red, green and blue chromaticities.
    ///@{
    static Matrix3x3 MMatrix(const ColorProfile &profile);
    /// (x, y, 1 - x - y) of the white chromaticity.
    static Vector3D WVector(const ColorProfile &profile);
    ///@}

    /// Power law: compress v^(1/gamma), expand v^gamma.
    ///@{
    static double Compress_Gamma(double v, double gamma);
    static double Expand_Gamma(double v, double gamma);
    static Vector3D Compress_Gamma(const Vector3D &v, double gamma);
    static Vector3D Expand_Gamma(const Vector3D &v, double gamma);
    ///@}
    /// IEC 61966-2-1 sRGB curve.
    ///@{
    static double Compress_sRGB(double v);
    static double Expand_sRGB(double v);
    static Vector3D Compress_sRGB(const Vector3D &v);
    static Vector3D Expand_sRGB(const Vector3D &v);
    ///@}
    /// ITU-R BT.709 and BT.2020 opto-electronic transfer.
    ///@{
    static double Compress_Rec709(double v);
    static double Expand_Rec709(double v);
    static Vector3D Compress_Rec709(const Vector3D &v);
    static Vector3D Expand_Rec709(const Vector3D &v);
    static double Compress_Rec2020(double v);
    static double Expand_Rec2020(double v);
    static Vector3D Compress_Rec2020(const Vector3D &v);
    static Vector3D Expand_Rec2020(const Vector3D &v);
    ///@}

    /// Companded RGB of X, Y, Z in the profile.
    ///@{
    static RGB fromTristimulus(const ColorProfile &profile, const double &X, const double &Y, const double &Z);
    static RGB fromTristimulus(const ColorProfile &profile, const Tristimulus &tristimulus);
    ///@}
    /// XYZ of companded R, G, B in the profile.
    static Tristimulus toTristimulus(const ColorProfile &profile, const double &R, const double &G, const double &B);
    /// Band sums of the spectrum times its delta: blue 400-460 nm, green
    /// 520-560 nm, red 600-760 nm, counted from the spectrum's start in whole
    /// steps of its truncated delta; divided by Y of the spectrum when
    /// normalize is true. (0, 0, 0) for an invalid spectrum or a delta below 1.
    static RGB relativeRGBFromSpectrum(const Spectrum &spectrum, ColorMatchingFunctionType type, bool normalize);

    /// Gamut tests of the members of the same name, for given components.
    ///@{
    static bool InsideGamut(const RGB &rgb);
    static bool InsideGamut(const Vector3D &v);
    static bool InsideGamut(double r, double g, double b);
    static bool HighGamut(const RGB &rgb);
    static bool HighGamut(const Vector3D &v);
    static bool HighGamut(double r, double g, double b);
    static bool LowGamut(const RGB &rgb);
    static bool LowGamut(const Vector3D &v);
    static bool LowGamut(double r, double g, double b);
    ///@}

    /// A weighting factor from the distance of (x, y) to the equal-energy
    /// point: (1 - 2.4 erf(t) / m) m.
    static double white_Multiplier(double x, double y, double k, double m);

    /// Component by component; the result has the left operand's profile.
    RGB operator+(const RGB &other) const;
    ///@{
    /// Component by component; the result has the left operand's profile.
    RGB operator-(const RGB &other) const;
    RGB operator*(const RGB &other) const;
    RGB operator/(const RGB &other) const;
    RGB operator*(double s) const;
    ///@}
    RGB operator/(double s) const; ///< * (1 / s)
    ///@{
    /// In place, component by component; the profile stays.
    RGB &operator+=(const RGB &other);
    RGB &operator-=(const RGB &other);
    RGB &operator*=(const RGB &other);
    RGB &operator+=(double s);
    RGB &operator-=(double s);
    RGB &operator*=(double s);
    ///@}
    RGB &operator/=(double s); ///< *= 1 / s

protected:
    /// Columns (x, y, 1 - x - y) of the red, green and blue chromaticities given directly.
    static Matrix3x3 MMatrix(const double &xr, const double &yr, const double &xg, const double &yg, const double &xb,
                             const double &yb);
    static Vector3D WVector(const double &x, const double &y); ///< (x, y, 1 - x - y) of a white chromaticity
    /// The profile's transfer function: gamma for GammaCompanding, sRGB for
    /// sRGBCompanding, none otherwise.
    ///@{
    static Vector3D Compress(const Vector3D &v, const ColorProfile &profile);
    static Vector3D Expand(const Vector3D &v, const ColorProfile &profile);
    ///@}

private:
    friend class RGBCalculator;

    /// Abramowitz and Stegun 7.1.27 for x >= 0.
    static double pos_erf(double x);
    bool constrainTowards(const Vector3D &anchor, int smallest);
    int smallestIndex() const;

    ValueRecord<RGBPrivate> d;
};

} // namespace Lumetra

#endif // LUMETRA_RGB_RGB_H
