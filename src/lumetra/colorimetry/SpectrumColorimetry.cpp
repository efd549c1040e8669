#include <lumetra/spectral/Spectrum.h>

#include <lumetra/colorimetry/Tristimulus.h>

#include "lumetra/internal/ObserverIntegral_p.h"

#include <cmath>
#include <new>

// The Spectrum members that compute colorimetry. They are declared with
// Spectrum but built with the colorimetry classes, so that the spectral
// classes do not depend on the colorimetry ones.

namespace Lumetra {

Tristimulus Spectrum::toTristimulus(ColorMatchingFunctionType type) const
{
    switch (type) {
    case CIE1931:
    case CIE1964:
    case JuddVos:
        break;
    default:
        return Tristimulus();
    }
    try {
        const Internal::ObserverXYZ xyz = Internal::observerTristimulus(*this, type);
        return Tristimulus(xyz.X, xyz.Y, xyz.Z);
    } catch (const std::bad_alloc &) {
        // No memory for the observer on this grid: no tristimulus values,
        // as for a spectrum without samples.
        return Tristimulus();
    }
}

Tristimulus Spectrum::toTristimulus(const Spectrum &spectrum, ColorMatchingFunctionType type)
{
    return spectrum.toTristimulus(type);
}

Tristimulus Spectrum::tristimulus(ColorMatchingFunctionType type) const
{
    return toTristimulus(type);
}

Spectrum Spectrum::normalize(double value, ColorMatchingFunctionType type) const
{
    double Y = 0.0;
    try {
        if (type == CIE1931 || type == CIE1964 || type == JuddVos)
            Y = Internal::observerTristimulus(*this, type).Y;
    } catch (const std::bad_alloc &) {
        // Unscaled would read as normalised: no result instead.
        return Spectrum();
    }
    Spectrum result(*this);
    // As for a Y that is not positive, the copy stays unscaled when the
    // factor or the scaled extremes would overflow.
    const double k = value / Y;
    if (Y > 0.0 && std::isfinite(k) && std::isfinite(maximum() * k) && std::isfinite(minimum() * k))
        result *= k;
    return result;
}

} // namespace Lumetra
