#ifndef LUMETRA_COLORIMETRY_COLORDIFFERENCE_H
#define LUMETRA_COLORIMETRY_COLORDIFFERENCE_H

#include <lumetra/LumetraExport.h>

namespace Lumetra {

class Lab;

/// Colour-difference formulas on CIELAB beside Lab::deltaEab: CIEDE2000,
/// CIE94 and CMC l:c. Static functions only.
///
/// Each reads L*, a*, b* of its arguments and works out chroma and hue
/// itself (the stored Cab and Hab fields of Lab are not used). CIE94 and
/// CMC are not symmetric: the first argument is the reference (standard),
/// whose chroma and hue weight the difference; CIEDE2000 is symmetric. A
/// non-finite component gives a NaN result.
/// \ingroup colorimetry
class LUMETRA_EXPORT ColorDifference
{
public:
    /// The parametric factors of CIE94 (CIE 116-1995).
    enum CIE94Application : int {
        GraphicArts = 0, ///< kL = 1, K1 = 0.045, K2 = 0.015
        Textiles = 1     ///< kL = 2, K1 = 0.048, K2 = 0.014
    };

    /// CIEDE2000 ΔE00 (CIE 142-2001; G. Sharma, W. Wu, E. N. Dalal, Color
    /// Res. Appl. 30 (2005) 21-30) with the parametric factors kL, kC, kH
    /// (1, 1, 1 for the reference conditions).
    static double deltaE2000(const Lab &first, const Lab &second, double kL = 1.0, double kC = 1.0, double kH = 1.0);
    /// CIE94 ΔE*94 (CIE 116-1995) of second against the reference first.
    static double deltaE94(const Lab &reference, const Lab &sample, CIE94Application application = GraphicArts);
    /// CMC l:c ΔE (BS 6923:1988, ISO 105-J03) of sample against the
    /// reference; l = 2, c = 1 for acceptability, 1:1 for perceptibility.
    static double deltaECMC(const Lab &reference, const Lab &sample, double l = 2.0, double c = 1.0);
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_COLORDIFFERENCE_H
