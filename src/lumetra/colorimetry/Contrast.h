#ifndef LUMETRA_COLORIMETRY_CONTRAST_H
#define LUMETRA_COLORIMETRY_CONTRAST_H

#include <lumetra/LumetraExport.h>

namespace Lumetra {

class Tristimulus;

/// Contrast measures of two luminances, usually the brighter (a) and the
/// darker (b) state of a display or a test pattern. The forms taking
/// tristimulus values use their Y. A zero denominator (tested exactly) gives 0.
/// \ingroup colorimetry
class LUMETRA_EXPORT Contrast
{
public:
    Contrast() = default;
    /// Value semantics: copies are independent values.
    Contrast &operator=(const Contrast &) = default;

    /// a / b.
    static double contrastRatio(double a, double b);
    /// Depth of modulation in percent, 100 (a - b) / (a + b).
    static double depthOfModulation(double a, double b);
    /// Raster modulation in percent, 100 (a - b) / a.
    static double rasterModulation(double a, double b);

    /// The ratio of the luminances Y.
    static double contrastRatio(const Tristimulus &a, const Tristimulus &b);
    /// The depth of modulation of the luminances Y.
    static double depthOfModulation(const Tristimulus &a, const Tristimulus &b);
    /// The raster modulation of the luminances Y.
    static double rasterModulation(const Tristimulus &a, const Tristimulus &b);
};

} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_CONTRAST_H
