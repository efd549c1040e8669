#include <lumetra/colorimetry/Reflectance.h>

#include "lumetra/colorimetry/RatioMeasure_p.h"

namespace Lumetra {

namespace {

using Measure = Internal::PercentRatio;

} // namespace

double Reflectance::reflectance(double reference, double sample)
{
    return Measure::of(reference, sample);
}

bool Reflectance::reflectance(double reference, double sample, double &out)
{
    return Measure::checked(reference, sample, out);
}

double Reflectance::photometricReflectance(const Spectrum &reference, const Spectrum &sample,
                                           ColorMatchingFunctionType type)
{
    return Measure::photometric(reference, sample, type);
}

double Reflectance::photometricReflectance(const Tristimulus &reference, const Tristimulus &sample)
{
    return Measure::photometric(reference, sample);
}

double Reflectance::photometricReflectance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                           ColorMatchingFunctionType type)
{
    return Measure::photometric(reference, sample, type);
}

double Reflectance::photometricReflectance(QSharedPointer<Tristimulus> reference, QSharedPointer<Tristimulus> sample)
{
    return Measure::photometric(reference, sample);
}

// The observer does not enter the radiant quantities.
double Reflectance::radiometricReflectance(const Spectrum &reference, const Spectrum &sample, ColorMatchingFunctionType)
{
    return Measure::radiometric(reference, sample);
}

double Reflectance::radiometricReflectance(QSharedPointer<Spectrum> reference, QSharedPointer<Spectrum> sample,
                                           ColorMatchingFunctionType)
{
    return Measure::radiometric(reference, sample);
}

} // namespace Lumetra
