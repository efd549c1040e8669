#ifndef LUMETRA_RGB_RGBCALCULATOR_H
#define LUMETRA_RGB_RGBCALCULATOR_H

#include <lumetra/LumetraExport.h>
#include <lumetra/linalg/Matrix3x3.h>
#include <lumetra/linalg/Vector3D.h>

namespace Lumetra {

class ColorProfile;
class RGB;
class Tristimulus;

/// The matrix, transfer and gamut functions of RGB without an RGB object.
/// Each computes what the RGB function of the same name computes, except
/// fromTristimulus, which returns linear RGB (no transfer function).
/// \ingroup rgb
class LUMETRA_EXPORT RGBCalculator
{
public:
    RGBCalculator(); ///< holds nothing
    ///@{
    /// Value semantics: copies are independent values.
    RGBCalculator(const RGBCalculator &other);
    RGBCalculator &operator=(const RGBCalculator &other);
    virtual ~RGBCalculator();
    ///@}

    /// The matrices and white vector of RGB::RGB_to_XYZ_Matrix, RGB::KMMatrix, RGB::MMatrix and RGB::WVector.
    ///@{
    static Matrix3x3 RGB_to_XYZ_Matrix(const ColorProfile &profile);
    static Matrix3x3 KMMatrix(const ColorProfile &profile);
    ///@{
    static Matrix3x3 MMatrix(const ColorProfile &profile);
    static Vector3D WVector(const ColorProfile &profile);
    ///@}
    ///@}

    /// The transfer functions of RGB: power law (compress v^(1/gamma), expand v^gamma) and the IEC 61966-2-1 sRGB
    /// curve.
    ///@{
    static double Compress_Gamma(double v, double gamma);
    static double Expand_Gamma(double v, double gamma);
    static Vector3D Compress_Gamma(const Vector3D &v, double gamma);
    static Vector3D Expand_Gamma(const Vector3D &v, double gamma);
    static double Compress_sRGB(double v);
    static double Expand_sRGB(double v);
    static Vector3D Compress_sRGB(const Vector3D &v);
    static Vector3D Expand_sRGB(const Vector3D &v);
    ///@}

    /// Linear RGB of X, Y, Z in the profile, carrying a copy of it.
    ///@{
    static RGB fromTristimulus(const ColorProfile &profile, const double &X, const double &Y, const double &Z);
    static RGB fromTristimulus(const ColorProfile &profile, const Tristimulus &tristimulus);
    ///@}

    /// Gamut tests: InsideGamut when every component is >= 0, HighGamut when one is > 1, LowGamut when one is < 0 (NaN
    /// fails InsideGamut).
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

    /// RGB::white_Multiplier: a weighting factor from the distance of (x, y) to the equal-energy point.
    double white_Multiplier(double x, double y, double k, double m);

protected:
    /// Columns (x, y, 1 - x - y) of the red, green and blue chromaticities given directly.
    static Matrix3x3 MMatrix(const double &xr, const double &yr, const double &xg, const double &yg, const double &xb,
                             const double &yb);
    static Vector3D WVector(const double &x, const double &y); ///< (x, y, 1 - x - y) of a white chromaticity

private:
    double pos_erf(double x);
};

} // namespace Lumetra

#endif // LUMETRA_RGB_RGBCALCULATOR_H
