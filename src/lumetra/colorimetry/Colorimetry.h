#ifndef LUMETRA_COLORIMETRY_COLORIMETRY_H
#define LUMETRA_COLORIMETRY_COLORIMETRY_H

#include <lumetra/LumetraExport.h>
#include <lumetra/spectral/Spectrum.h>

namespace Lumetra {

/// The most used chromaticity conversions, temperature look-ups and standard
/// illuminant spectra in one calling style: results through reference
/// parameters, and a return value that says whether they are meaningful.
/// Forwards to CIE, CCT and Spectrum. Static functions only.
///
/// The conversions return false, and leave their outputs untouched, when the
/// underlying CIE function gives the null point (0, 0).
/// \ingroup colorimetry
class LUMETRA_EXPORT Colorimetry
{
public:
    Colorimetry(); ///< holds nothing
    ///@{
    /// Value semantics: copies are independent values.
    Colorimetry(const Colorimetry &other);
    Colorimetry &operator=(const Colorimetry &other);
    virtual ~Colorimetry();
    ///@}

    ///@{
    /// Chromaticity conversions of CIE (CIE 1931 xy, CIE 1960 uv, CIE 1976 u′v′); false, outputs untouched, where the
    /// CIE function gives (0, 0).
    static bool XYZ_to_xy(double X, double Y, double Z, double &x, double &y);
    static bool XYZ_to_uv(double X, double Y, double Z, double &u, double &v);
    static bool XYZ_to_upvp(double X, double Y, double Z, double &up, double &vp);
    static bool xy_to_uv(double x, double y, double &u, double &v);
    static bool xy_to_upvp(double x, double y, double &up, double &vp);
    static bool uv_to_xy(double u, double v, double &x, double &y);
    static bool uv_to_upvp(double u, double v, double &up, double &vp);
    static bool upvp_to_xy(double up, double vp, double &x, double &y);
    static bool upvp_to_uv(double up, double vp, double &u, double &v);
    ///@}

    /// As XYZ_to_xy, and on success z = 1 - (x + y).
    static bool XYZ_to_xyz(double X, double Y, double Z, double &x, double &y, double &z);
    /// X = (Y/y)·x, Z = (Y/y)·(1 - x - y); false with outputs untouched when y = 0.
    ///@{
    static bool Yxy_to_XYZ(double Y, double x, double y, double &X, double &Z);
    static void xy_to_z(double x, double y, double &z);
    ///@}

    /// Planckian chromaticity; false with outputs untouched unless 1000 <= T < 15000.
    static bool CCT_to_uv(double T, double &u, double &v);
    /// Robertson's CCT; the outputs are always written, and the result is
    /// true exactly when the point is close enough to the locus (NoWarning).
    ///@{
    static bool uv_to_CCT(double u, double v, double &cct, double &mired, double &duv);
    static bool uv_to_CCT(double u, double v, double &cct);
    ///@}

    /// Distance between two points of the u′v′ diagram.
    static double deltaupvp(double up1, double vp1, double up2, double vp2);

    ///@{
    /// Spectrum::blackbody and Spectrum::daylight (temperatures in K, grids in nm).
    static Spectrum blackbodySpectrum(double T);
    static Spectrum blackbodySpectrum(double start, double end, double step, double T);
    static Spectrum daylightSpectrum(double T);
    static Spectrum daylightSpectrum(double start, double end, double step, double T);
    ///@}
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_COLORIMETRY_H
