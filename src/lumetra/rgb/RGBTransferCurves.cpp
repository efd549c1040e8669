#include <lumetra/rgb/RGB.h>

#include <cmath>

namespace Lumetra {

namespace {

// IEC 61966-2-1:1999 sRGB transfer function.
namespace srgb {
constexpr double kLinearLimit = 0.0031308; // linear light below which the curve is linear
constexpr double kEncodedLimit = 0.04045;  // its encoded value, 12.92 * 0.0031308 rounded
constexpr double kSlope = 12.92;
constexpr double kScale = 1.055;
constexpr double kOffset = 0.055;
constexpr double kGamma = 2.4;
constexpr double kInverseGamma = 0.4166666666666667; // 1 / 2.4
} // namespace srgb

// ITU-R BT.709-6 item 1.2 and ITU-R BT.2020-2 Table 4 opto-electronic
// transfer; the expand functions take the linear segment below 4.5 * 0.018.
namespace rec709 {
constexpr double kLinearLimit = 0.018;
constexpr double kEncodedLimit = 0.081; // 4.5 * 0.018
constexpr double kSlope = 4.5;
constexpr double kAlpha = 1.099;
constexpr double kExponent = 0.45;
constexpr double kInverseExponent = 2.2222222222222223; // 1 / 0.45
} // namespace rec709
namespace rec2020 {
constexpr double kAlpha = 1.09929682680944; // BT.2020 alpha at full precision
} // namespace rec2020

Vector3D applyEach(const Vector3D &v, double (*curve)(double))
{
    return Vector3D(curve(v.x()), curve(v.y()), curve(v.z()));
}

} // namespace

double RGB::Compress_Gamma(double v, double gamma)
{
    return std::pow(v, 1.0 / gamma);
}

double RGB::Expand_Gamma(double v, double gamma)
{
    return std::pow(v, gamma);
}

Vector3D RGB::Compress_Gamma(const Vector3D &v, double gamma)
{
    return Vector3D(Compress_Gamma(v.x(), gamma), Compress_Gamma(v.y(), gamma), Compress_Gamma(v.z(), gamma));
}

Vector3D RGB::Expand_Gamma(const Vector3D &v, double gamma)
{
    return Vector3D(Expand_Gamma(v.x(), gamma), Expand_Gamma(v.y(), gamma), Expand_Gamma(v.z(), gamma));
}

double RGB::Compress_sRGB(double v)
{
    if (v <= srgb::kLinearLimit)
        return srgb::kSlope * v;
    return srgb::kScale * std::pow(v, srgb::kInverseGamma) - srgb::kOffset;
}

double RGB::Expand_sRGB(double v)
{
    if (v <= srgb::kEncodedLimit)
        return v / srgb::kSlope;
    return std::pow((v + srgb::kOffset) / srgb::kScale, srgb::kGamma);
}

Vector3D RGB::Compress_sRGB(const Vector3D &v)
{
    return applyEach(v, &RGB::Compress_sRGB);
}

Vector3D RGB::Expand_sRGB(const Vector3D &v)
{
    return applyEach(v, &RGB::Expand_sRGB);
}

double RGB::Compress_Rec709(double v)
{
    if (v <= rec709::kLinearLimit)
        return rec709::kSlope * v;
    return rec709::kAlpha * std::pow(v, rec709::kExponent) - (rec709::kAlpha - 1.0);
}

double RGB::Expand_Rec709(double v)
{
    if (v < rec709::kEncodedLimit)
        return v / rec709::kSlope;
    return std::pow((v + (rec709::kAlpha - 1.0)) / rec709::kAlpha, rec709::kInverseExponent);
}

Vector3D RGB::Compress_Rec709(const Vector3D &v)
{
    return applyEach(v, &RGB::Compress_Rec709);
}

Vector3D RGB::Expand_Rec709(const Vector3D &v)
{
    return applyEach(v, &RGB::Expand_Rec709);
}

double RGB::Compress_Rec2020(double v)
{
    if (v <= rec709::kLinearLimit)
        return rec709::kSlope * v;
    return rec2020::kAlpha * std::pow(v, rec709::kExponent) - (rec2020::kAlpha - 1.0);
}

double RGB::Expand_Rec2020(double v)
{
    if (v < rec709::kEncodedLimit)
        return v / rec709::kSlope;
    return std::pow((v + (rec2020::kAlpha - 1.0)) / rec2020::kAlpha, rec709::kInverseExponent);
}

Vector3D RGB::Compress_Rec2020(const Vector3D &v)
{
    return applyEach(v, &RGB::Compress_Rec2020);
}

Vector3D RGB::Expand_Rec2020(const Vector3D &v)
{
    return applyEach(v, &RGB::Expand_Rec2020);
}

Vector3D RGB::Compress(const Vector3D &v, const ColorProfile &profile)
{
    switch (profile.companding()) {
    case ColorProfile::GammaCompanding:
        return Compress_Gamma(v, profile.gamma());
    case ColorProfile::sRGBCompanding:
        return Compress_sRGB(v);
    default:
        return v;
    }
}

Vector3D RGB::Expand(const Vector3D &v, const ColorProfile &profile)
{
    switch (profile.companding()) {
    case ColorProfile::GammaCompanding:
        return Expand_Gamma(v, profile.gamma());
    case ColorProfile::sRGBCompanding:
        return Expand_sRGB(v);
    default:
        return v;
    }
}

} // namespace Lumetra
