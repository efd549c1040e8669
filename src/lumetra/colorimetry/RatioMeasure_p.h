#ifndef LUMETRA_COLORIMETRY_RATIOMEASURE_P_H
#define LUMETRA_COLORIMETRY_RATIOMEASURE_P_H

// Private to Lumetra1: not installed.

#include "lumetra/internal/Constants_p.h"

#include <lumetra/colorimetry/Tristimulus.h>
#include <lumetra/spectral/ColorMatchingFunctionType.h>
#include <lumetra/spectral/Spectrum.h>

#include <QSharedPointer>

#include <cmath>

namespace Lumetra {
namespace Internal {

// A reference of this magnitude or less counts as no light at all.
inline bool isZeroReference(double reference)
{
    return std::fabs(reference) <= kZeroGuard;
}

// The shape of Reflectance, Transmittance, Absorptance and OpticalDensity:
// Measure(reference, sample) of two numbers, of the luminances Y of two
// spectra or tristimulus values, or of the integrated radiant quantities of
// two spectra. A zero reference gives 0 (false from the checked form), and
// with FiniteOnly so does a value beyond the double range; a null shared
// pointer gives 0.
template <double (*Measure)(double reference, double sample), bool FiniteOnly>
struct RatioMeasure {
    static double of(double reference, double sample)
    {
        double out = 0.0;
        checked(reference, sample, out);
        return out;
    }

    static bool checked(double reference, double sample, double &out)
    {
        out = 0.0;
        if (isZeroReference(reference))
            return false;
        const double result = Measure(reference, sample);
        if (FiniteOnly && !std::isfinite(result))
            return false;
        out = result;
        return true;
    }

    static double photometric(const Spectrum &reference, const Spectrum &sample, ColorMatchingFunctionType type)
    {
        return of(reference.tristimulus(type).Y(), sample.tristimulus(type).Y());
    }
    static double photometric(const Tristimulus &reference, const Tristimulus &sample)
    {
        return of(reference.Y(), sample.Y());
    }
    static double photometric(const QSharedPointer<Spectrum> &reference, const QSharedPointer<Spectrum> &sample,
                              ColorMatchingFunctionType type)
    {
        return reference.isNull() || sample.isNull() ? 0.0 : photometric(*reference, *sample, type);
    }
    static double photometric(const QSharedPointer<Tristimulus> &reference, const QSharedPointer<Tristimulus> &sample)
    {
        return reference.isNull() || sample.isNull() ? 0.0 : photometric(*reference, *sample);
    }

    static double radiometric(const Spectrum &reference, const Spectrum &sample)
    {
        return of(reference.integratedRadiometricEnergy(), sample.integratedRadiometricEnergy());
    }
    static double radiometric(const QSharedPointer<Spectrum> &reference, const QSharedPointer<Spectrum> &sample)
    {
        return reference.isNull() || sample.isNull() ? 0.0 : radiometric(*reference, *sample);
    }
};

// 100 sample / reference, taken in another order where the first overflows
// on the way (a sample near the top of the double range); NaN when it is out
// of range (or an input is not a number). Reflectance and transmittance.
inline double percentRatio(double reference, double sample)
{
    const double result = 100.0 * sample / reference;
    return std::isfinite(result) ? result : 100.0 * (sample / reference);
}

using PercentRatio = RatioMeasure<percentRatio, true>;

} // namespace Internal
} // namespace Lumetra

#endif // LUMETRA_COLORIMETRY_RATIOMEASURE_P_H
