#ifndef LUMETRA_COLORIMETRY_CCT_H
#define LUMETRA_COLORIMETRY_CCT_H

#include <lumetra/LumetraExport.h>

#include <QPointF>

namespace Lumetra {

class Tristimulus;

/// Correlated colour temperature: Robertson's method over a table of
/// isotemperature lines in the CIE 1960 uv diagram (1613 K up to practically
/// infinite temperature), with the signed distance Duv from the Planckian
/// locus; a closed-form estimate for xy; and the Planckian chromaticity of a
/// temperature. Static functions only.
/// \ingroup colorimetry
class LUMETRA_EXPORT CCT
{
public:
    /// Quality of a temperature found.
    enum WarningFlag : int {
        OutOfRange = -1, ///< no two neighbouring isotemperature lines bracket the point; all outputs 0
        NoWarning = 0,   ///< found, close enough to the locus
        FarFromLocus = 2 ///< found, but farther from the locus than the tolerance
    };

    CCT();
    ///@{
    /// Value semantics: copies are independent values.
    CCT(const CCT &other);
    CCT &operator=(const CCT &other);
    ///@}

    /// Temperature (K), the same in mired (1e6 / K) and the signed distance
    /// from the Planckian locus in uv (positive above it, larger v). All
    /// three outputs are written in every case (0 when OutOfRange). The
    /// tolerance is 0.014 below the locus and 0.0175 on or above it.
    static WarningFlag uv_to_CCT(double u, double v, double &cct, double &mired, double &duv);

    /// The temperature of a chromaticity, 0 when out of range; the flag is
    /// stored through flag when it is not null.
    ///@{
    static double from_uv(double u, double v, WarningFlag *flag = nullptr);
    static double from_xy(double x, double y, WarningFlag *flag = nullptr);
    static double from_upvp(double up, double vp, WarningFlag *flag = nullptr);
    static double from_XYZ(double X, double Y, double Z, WarningFlag *flag = nullptr);
    static double from_XYZ(const Tristimulus &tristimulus, WarningFlag *flag = nullptr);
    ///@}

    /// Cubic estimate in McCamy's form, n = (x - 0.332) / (0.1858 - y); no
    /// range test (y = 0.1858 gives a non-finite result).
    static double from_xy_McCamy_approximation(double x, double y);

    /// Planckian locus point for 1000 <= cct < 15000 K (Krystek's rational
    /// approximation), (0, 0) outside that range.
    ///@{
    static QPointF to_uv(double cct);
    static QPointF to_xy(double cct);
    static QPointF to_upvp(double cct);
    ///@}
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_CCT_H
