#include <lumetra/colorimetry/Absorptance.h>

#include "lumetra/colorimetry/RatioMeasure_p.h"

namespace Lumetra {

namespace {

// 1 - sample / reference, taken in another order where the first overflows
// on the way (a sample near the top of the double range); NaN when it is out
// of range (or an input is not a number).
double absorptanceRatio(double reference, double sample)
{
    const double result = (reference - sample) / reference;
    return std::isfinite(result) ? result : 1.0 - sample / reference;
}

using Measure = Internal::RatioMeasure<absorptanceRatio, true>;

} // namespace

double Absorptance::absorptance(double reference, double sample)
{
    return Measure::of(reference, sample);
}

bool Absorptance::absorptance(double reference, double sample, double &out)
{
    return Measure::checked(reference, sample, out);
}

double Absorptance::photometricAbsorptance(const Spectrum &reference, const Spectrum &sample,
                                           ColorMatchingFunctionType type)
{
    return Measure::photometric(reference, sample, type);
}

double Absorptance::photometricAbsorptance(const Tristimulus &reference, const Tristimulus &sample)
{
    return Measure::photometric(reference, sample);
}

double Absorptance::photometricAbsorptance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                           ColorMatchingFunctionType type)
{
    return Measure::photometric(reference, sample, type);
}

double Absorptance::photometricAbsorptance(QSharedPointer<Tristimulus> reference, QSharedPointer<Tristimulus> sample)
{
    return Measure::photometric(reference, sample);
}

// The observer does not enter the radiant quantities.
double Absorptance::radiometricAbsorptance(const Spectrum &reference, const Spectrum &sample, ColorMatchingFunctionType)
{
    return Measure::radiometric(reference, sample);
}

double Absorptance::radiometricAbsorptance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                           ColorMatchingFunctionType)
{
    return Measure::radiometric(reference, sample);
}

} // namespace Lumetra
